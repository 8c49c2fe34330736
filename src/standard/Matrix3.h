/*
 * Stores nine elements in one flat array and builds products, transposes and rotations on it. A
 * new matrix starts as the identity, and the multiplying operators share the in-place product. In
 * a * b, b acts on a vector first.
 */
#pragma once
// 3x3 matrix, row-major (m[3*r + c]); acts on column vectors, p' = M p.
#include "Vector3D.h"
#include <cmath>

template <typename T>
struct Matrix3
{
    T m[9];

    Matrix3() { SetIdentity(); }
    // values must point to at least nine elements, given row by row.
    explicit Matrix3(const T *values)
    {
        for (int i = 0; i < 9; ++i)
            m[i] = values[i];
    }

    void SetIdentity()
    {
        // Indices 0, 4 and 8 form the diagonal, exactly the multiples of 4.
        for (int i = 0; i < 9; ++i)
            m[i] = (i % 4 == 0) ? T(1) : T(0);
    }

    T &operator[](int i) { return m[i]; }
    const T &operator[](int i) const { return m[i]; }
    T &operator()(int r, int c) { return m[3 * r + c]; }
    const T &operator()(int r, int c) const { return m[3 * r + c]; }
    T *data() { return m; }
    const T *data() const { return m; }

    bool operator==(const Matrix3 &o) const
    {
        // Elements are compared exactly, without tolerance; a matrix holding a NaN is unequal even
        // to itself.
        for (int i = 0; i < 9; ++i)
            if (m[i] != o.m[i])
                return false;
        return true;
    }
    bool operator!=(const Matrix3 &o) const { return !(*this == o); }

    // this = this * other.
    Matrix3 &operator*=(const Matrix3 &o)
    {
        // The product is gathered in r because m is still being read, and o may be this same
        // matrix, as in a *= a.
        T r[9];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                T sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += m[3 * row + k] * o.m[3 * k + col];
                r[3 * row + col] = sum;
            }
        for (int i = 0; i < 9; ++i)
            m[i] = r[i];
        return *this;
    }
    Matrix3 operator*(const Matrix3 &o) const
    {
        Matrix3 r(*this);
        r *= o;
        return r;
    }

    template <typename U>
    Vector3D<U> operator*(const Vector3D<U> &p) const
    {
        // The sums are formed before the cast to U, so an integer vector loses only the final
        // fraction: 0.5 * 3 gives 1.
        return Vector3D<U>(static_cast<U>(m[0] * p.x + m[1] * p.y + m[2] * p.z),
                           static_cast<U>(m[3] * p.x + m[4] * p.y + m[5] * p.z),
                           static_cast<U>(m[6] * p.x + m[7] * p.y + m[8] * p.z));
    }

    Matrix3 Transposed() const
    {
        Matrix3 r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r.m[3 * col + row] = m[3 * row + col];
        return r;
    }

    // Right-handed rotation by angle (radians) about a unit axis (not normalised here).
    static void Rotation(T angle, const Vector3D<T> &axis, Matrix3 &out)
    {
        // Rodrigues' formula. A quarter turn about (0,0,1) has s = 1, c = 0, t = 1, so m[1] = -1
        // and m[3] = 1, which takes (1,0,0) to (0,1,0). An axis that is not of unit length does
        // not yield a pure rotation.
        const T s = std::sin(angle), c = std::cos(angle), t = 1 - c;
        const T x = axis.x, y = axis.y, z = axis.z;
        out.m[0] = t * x * x + c;
        out.m[1] = t * x * y - s * z;
        out.m[2] = t * x * z + s * y;
        out.m[3] = t * x * y + s * z;
        out.m[4] = t * y * y + c;
        out.m[5] = t * y * z - s * x;
        out.m[6] = t * x * z - s * y;
        out.m[7] = t * y * z + s * x;
        out.m[8] = t * z * z + c;
    }
};
