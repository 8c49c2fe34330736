/*
 * Turns an RGBA snapshot into two BMP files. WritePlateImages has the snapshot cropped, fits the
 * crop with FitPlateImage and saves it, then hands the same unfitted crop to
 * AdjustColorFromRGBBuffer, which recolours it pixel by pixel through RGB2HSL and HSL2RGB before
 * fitting and saving its own result. Hue, saturation and lightness travel between these helpers as
 * fractions from 0 to 1. Writing and removal both build their paths with PlateImagePath, so they
 * agree on the files.
 */
#include "slice/PlateImages.h"

#include "settings/PrintDataFile.h"
#include "standard/TraceCategory.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>
#include <vector>

const char *const RedPlateImageName = "red_screen.bmp";
const char *const GrayPlateImageName = "gray_screen.bmp";

QString PlateImagePath(const QString &folder, const char *name)
{
    return folder.isEmpty() ? QString::fromLatin1(name) : QDir(folder).filePath(QString::fromLatin1(name));
}

QImage FitPlateImage(const QImage &image)
{
    const double w = image.width();
    const double h = image.height();
    // The side taking the larger share of the 340 x 190 frame decides: 400 x 400 gives about 2105
    // against 1176 and becomes 190 x 190, while 800 x 300 gives about 1579 against 2353 and is
    // scaled to a width of 340.
    if (h / 0.19 > w / 0.34)
        return image.scaledToHeight(190, Qt::FastTransformation);
    return image.scaledToWidth(340, Qt::FastTransformation);
}

void RGB2HSL(int r, int g, int b, float &h, float &s, float &l)
{
    const float R = r / 255.0f;
    const float G = g / 255.0f;
    const float B = b / 255.0f;
    const float max = std::fmax(R, std::fmax(G, B));
    const float min = std::fmin(R, std::fmin(G, B));
    l = (max + min) * 0.5f;
    // A grey has no hue, and returning here keeps a zero d out of the divisions below.
    if (std::fabs(max - min) < 1e-5f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    const float d = max - min;
    s = l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    const double dR = ((max - R) / 6.0 + d / 2.0) / d;
    const double dG = ((max - G) / 6.0 + d / 2.0) / d;
    const double dB = ((max - B) / 6.0 + d / 2.0) / d;
    if (std::fabs(R - max) < 1e-5f)
        h = static_cast<float>(dB - dG);
    else if (std::fabs(G - max) < 1e-5f)
        h = static_cast<float>(1.0 / 3.0 + dR - dB);
    else
        h = static_cast<float>(2.0 / 3.0 + dG - dR);
    // Hue is a circle, so a value below 0 goes round once: 255, 0, 255 gives 0.5 - 0.667 = -0.167,
    // which becomes 0.833.
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
}

float Hue2RGB(float p, float q, float t)
{
    // HSL2RGB passes the hue shifted by a third either way, so one turn is enough to bring t back
    // into 0 to 1.
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (6.0f * t < 1.0f)
        return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return q;
    if (3.0f * t < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

void HSL2RGB(float h, float s, float l, int &r, int &g, int &b)
{
    if (std::fabs(s) < 1e-5f) {
        r = g = b = static_cast<int>(l * 255.0f);
        return;
    }
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    r = static_cast<int>(Hue2RGB(p, q, h + 1.0f / 3.0f) * 255.0f);
    g = static_cast<int>(Hue2RGB(p, q, h) * 255.0f);
    b = static_cast<int>(Hue2RGB(p, q, h - 1.0f / 3.0f) * 255.0f);
}

bool AdjustColorFromRGBBuffer(QByteArray &out, const char *rgba, int width, int height, int red, int green, int blue,
                              int alpha, int, const QString &folder)
{
    out.clear();
    if (!rgba || width <= 0 || height <= 0)
        return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Filled with zeros so that the pixels skipped below stay fully transparent.
    std::vector<unsigned char> grey(pixels * 4, 0);
    float h1 = 0.0f, s1 = 0.0f, l1 = 0.0f;
    RGB2HSL(red, green, blue, h1, s1, l1);
    const auto *source = reinterpret_cast<const unsigned char *>(rgba);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char *p = source + 4 * i;
        if (p[3] == 0)
            continue;
        float h2 = 0.0f, s2 = 0.0f, l2 = 0.0f;
        RGB2HSL(p[0], p[1], p[2], h2, s2, l2);
        int r = 0, g = 0, b = 0;
        // Only the lightness comes from the pixel. With the 200, 200, 200 that WritePlateImages
        // passes, s1 is 0, so a pure red pixel of lightness 0.5 becomes 127, 127, 127.
        HSL2RGB(h1, s1, l2, r, g, b);
        unsigned char *q = grey.data() + 4 * i;
        q[0] = static_cast<unsigned char>(r);
        q[1] = static_cast<unsigned char>(g);
        q[2] = static_cast<unsigned char>(b);
        q[3] = static_cast<unsigned char>(alpha);
    }
    // The image reads grey in place, so the vector has to outlive it. Four bytes per pixel keep
    // each row 32-bit aligned, as this constructor requires.
    const QImage image(grey.data(), width, height, QImage::Format_RGBA8888);
    const QImage fitted = FitPlateImage(image);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    fitted.save(&buffer, "BMP");
    return fitted.save(PlateImagePath(folder, GrayPlateImageName), "BMP");
}

PlateImagesResult WritePlateImages(const unsigned char *snapshot, int width, int height, const QString &folder)
{
    int w = 0;
    int h = 0;
    std::unique_ptr<char[]> crop(
        PrintDataFile::getExactSnapshotBuffer(reinterpret_cast<const char *>(snapshot), width, height, w, h));
    if (!crop || w * h <= 0)
        return PlateImagesResult::NothingDrawn;
    const QImage image(reinterpret_cast<const uchar *>(crop.get()), w, h, QImage::Format_RGBA8888);
    qCDebug(lcTrace) << "this" << w << h;
    const QImage fitted = FitPlateImage(image);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    const bool encodes = fitted.save(&buffer, "BMP");
    bool written = fitted.save(PlateImagePath(folder, RedPlateImageName), "BMP");
    qCDebug(lcTrace) << "red";
    if (encodes) {
        QByteArray grey;
        // The call stands left of the && so that the grey file is attempted even when saving the
        // first one failed.
        written = AdjustColorFromRGBBuffer(grey, crop.get(), w, h, 200, 200, 200, 200, 0, folder) && written;
    } else {
        written = false;
    }
    return written ? PlateImagesResult::Written : PlateImagesResult::WriteFailed;
}

bool RemovePlateImages(const QString &folder)
{
    bool removed = true;
    for (const char *name : {RedPlateImageName, GrayPlateImageName}) {
        const QString path = PlateImagePath(folder, name);
        // A file that is already absent counts as removed, and a failure on the first does not
        // stop the second.
        if (QFile::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}
