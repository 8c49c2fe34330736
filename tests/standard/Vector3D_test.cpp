/*
 * Checks the vector templates: memory layout, normalising, angles, matrix transform, minimum
 * search, arithmetic and text output. The cases concentrate on inputs where plain formulas break
 * down, such as zero length, NaN, rounding and ties. Vector2D and Vector4D get one short test at
 * the end.
 */
#include "standard/Vector2D.h"
#include "standard/Vector3D.h"
#include "standard/Vector4D.h"
#include <QString>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vector3_d_test {

TEST(Vector3D, LayoutIsPackedComponents)
{
    static_assert(sizeof(Vector3D<float>) == 12, "packed float triples");
    Vector3D<float> a[2] = {{1, 2, 3}, {4, 5, 6}};
    // Walks both vectors as one run of six floats; padding between them would break the sequence 1
    // to 6.
    const float *f = &a[0].x;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f[i], float(i + 1));
    EXPECT_EQ(Vector3D<int>(), Vector3D<int>(0, 0, 0));
}

TEST(Vector3D, NormalizeLeavesShortVectorsAlone)
{
    struct Case
    {
        Vector3D<double> in, out;
    };
    // A vector of length 1e-6 comes back unchanged instead of being blown up to length 1. (3, 4,
    // 0) has length 5 and gives (0.6, 0.8, 0).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6, 0, 0}, {1e-6, 0, 0}},
        {{3, 4, 0}, {0.6, 0.8, 0}},
        {{0, 0, -2}, {0, 0, -1}},
    };
    for (const Case &c : cases) {
        Vector3D<double> v = c.in;
        Vector3D<double> &ref = v.Normalize();
        EXPECT_EQ(&ref, &v);
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
        EXPECT_NEAR(v.z, c.out.z, 1e-12);
    }
    // Dividing by a NaN length would turn y into NaN as well; y staying 0 shows that no division
    // took place.
    Vector3D<float> nan(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    nan.Normalize();
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(nan.y, 0.0f);
    Vector3D<float> f(3, 4, 0);
    f.Normalize();
    EXPECT_FLOAT_EQ(f.x, 0.6f);
    EXPECT_FLOAT_EQ(f.y, 0.8f);
}

TEST(Vector3D, AngleBetweenVectors)
{
    using V = Vector3D<double>;
    const double pi = std::acos(-1.0);
    // A zero vector has no direction; the agreed answer is a right angle, not NaN.
    EXPECT_DOUBLE_EQ(V::GetVectorAngleRad(V(0, 0, 0), V(1, 2, 3)), pi / 2);
    EXPECT_DOUBLE_EQ(V::GetVectorAngleRad(V(1, 0, 0), V(-2, 0, 0)), pi);
    EXPECT_DOUBLE_EQ(V::GetVectorAngleRad(V(0, 1, 0), V(0, 0, 5)), pi / 2);
    // Rounding can push the dot product of a unit vector with itself just past 1, where acos gives
    // NaN, so exactly 0 is required.
    const V u(1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
    EXPECT_EQ(V::GetVectorAngleRad(u, u), 0.0);
}

TEST(Vector3D, Multiple4IgnoresBottomRow)
{
    // Row-major, with the translation in the fourth column: (1, 2, 3) gives x = -2 + 10 = 8, y = 1
    // + 20 = 21 and z = 6 + 30 = 36.
    const double m[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 2, 30, 0, 0, 0, 1};
    double odd[16];
    for (int i = 0; i < 16; ++i)
        odd[i] = m[i];
    // This row would give w = 5 + 12 + 21 + 8 = 46, so a division by w would make b differ from a.
    odd[12] = 5;
    odd[13] = 6;
    odd[14] = 7;
    odd[15] = 8;
    Vector3D<float> a(1, 2, 3), b(1, 2, 3);
    a.Multiple4(m);
    b.Multiple4(odd);
    EXPECT_EQ(a, Vector3D<float>(8, 21, 36));
    EXPECT_EQ(a, b);
}

TEST(Vector3D, FindMinElement)
{
    EXPECT_EQ((FindMinElement<Vector3D<float>, float>(nullptr, 0, 1)), Vector3D<float>());
    // The last argument picks the component compared: x is smallest in pts[3] (0), y in pts[1] and
    // pts[2] (-3), z in pts[3] (-1).
    Vector3D<float> pts[] = {{5, 2, 0}, {1, -3, 4}, {7, -3, 9}, {0, 8, -1}};
    EXPECT_EQ((FindMinElement<Vector3D<float>, float>(pts, 4, 0)), pts[3]);
    EXPECT_EQ((FindMinElement<Vector3D<float>, float>(pts, 4, 1)), pts[1]); // first of equal minima
    EXPECT_EQ((FindMinElement<Vector3D<float>, float>(pts, 4, 2)), pts[3]);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so no element is chosen and the zero vector is returned.
    Vector3D<float> nans[] = {{nan, nan, nan}};
    EXPECT_EQ((FindMinElement<Vector3D<float>, float>(nans, 1, 0)), Vector3D<float>());
}

TEST(Vector3D, ArithmeticAndText)
{
    const Vector3D<int> a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3D<int>(5, 7, 9));
    EXPECT_EQ(b - a, Vector3D<int>(3, 3, 3));
    EXPECT_EQ(a * 2, Vector3D<int>(2, 4, 6));
    EXPECT_EQ(a.Dot(b), 32);
    EXPECT_EQ(a.Cross(b), Vector3D<int>(-3, 6, -3));
    EXPECT_DOUBLE_EQ(Vector3D<double>(2, 3, 6).Length(), 7.0);

    QString text;
    QTextStream stream(&text);
    stream << Vector3D<float>(1.5f, -2, 0);
    stream.flush();
    EXPECT_EQ(text, QString("(1.5, -2, 0)"));
}

TEST(Vector2D, CompareOrdersByXOnly)
{
    using V = Vector2D<long long>;
    EXPECT_TRUE(V::compareVector2D(V(1, 9), V(2, 0)));
    // Equal x is not "less", whatever y is, as a sort comparator requires.
    EXPECT_FALSE(V::compareVector2D(V(2, 0), V(2, 9)));
    EXPECT_EQ(V(3, 4).Cross(V(1, 0)), -4);
    const Vector4D<double> plane(0, 0, 1, -5);
    EXPECT_DOUBLE_EQ(plane.w, -5);
}

} // namespace vector3_d_test
