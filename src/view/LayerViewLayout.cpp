/*
 * Computes the overlays' places from the view's sizes given at construction and the text sizes
 * passed to each call, keeping nothing between calls. Sizes are scaled by scale.x and scale.y, and
 * by windowX and windowY as well where the result is in window pixels. Texts skip that second
 * factor, so a panel and its texts are worked out separately and have to be changed together.
 */
#include "view/LayerViewLayout.h"

namespace {
// Sizes in the display's units (scaled by DPIX and DPIY).
constexpr double kButton = 32.0;
constexpr double kMargin = 10.0;      // from the view's edges
constexpr double kTextIndent = 20.0;  // from the view's left edge
constexpr double kLineGap = 6.0;      // between the shortcut panel's lines
constexpr double kCloseButton = 12.0; // and its inset is the margin
constexpr double kFiguresRow = 32.5;
} // namespace

LayerViewLayout::LayerViewLayout(int viewWidth, int viewHeight, int widgetHeight, Scale scale)
    : viewWidth(viewWidth), viewHeight(viewHeight), widgetHeight(widgetHeight), scale(scale)
{
}

// The entries follow the order of enum Button. With factors of 1 and an 800 x 600 view, Home lies
// at (704, 536) and Mode at (704, 488), which leaves half a button free between them.
std::array<LayerViewLayout::Place, LayerViewLayout::ButtonCount> LayerViewLayout::buttons() const
{
    const auto ix = static_cast<float>(kButton * scale.x * scale.windowX);
    const auto iy = static_cast<float>(kButton * scale.y * scale.windowY);
    const auto w = static_cast<float>(viewWidth), h = static_cast<float>(viewHeight);
    auto at = [ix, iy](float x, float y) { return Place{x, y, static_cast<int>(ix), static_cast<int>(iy)}; };
    // A cross of four with the home button in its middle, the mode button
    // below it.
    return {at(w - 3 * ix, h - 2 * iy), at(w - 4 * ix, h - 2 * iy), at(w - 2 * ix, h - 2 * iy), at(w - 3 * ix, h - iy),
            at(w - 3 * ix, h - 3.5f * iy)};
}

LayerViewLayout::ShortcutPanel LayerViewLayout::shortcutPanel(int widestLine, int titleHeight, int lineHeight,
                                                              bool withRotate) const
{
    // The panel starts 10 from the view's edge and its text 20, so a line of 200 gives a width of
    // 230: the panel runs from 10 to 240, the text from 20 to 220.
    const double w = widestLine + 2 * kTextIndent * scale.x - kMargin * scale.x;
    double h = titleHeight + kMargin * scale.y + 2 * lineHeight + 2 * kLineGap * scale.y + kMargin * scale.y;
    if (withRotate)
        h += lineHeight + kLineGap * scale.y;
    ShortcutPanel out;
    out.panel = {static_cast<int>(kMargin * scale.x * scale.windowX),
                 static_cast<int>(viewHeight - h * scale.windowY - kMargin * scale.y * scale.windowY),
                 static_cast<int>(w * scale.windowX), static_cast<int>(h * scale.windowY)};
    const int x = static_cast<int>(kTextIndent * scale.x);
    // This is the panel's top plus an inner margin, in widget coordinates. With factors of 1, both
    // heights 600, a title of 20 and lines of 16, h is 84 without rotate, the panel's top 506 and
    // y 516; the baselines fall at 558 and 580.
    double y = widgetHeight - h;
    out.title = QPoint(x, static_cast<int>(y + titleHeight));
    y += titleHeight + kLineGap * scale.y;
    // Without rotate the list has two points, and pan moves to index 0.
    for (int line = withRotate ? 0 : 1; line < 3; ++line) {
        out.lines.emplace_back(x, static_cast<int>(y + lineHeight));
        y += lineHeight + kLineGap * scale.y;
    }
    const auto bw = static_cast<float>(kCloseButton * scale.x * scale.windowX);
    const auto bh = static_cast<float>(kCloseButton * scale.y * scale.windowY);
    const auto inset = static_cast<float>(kMargin * scale.x * scale.windowX);
    const auto right = static_cast<float>(kMargin * scale.x * scale.windowX + w * scale.windowX);
    // Measured up from the view's bottom, unlike panel.top: 94 in the example above.
    const auto top = static_cast<float>(kMargin * scale.y * scale.windowY + h * scale.windowY);
    out.close = {right - inset - bw, top - inset - bh, static_cast<int>(bw), static_cast<int>(bh)};
    return out;
}

LayerViewLayout::FiguresPanel LayerViewLayout::figuresPanel(int widestRow, int rowCount) const
{
    const double rowHeight = kFiguresRow * scale.y;
    const double w = widestRow + 2 * kTextIndent * scale.x - kMargin * scale.x;
    const double h = rowCount * rowHeight;
    FiguresPanel out;
    out.panel = {static_cast<int>(kMargin * scale.x * scale.windowX),
                 static_cast<int>(kMargin * scale.y * scale.windowY), static_cast<int>(w * scale.windowX),
                 static_cast<int>(h * scale.windowY)};
    double top = kMargin * scale.y;
    for (int row = 0; row < rowCount; ++row) {
        // The running top keeps its fraction and is cut per row, so the losses do not add up: 10,
        // 42, 75, 107.
        out.rows.emplace_back(static_cast<int>(kTextIndent * scale.x), static_cast<int>(top), static_cast<int>(w),
                              static_cast<int>(rowHeight));
        top += rowHeight;
    }
    return out;
}
