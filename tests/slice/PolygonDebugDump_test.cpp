// The debugging dumps: the point list and the SVG picture, read back.
#include "slice/PolygonDebugDump.h"

#include "PrintFileTestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <vector>

namespace polygon_debug_dump_test {

namespace {

// One drawn element as read back from the file, with its points in file order and in picture
// coordinates, where y grows downwards.
struct Shape
{
    QString element;
    QString stroke;
    std::vector<std::pair<double, double>> points;
};

struct Picture
{
    double width = 0;
    double height = 0;
    std::vector<Shape> shapes;
};

// Walks the start tags: the svg tag gives the size, and any other element becomes a shape,
// whatever its name. An extra element in the dump would therefore change the shape counts the
// tests compare. A missing or non-numeric size reads as 0 and does not make the function fail.
bool readSvg(const QString &path, Picture &picture)
{
    QXmlStreamReader xml(readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            picture.width = a.value("width").toDouble();
            picture.height = a.value("height").toDouble();
            continue;
        }
        Shape shape{xml.name().toString(), a.value("stroke").toString(), {}};
        // Skipping empty parts lets a list end in a space, or have no points at all, without being
        // taken for a malformed pair.
        for (const QString &pair : a.value("points").toString().split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(',');
            if (xy.size() != 2)
                return false;
            shape.points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
        }
        picture.shapes.push_back(shape);
    }
    // The loop also ends on malformed XML, so the error flag is what tells a complete read from a
    // broken one.
    return !xml.hasError();
}

// Runs the body with the working folder set to a fresh temporary folder.
class InTemporaryFolder
{
public:
    // dir is declared before previous, so the temporary folder exists before the body enters it,
    // and previous still records the old working folder. Keep that order and the switch in the
    // body.
    InTemporaryFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    // The body runs before the members are destroyed, so the process has left the folder by the
    // time QTemporaryDir deletes it.
    ~InTemporaryFolder() { QDir::setCurrent(previous); }
    QTemporaryDir dir;

private:
    QString previous;
};

} // namespace

TEST(PolygonDebugDump, PointListFile)
{
    InTemporaryFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    // 3000000000 does not fit in 32 bits, so a narrowed coordinate would show in the text. The
    // second argument becomes part of the file name, and the file lands in the working folder.
    ASSERT_TRUE(printPoly({{1, -2}, {3000000000LL, 4}}, 7));
    EXPECT_EQ(readAll(folder.dir.filePath("polyline-7.dat")), QByteArray("line size:2\n(1, -2),(3000000000, 4),"));
    // An empty list still writes its header line, and the minus sign of -1 follows the dash of the
    // name, giving two dashes.
    ASSERT_TRUE(printPoly({}, -1));
    EXPECT_EQ(readAll(folder.dir.filePath("polyline--1.dat")), QByteArray("line size:0\n"));
}

// A 3000 x 1000 um region: the width spans 1500 pixels (scale 0.5), y points
// up, and every set has its colour.
TEST(PolygonDebugDump, SvgIsScaledMirroredAndColouredPerSet)
{
    QTemporaryDir dir;
    const ClipperLib::Paths region = {{{1000, 2000}, {4000, 2000}, {4000, 3000}, {1000, 3000}}};
    const ClipperLib::Paths lines = {{{1000, 2500}, {4000, 2500}}, {}};
    ASSERT_TRUE(DumpPolygonsToSVG(region, lines, dir.filePath("region.svg")));

    Picture picture;
    ASSERT_TRUE(readSvg(dir.filePath("region.svg"), picture));
    // 3000 * 0.5 = 1500 and 1000 * 0.5 = 500, each with a margin of 50 on both sides: 1600 x 600.
    EXPECT_DOUBLE_EQ(picture.width, 1600.0);
    EXPECT_DOUBLE_EQ(picture.height, 600.0);
    ASSERT_EQ(picture.shapes.size(), 2u); // the empty line is left out
    const Shape &outline = picture.shapes[0];
    const Shape &centre = picture.shapes[1];
    EXPECT_EQ(outline.element, "polygon");
    EXPECT_EQ(centre.element, "polyline");
    EXPECT_NE(outline.stroke, centre.stroke);
    // The lowest y ends at the bottom: (1000, 2000) maps to x = 50 and y = 50 + (3000 - 2000) *
    // 0.5 = 550. The centre line at 2500 lands on 300 in the same way.
    const std::vector<std::pair<double, double>> corners = {{50, 550}, {1550, 550}, {1550, 50}, {50, 50}};
    EXPECT_EQ(outline.points, corners);
    const std::vector<std::pair<double, double>> middle = {{50, 300}, {1550, 300}};
    EXPECT_EQ(centre.points, middle);

    // A taller shape: its height spans the 1500 pixels.
    ASSERT_TRUE(DumpPolygonsToSVG({{{0, 0}, {10, 0}, {10, 30}}}, dir.filePath("tall.svg")));
    Picture tall;
    ASSERT_TRUE(readSvg(dir.filePath("tall.svg"), tall));
    // The height of 30 gives a scale of 1500 / 30 = 50, so the width is 10 * 50 + 100 = 600 and
    // the top right point (10, 30) goes to (550, 50).
    EXPECT_DOUBLE_EQ(tall.width, 600.0);
    EXPECT_DOUBLE_EQ(tall.height, 1600.0);
    ASSERT_EQ(tall.shapes.size(), 1u);
    EXPECT_EQ(tall.shapes[0].points.back(), std::make_pair(550.0, 50.0));
}

TEST(PolygonDebugDump, EmptyOrSinglePointSetsAndAnUnwritablePlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(DumpPolygonsToSVG(ClipperLib::Paths{}, dir.filePath("empty.svg")));
    Picture empty;
    ASSERT_TRUE(readSvg(dir.filePath("empty.svg"), empty));
    // With no points only the two margins of 50 remain.
    EXPECT_DOUBLE_EQ(empty.width, 100.0);
    EXPECT_TRUE(empty.shapes.empty());

    ASSERT_TRUE(DumpPolygonsToSVG({{{5, 5}}}, dir.filePath("dot.svg")));
    Picture dot;
    ASSERT_TRUE(readSvg(dir.filePath("dot.svg"), dot));
    ASSERT_EQ(dot.shapes.size(), 1u);
    // A single point has no extent to divide 1500 by; it must still come out as a finite position,
    // at the margin.
    EXPECT_EQ(dot.shapes[0].points, (std::vector<std::pair<double, double>>{{50, 50}}));

    EXPECT_FALSE(DumpPolygonsToSVG({{{0, 0}, {1, 1}}}, dir.filePath("missing/folder/x.svg")));
    // A failed dump must not create the folders it lacked.
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

} // namespace polygon_debug_dump_test
