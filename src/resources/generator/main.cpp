// Draws every icon of the program into src/resources/images (run through
// scripts/make_icons). All pictures are plain vector drawings made here, so
// the repository holds no image it did not draw itself.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The icon file's header fields are little-endian whatever the machine.
template <typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    // The width comes from T alone, so callers go through a typed parameter to fix the field's
    // size: a quint16 of 32 is appended as the two bytes 20 00 in hex.
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

const QColor kInk(58, 71, 80);      // strokes
const QColor kAccent(61, 142, 201); // the selection blue of the model list
const QColor kAccentLight(150, 196, 232);
const QColor kGreen(76, 175, 80);
const QColor kOrange(239, 140, 36);
const QColor kPaper(250, 250, 250);

using Drawing = std::function<void(QPainter &)>;

// Every drawing works on a 64 x 64 canvas; other sizes scale it.
QImage render(int size, const Drawing &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and whatever a drawing leaves uncovered must end up
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale with the shapes: at size 16 the factor is 0.25, so a stroke 4 wide comes
    // out one pixel wide.
    painter.scale(size / 64.0, size / 64.0);
    draw(painter);
    painter.end();
    // Painting blends in premultiplied form, but icoFile reads plain colour values with separate
    // alpha, so the result is converted back.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QPen inkPen(double width = 4.0, QColor color = kInk)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void arrowHead(QPainter &p, QPointF tip, double angleDeg, double size, QColor color)
{
    // Angles are measured with y growing downward, so 90 degrees points down the canvas. For a tip
    // at (60, 32), angle 0 and size 12, the base centre is (48, 32) and the base corners are (48,
    // 39.2) and (48, 24.8).
    const double a = angleDeg * M_PI / 180.0;
    const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    // The painter is left without a pen and with this brush, so a caller that draws on must set
    // its own.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void arrow(QPainter &p, QPointF from, QPointF to, QColor color, double width = 4.0)
{
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
    const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
    // The shaft stops 8 short of the tip, inside the head of 12, so its round cap does not blunt
    // the point. From (32, 32) to (32, 4) the length is 28, the shaft ends at y = 12 and the
    // head's base lies at y = 16. The two points must differ.
    const QPointF shaftEnd = from + (to - from) * ((len - 8.0) / len);
    p.setPen(inkPen(width, color));
    p.drawLine(from, shaftEnd);
    arrowHead(p, to, angle, 12.0, color);
}

// An isometric cube; `face` 0 none, 1 left, 2 right, 3 top is filled with the accent.
void cube(QPainter &p, int face, QColor fill = kPaper)
{
    const QPointF top(32, 8), left(10, 20), right(54, 20), centre(32, 32);
    const QPointF bottom(32, 58), leftLow(10, 46), rightLow(54, 46);
    const QPolygonF topFace({top, right, centre, left});
    const QPolygonF leftFace({left, centre, bottom, leftLow});
    const QPolygonF rightFace({centre, right, rightLow, bottom});
    p.setPen(inkPen(3.0));
    p.setBrush(face == 3 ? kAccent : fill);
    p.drawPolygon(topFace);
    // Factors above 100 darken: the left face gets 100/108 of the fill's brightness and the right
    // one 100/120, which gives the cube its shading. The accent is used unshaded.
    p.setBrush(face == 1 ? kAccent : fill.darker(108));
    p.drawPolygon(leftFace);
    p.setBrush(face == 2 ? kAccent : fill.darker(120));
    p.drawPolygon(rightFace);
}

void newFile(QPainter &p)
{
    QPainterPath page;
    page.moveTo(14, 6);
    page.lineTo(40, 6);
    page.lineTo(52, 18);
    page.lineTo(52, 58);
    page.lineTo(14, 58);
    page.closeSubpath();
    p.setPen(inkPen(3.5));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(40, 6), QPointF(40, 18), QPointF(52, 18)}));
    p.setPen(inkPen(5.0, kGreen));
    p.drawLine(QPointF(33, 30), QPointF(33, 48));
    p.drawLine(QPointF(24, 39), QPointF(42, 39));
}

void slice(QPainter &p)
{
    // Three stacked layers, the top one in the accent colour.
    for (int i = 0; i < 3; ++i) {
        // Centres run 44, 30, 16, lowest slab first. Each reaches 8 up and down, so neighbours
        // overlap by 2 and the later, higher slab covers the one beneath.
        const double y = 44 - i * 14;
        QPolygonF slab({QPointF(8, y), QPointF(32, y - 8), QPointF(56, y), QPointF(32, y + 8)});
        p.setPen(inkPen(3.0));
        p.setBrush(i == 2 ? kAccent : (i == 1 ? kAccentLight : kPaper));
        p.drawPolygon(slab);
    }
}

void move(QPainter &p)
{
    const QPointF c(32, 32);
    arrow(p, c, QPointF(32, 4), kAccent);
    arrow(p, c, QPointF(32, 60), kAccent);
    arrow(p, c, QPointF(4, 32), kAccent);
    arrow(p, c, QPointF(60, 32), kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(c, 5, 5);
}

void rotate(QPainter &p)
{
    p.setPen(inkPen(5.0, kAccent));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(10, 10, 44, 44);
    // QPainter takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
    // this one starts at 60 and spans 280, ending at 340 and leaving an 80 degree gap on the right
    // for the head.
    p.drawArc(ring, 60 * 16, 280 * 16);
    // Head at the arc's end (340 degrees), pointing along the counter-clockwise travel.
    const double a = 340.0 * M_PI / 180.0;
    // The sine is subtracted because the canvas y axis points down; 22 is half the ring's side.
    // The end comes to about (52.7, 39.5).
    const QPointF end(32 + 22 * std::cos(a), 32 - 22 * std::sin(a));
    const QPointF along(-std::sin(a), -std::cos(a));
    // The tip goes 8 beyond the arc's end, so the 14 long head starts 6 behind it and covers the
    // stroke's cap.
    arrowHead(p, end + along * 8.0, std::atan2(along.y(), along.x()) * 180.0 / M_PI, 14.0, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(32, 32), 5, 5);
}

void scale(QPainter &p)
{
    p.setPen(inkPen(3.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 22, 36, 36));
    p.setBrush(kAccentLight);
    p.drawRect(QRectF(6, 40, 18, 18));
    arrow(p, QPointF(22, 42), QPointF(58, 6), kAccent);
}

void preview(QPainter &p)
{
    QPainterPath eye;
    eye.moveTo(4, 32);
    // A quadratic curve reaches only halfway to its control point: the lids peak at y = 18 and y =
    // 46, which leaves room for the iris from 21 to 43.
    eye.quadTo(32, 4, 60, 32);
    eye.quadTo(32, 60, 4, 32);
    p.setPen(inkPen(3.5));
    p.setBrush(kPaper);
    p.drawPath(eye);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(32, 32), 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(32, 32), 4.5, 4.5);
}

void save(QPainter &p)
{
    QPainterPath disk;
    disk.moveTo(8, 8);
    disk.lineTo(48, 8);
    disk.lineTo(56, 16);
    disk.lineTo(56, 56);
    disk.lineTo(8, 56);
    disk.closeSubpath();
    p.setPen(inkPen(3.5));
    p.setBrush(kAccent);
    p.drawPath(disk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(18, 8, 24, 14));
    p.drawRect(QRectF(16, 34, 32, 22));
    p.setPen(inkPen(2.5));
    p.drawLine(QPointF(21, 42), QPointF(43, 42));
    p.drawLine(QPointF(21, 49), QPointF(43, 49));
}

void support(QPainter &p)
{
    // A block held above the plate by three pillars.
    p.setPen(inkPen(3.0));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(10, 6, 44, 18), 3, 3);
    p.setPen(inkPen(3.5, kOrange));
    for (double x : {18.0, 32.0, 46.0})
        p.drawLine(QPointF(x, 25), QPointF(x, 50));
    p.setPen(inkPen(3.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 50, 52, 8));
}

void scissors(QPainter &p)
{
    p.setPen(inkPen(4.0));
    p.drawLine(QPointF(22, 40), QPointF(52, 6));
    p.drawLine(QPointF(42, 40), QPointF(12, 6));
    p.setBrush(kPaper);
    p.setPen(inkPen(4.0, kAccent));
    p.drawEllipse(QPointF(18, 48), 9, 9);
    p.drawEllipse(QPointF(46, 48), 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The blades cross at x = 32, y = 28.7, so the pivot has to move with them.
    p.drawEllipse(QPointF(32, 29), 3, 3);
}

void maxFit(QPainter &p)
{
    p.setPen(QPen(kInk, 2.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 52, 52));
    p.setPen(inkPen(3.0));
    p.setBrush(kAccentLight);
    p.drawRect(QRectF(24, 24, 16, 16));
    arrow(p, QPointF(24, 24), QPointF(8, 8), kAccent, 3.5);
    arrow(p, QPointF(40, 24), QPointF(56, 8), kAccent, 3.5);
    arrow(p, QPointF(24, 40), QPointF(8, 56), kAccent, 3.5);
    arrow(p, QPointF(40, 40), QPointF(56, 56), kAccent, 3.5);
}

void programIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // A light beam curing the top of a layer stack.
    p.setBrush(QColor(255, 255, 255));
    // The bars start at y = 48, 39 and 30, and the beam ends at y = 30, on the edge of the top
    // one; a new spacing must move the beam too.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(12, 48 - i * 9, 40, 6), 2, 2);
    p.setBrush(QColor(255, 214, 64));
    p.drawPolygon(QPolygonF({QPointF(28, 8), QPointF(36, 8), QPointF(33, 30), QPointF(31, 30)}));
}

void modelRow(QPainter &p) { cube(p, 0, kAccentLight); }

void warning(QPainter &p)
{
    QPainterPath tri;
    tri.moveTo(32, 5);
    tri.lineTo(60, 56);
    tri.lineTo(4, 56);
    tri.closeSubpath();
    p.setPen(QPen(QColor(160, 100, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 196, 0));
    p.drawPath(tri);
    p.setPen(inkPen(6.0, QColor(40, 40, 40)));
    p.drawLine(QPointF(32, 22), QPointF(32, 39));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(32, 48), 3.5, 3.5);
}

void radioDot(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(32, 32), 14, 14);
}

void flatView(QPainter &p)
{
    // The plate seen from above: a square with a grid.
    p.setPen(inkPen(3.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 8, 48, 48));
    p.setPen(inkPen(1.5, kAccent));
    for (double v : {20.0, 32.0, 44.0}) {
        p.drawLine(QPointF(v, 10), QPointF(v, 54));
        p.drawLine(QPointF(10, v), QPointF(54, v));
    }
}

void solidView(QPainter &p) { cube(p, 0, kAccentLight); }

void home(QPainter &p)
{
    QPainterPath house;
    house.moveTo(32, 6);
    house.lineTo(58, 30);
    house.lineTo(50, 30);
    house.lineTo(50, 58);
    house.lineTo(14, 58);
    house.lineTo(14, 30);
    house.lineTo(6, 30);
    house.closeSubpath();
    p.setPen(inkPen(3.0));
    p.setBrush(kPaper);
    p.drawPath(house);
    p.setBrush(kAccent);
    p.drawRect(QRectF(27, 40, 10, 18));
}

struct Picture
{
    const char *file;
    Drawing draw;
    int size;
};

// One ICO with 32-bit images (BITMAPINFOHEADER, XOR image bottom-up, then a
// zero AND mask), the form every ICO reader understands.
QByteArray icoFile(const Drawing &draw, const std::vector<int> &sizes)
{
    // The bitmaps are built before anything of the file is written, because the directory in front
    // needs each one's length and offset.
    std::vector<QByteArray> entries;
    for (int size : sizes) {
        const QImage image = render(size, draw);
        QByteArray dib;
        auto put32 = [&dib](quint32 v) { appendLittleEndian(dib, v); };
        auto put16 = [&dib](quint16 v) { appendLittleEndian(dib, v); };
        // The mask has one bit per pixel, each row padded to 4 bytes: size 24 gives 4 bytes a row,
        // size 48 gives 8.
        const int maskStride = ((size + 31) / 32) * 4;
        put32(40);
        put32(quint32(size));
        // The height counts the colour rows and the mask rows together, hence twice the size.
        put32(quint32(size * 2));
        put16(1);
        put16(32);
        put32(0);
        // Colour bytes plus mask bytes, without the header: for size 16 that is 1024 + 64 = 1088.
        put32(quint32(size * size * 4 + maskStride * size));
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        for (int y = size - 1; y >= 0; --y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                // Each channel is placed by hand, so the blue, green, red, alpha order does not
                // depend on the machine's byte order.
                const char bgra[4] = {char(qBlue(line[x])), char(qGreen(line[x])), char(qRed(line[x])),
                                      char(qAlpha(line[x]))};
                dib.append(bgra, 4);
            }
        }
        // A zero mask bit keeps the colour pixel, so transparency comes from the alpha bytes
        // alone.
        dib.append(QByteArray(maskStride * size, '\0'));
        entries.push_back(dib);
    }
    QByteArray ico;
    auto put32 = [&ico](quint32 v) { appendLittleEndian(ico, v); };
    auto put16 = [&ico](quint16 v) { appendLittleEndian(ico, v); };
    // The header: a reserved zero, type 1 for icons, then the number of images.
    put16(0);
    put16(1);
    put16(quint16(sizes.size()));
    // The first bitmap follows the 6 byte header and the 16 byte entries: with six sizes that is
    // byte 102. The 16 pixel bitmap takes 40 + 1088 = 1128 bytes, so the next one starts at 1230.
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        // Width and height have one byte each, and 0 stands for 256.
        ico.append(char(size >= 256 ? 0 : size));
        ico.append(char(size >= 256 ? 0 : size));
        ico.append(char(0));
        ico.append(char(0));
        put16(1);
        put16(32);
        put32(quint32(entries[i].size()));
        put32(offset);
        offset += quint32(entries[i].size());
    }
    // Must keep the directory's order, since the offsets were summed in it.
    for (const QByteArray &entry : entries)
        ico.append(entry);
    return ico;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt removes the options it knows from argc and argv, so the argument count is checked only
    // afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // File name, drawing and pixel size. The file name does not always follow the function's:
    // scale fills maxfit.png, while maxFit fills Maxfix.png.
    const std::vector<Picture> pictures = {
        {"new_file.png", newFile, 64},
        {"start_slice.png", slice, 64},
        {"move.png", move, 64},
        {"rotate.png", rotate, 64},
        {"maxfit.png", scale, 64},
        {"preview.png", preview, 64},
        {"save_gcode.png", save, 64},
        {"support.png", support, 64},
        {"cut.png", scissors, 64},
        {"Maxfix.png", maxFit, 64},
        {"model.png", modelRow, 32},
        {"warning.png", warning, 32},
        {"radio-dot.png", radioDot, 16},
        {"2d.png", flatView, 64},
        {"3d.png", solidView, 64},
        {"home.png", home, 64},
        {"zuo.png", [](QPainter &p) { cube(p, 1); }, 64},
        {"you.png", [](QPainter &p) { cube(p, 2); }, 64},
        {"shang.png", [](QPainter &p) { cube(p, 3); }, 64},
    };
    for (const Picture &picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.file));
        if (!render(picture.size, picture.draw).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QFile ico(out.filePath(QStringLiteral("LC.ico")));
    const QByteArray icoBytes = icoFile(programIcon, {16, 24, 32, 48, 64, 128});
    if (!ico.open(QIODevice::WriteOnly) || ico.write(icoBytes) != icoBytes.size()) {
        std::fprintf(stderr, "cannot write LC.ico\n");
        return 1;
    }
    return 0;
}
