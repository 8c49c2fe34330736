#pragma once
// 4x4 matrix, row-major (m[4*r + c]); acts on column vectors, p' = M p, so the
// translation lies in elements 3, 7 and 11.
#include "Matrix3.h"
#include "Vector3D.h"
#include <QString>
#include <limits>

template <typename T>
struct Matrix4
{
    T m[16];

    Matrix4() { SetIdentity(); }
    explicit Matrix4(const T *values)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = values[i];
    }

    // From a matrix kept column by column, as OpenGL keeps its own.
    template <typename U>
    static Matrix4 FromColumnMajor(const U *values)
    {
        Matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                r.m[4 * row + col] = static_cast<T>(values[4 * col + row]);
        return r;
    }

    void SetIdentity()
    {
        for (int i = 0; i < 16; ++i)
            m[i] = (i % 5 == 0) ? T(1) : T(0);
    }

    T &operator[](int i) { return m[i]; }
    const T &operator[](int i) const { return m[i]; }
    T &operator()(int r, int c) { return m[4 * r + c]; }
    const T &operator()(int r, int c) const { return m[4 * r + c]; }
    T *data() { return m; }
    const T *data() const { return m; }

    bool operator==(const Matrix4 &o) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i])
                return false;
        return true;
    }
    bool operator!=(const Matrix4 &o) const { return !(*this == o); }

    // this = this * other: other is applied to a point first.
    Matrix4 &operator*=(const Matrix4 &o)
    {
        T r[16];
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                T sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += m[4 * row + k] * o.m[4 * k + col];
                r[4 * row + col] = sum;
            }
        for (int i = 0; i < 16; ++i)
            m[i] = r[i];
        return *this;
    }
    Matrix4 operator*(const Matrix4 &o) const
    {
        Matrix4 r(*this);
        r *= o;
        return r;
    }

    // Applies the affine part to a point (bottom row ignored).
    template <typename U>
    Vector3D<U> operator*(const Vector3D<U> &p) const
    {
        Vector3D<U> r(p);
        r.Multiple4(m);
        return r;
    }

    Matrix4 Transposed() const
    {
        Matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                r.m[4 * col + row] = m[4 * row + col];
        return r;
    }

    // Upper-left 3x3 block (rotation times scale of a transform).
    Matrix3<T> GetMatrix3() const
    {
        Matrix3<T> r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r.m[3 * row + col] = m[4 * row + col];
        return r;
    }

    // Writes a 3x3 block into the upper-left corner, leaving the rest alone.
    void SetMatrix3(const Matrix3<T> &b)
    {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m[4 * row + col] = b.m[3 * row + col];
    }

    void SetTranslation(T x, T y, T z)
    {
        m[3] = x;
        m[7] = y;
        m[11] = z;
    }

    double Determinant() const
    {
        double c[16];
        Cofactors(c);
        // Expansion along the first row.
        return static_cast<double>(m[0]) * c[0] + static_cast<double>(m[1]) * c[1] + static_cast<double>(m[2]) * c[2] +
               static_cast<double>(m[3]) * c[3];
    }

    // Inverts in place. A determinant of exactly zero makes every element a quiet NaN.
    Matrix4 &Inverse()
    {
        double c[16];
        Cofactors(c);
        const double det = static_cast<double>(m[0]) * c[0] + static_cast<double>(m[1]) * c[1] +
                           static_cast<double>(m[2]) * c[2] + static_cast<double>(m[3]) * c[3];
        if (det == 0.0) {
            for (int i = 0; i < 16; ++i)
                m[i] = std::numeric_limits<T>::quiet_NaN();
            return *this;
        }
        const double inv = 1.0 / det;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                m[4 * row + col] = static_cast<T>(c[4 * col + row] * inv); // adjugate = transposed cofactors
        return *this;
    }

    Matrix4 Inversed() const
    {
        Matrix4 r(*this);
        r.Inverse();
        return r;
    }

    // "( a b c d; e f g h; ...": fixed notation with the given decimals, no closing parenthesis.
    QString ToString(int precision) const
    {
        QString text = QStringLiteral("(");
        for (int i = 0; i < 16; ++i) {
            text += QStringLiteral(" %1").arg(static_cast<double>(m[i]), 0, 'f', precision, QLatin1Char(' '));
            if (i == 3 || i == 7 || i == 11)
                text += QStringLiteral(";");
        }
        return text;
    }

private:
    // Cofactor matrix c (row-major): c[4r+c] = (-1)^(r+c) * minor(r, c).
    void Cofactors(double *c) const
    {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                double a[9];
                int k = 0;
                for (int r = 0; r < 4; ++r) {
                    if (r == row)
                        continue;
                    for (int cc = 0; cc < 4; ++cc) {
                        if (cc == col)
                            continue;
                        a[k++] = static_cast<double>(m[4 * r + cc]);
                    }
                }
                const double minor = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                                     a[2] * (a[3] * a[7] - a[4] * a[6]);
                c[4 * row + col] = ((row + col) % 2 == 0) ? minor : -minor;
            }
    }
};

using Matrix4Dd = Matrix4<double>;
