/*
 * Checks the matrix classes through results that can be worked out by hand: identity, rotation,
 * products, inverse, text form and Euler angles. Two small builders supply translations and
 * single-axis rotations, and the tests combine these. Vectors are columns on the right of a
 * matrix, so the rightmost factor acts first.
 */
#include "standard/Matrix3.h"
#include "standard/Matrix4.h"
#include "standard/Quaternion.h"
#include <cmath>
#include <gtest/gtest.h>

namespace matrix_test {

namespace {
const double kPi = std::acos(-1.0);

Matrix4<double> translation(double x, double y, double z)
{
    Matrix4<double> t;
    t.SetTranslation(x, y, z);
    return t;
}

// Builds a rotation in radians about axis 0, 1 or 2. Setting one component gives a unit axis only
// because a default vector is all zeros.
Matrix3<double> axisRotation(double angle, int axis)
{
    Matrix3<double> r;
    Vector3D<double> a;
    a[axis] = 1;
    Matrix3<double>::Rotation(angle, a, r);
    return r;
}
} // namespace

TEST(Matrix, DefaultIsIdentity)
{
    const Matrix4<double> m;
    // In a flat 4x4 array the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0 : 0.0);
    const Matrix3<double> r;
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[4], 1.0);
    EXPECT_EQ(r[8], 1.0);
    EXPECT_EQ(r[1], 0.0);
}

TEST(Matrix, RotationAboutZ)
{
    const Vector3D<double> p = axisRotation(kPi / 2, 2) * Vector3D<double>(1, 0, 0);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    EXPECT_NEAR(p.z, 0, 1e-15);
    // The signs of the two sines fix the direction of rotation and the (row, column) order of the
    // call operator.
    const Matrix3<double> rx = axisRotation(0.3, 0);
    EXPECT_DOUBLE_EQ(rx(1, 2), -std::sin(0.3));
    EXPECT_DOUBLE_EQ(rx(2, 1), std::sin(0.3));
}

TEST(Matrix, ProductAppliesRightOperandFirst)
{
    Matrix4<double> a = translation(1, 2, 3);
    Matrix4<double> b;
    b.SetMatrix3(axisRotation(kPi / 2, 2));
    const Vector3D<double> p(1, 0, 0);
    // Worked out before a is overwritten by the product. The rotation takes (1, 0, 0) to (0, 1, 0)
    // and the translation then gives (1, 3, 3); the opposite order would give (-2, 2, 3).
    const Vector3D<double> expected = a * (b * p);
    a *= b;
    const Vector3D<double> got = a * p;
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.y, expected.y, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
    EXPECT_NEAR(got.x, 1, 1e-12);
    EXPECT_NEAR(got.y, 3, 1e-12);

    Matrix3<double> r = axisRotation(0.4, 0);
    const Matrix3<double> r2 = axisRotation(0.7, 1);
    const Vector3D<double> q(1, 2, 3);
    const Vector3D<double> want = r * (r2 * q);
    r *= r2;
    const Vector3D<double> have = r * q;
    EXPECT_NEAR(have.x, want.x, 1e-12);
    EXPECT_NEAR(have.y, want.y, 1e-12);
    EXPECT_NEAR(have.z, want.z, 1e-12);
}

TEST(Matrix, InverseAndDeterminant)
{
    Matrix4<double> id;
    EXPECT_EQ(id.Determinant(), 1.0);
    id.Inverse();
    EXPECT_EQ(id, Matrix4<double>());

    Matrix4<double> t = translation(1, 2, 3);
    t.Inverse();
    EXPECT_EQ(t, translation(-1, -2, -3));

    Matrix4<double> singular;
    for (int c = 0; c < 4; ++c)
        singular(2, c) = 0;
    EXPECT_EQ(singular.Determinant(), 0.0);
    // A matrix without an inverse is not reported by a return code: every element becomes NaN, and
    // the reference still points to the same object.
    Matrix4<double> &ref = singular.Inverse();
    EXPECT_EQ(&ref, &singular);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isnan(singular[i])) << i;

    // A general (not affine) matrix: M * M^-1 is the identity.
    const double values[16] = {2, 0, 1, 3, 1, 4, 0, 1, 0, 2, 5, 1, 1, 0, 1, 2};
    const Matrix4<double> m(values);
    EXPECT_NEAR(m.Determinant(), 16.0, 1e-12);
    const Matrix4<double> product = m * m.Inversed();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-12) << i;
}

TEST(Matrix, ToStringFormat)
{
    Matrix4<double> m = translation(1.5, -2, 0.25);
    // The argument is the number of decimals, and the translation closes each of the first three
    // rows, which shows that the text runs row by row.
    EXPECT_EQ(m.ToString(2),
              QString("( 1.00 0.00 0.00 1.50; 0.00 1.00 0.00 -2.00; 0.00 0.00 1.00 0.25; 0.00 0.00 0.00 1.00"));
    EXPECT_EQ(Matrix4<double>().ToString(0), QString("( 1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0 1"));
}

TEST(Matrix, EulerAnglesRoundTrip)
{
    const Vector3D<double> zero = Quaternion<double>::Mat3x3ToEuler(Matrix3<double>());
    EXPECT_EQ(zero, Vector3D<double>(0, 0, 0));

    const double deg = kPi / 180;
    struct Case
    {
        double x, y, z;
    };
    // Angles are in degrees. The middle one stays inside -90 to 90, since at either end x and z
    // turn about the same axis and could not be told apart.
    const Case cases[] = {{10, 20, 30}, {-170, 45, 90}, {0, -89, 0}, {180, 0, -90}};
    for (const Case &c : cases) {
        // The x rotation is applied first, then y, then z; the angles come back only if the
        // conversion assumes this same order.
        const Matrix3<double> r = axisRotation(c.z * deg, 2) * axisRotation(c.y * deg, 1) * axisRotation(c.x * deg, 0);
        const Vector3D<double> e = Quaternion<double>::Mat3x3ToEuler(r);
        EXPECT_NEAR(e.x, c.x * deg, 1e-9);
        EXPECT_NEAR(e.y, c.y * deg, 1e-9);
        EXPECT_NEAR(e.z, c.z * deg, 1e-9);
    }
}

} // namespace matrix_test
