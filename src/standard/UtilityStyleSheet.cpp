// Style-sheet scaling, the shadow image helper and the memory stubs.
#include "standard/Utility.h"

#include "standard/DisplayScale.h"

#include <QBuffer>
#include <QImage>

#include <limits>

namespace {

// Only collects candidate characters; "1-2" passes here and is rejected later by toFloat().
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

} // namespace

// Rewrites each number directly before "px" in place, with one decimal: at factor 1.5,
// "width:10px" becomes "width:15.0px". The sheet stays as it is while isNeedChangeDPI is false.
void Utility::ChangeQSSDPI(QByteArray &sheet, double factor)
{
    if (!isNeedChangeDPI || sheet.isEmpty())
        return;
    int p = 0;
    for (;;) {
        const int q = sheet.indexOf("px", p);
        if (q < 0)
            return;
        // A "px" with no number directly before it, such as one inside a word, is stepped over.
        if (q == 0 || !isNumberChar(sheet.at(q - 1))) {
            p = q + 2;
            continue;
        }
        // Walks back to the first character of the number. In "width:10px" q is 8 and r ends at 6.
        int r = q - 1;
        while (r > 0 && isNumberChar(sheet.at(r - 1)))
            --r;
        bool ok = false;
        const float size = sheet.mid(r, q - r).toFloat(&ok);
        if (!ok) {
            p = q + 2;
            continue;
        }
        const float scaled = static_cast<float>(static_cast<double>(size) * factor);
        const QByteArray text = QString::number(static_cast<double>(scaled), 'f', 1).toLatin1();
        sheet.replace(r, q - r, text);
        // The new text can differ in length from the old, so the search resumes from r: past the
        // number and its "px", which was kept. This also prevents scaling a value twice.
        p = r + text.size() + 2;
    }
}

void Utility::ChangeQSSDPI(QByteArray &out, const QString &name, double factor)
{
    out.clear();
    GetResourceBuffer(out, name);
    ChangeQSSDPI(out, factor);
}

// Builds a PNG silhouette: black everywhere, with `alpha` where the source pixel is not fully
// transparent and 0 elsewhere. `out` stays empty when the input is rejected.
void Utility::AdjustColorFromRGBBuffer(QByteArray &out, const unsigned char *pixels, int width, int height, int, int,
                                       int, int alpha, int)
{
    out.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    // Widening before the multiplication keeps the product from overflowing; the limit keeps the
    // image's bytes, four per pixel, within int.
    if (static_cast<qint64>(width) * height > std::numeric_limits<int>::max() / 4)
        return;
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return;
    const uchar shadowAlpha = static_cast<uchar>(alpha);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        // Source rows must be packed RGBA without padding, so row y starts at y * width * 4.
        const unsigned char *source = pixels + static_cast<qint64>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            line[4 * x] = 0;
            line[4 * x + 1] = 0;
            line[4 * x + 2] = 0;
            line[4 * x + 3] = source[4 * x + 3] != 0 ? shadowAlpha : 0;
        }
    }
    // The buffer writes straight into `out`, so no copy is needed after saving.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
}

bool Utility::EmptyCurrentMemory() { return true; }

bool Utility::GetCurrentMemoryUsage(qint64 &) { return false; }
