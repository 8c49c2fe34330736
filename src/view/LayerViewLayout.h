#pragma once
// Where the print preview's overlays go: the view buttons in the upper-right
// corner, the panel of mouse shortcuts in the lower-left one and the panel of
// the print's figures in the upper-left one. Plain arithmetic on the view's
// size, the texts' sizes and the display factors; the view draws its overlays
// at these places and tests the mouse against them.
//
// Two kinds of coordinates meet here, as in the drawing functions: window
// pixels of the view's framebuffer with the origin in the lower-left corner
// (buttons, the close button, and panels as drawPanel takes them: x and the
// distance of the panel's top from the view's top), and the widget's own
// coordinates with the origin in the upper-left corner (the texts, which
// QPainter draws).
#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

class LayerViewLayout
{
public:
    // The display factors: DPIX and DPIY scale every size, MacDPIX and
    // MacDPIY turn widget coordinates into window pixels.
    struct Scale
    {
        double x = 1.0, y = 1.0;
        double windowX = 1.0, windowY = 1.0;
    };

    // A picture's place in window pixels: its lower-left corner and size.
    struct Place
    {
        float x = 0.0f, y = 0.0f;
        int width = 0, height = 0;
    };

    // A panel as drawPanel takes it, in window pixels.
    struct Panel
    {
        int x = 0, top = 0, width = 0, height = 0;
    };

    // The view buttons, in this order.
    enum Button
    {
        Home,
        Left,
        Right,
        Top,
        Mode, // the 2-D and 3-D pictures share one place
        ButtonCount
    };

    // viewWidth and viewHeight in window pixels, widgetHeight in the
    // widget's own.
    LayerViewLayout(int viewWidth, int viewHeight, int widgetHeight, Scale scale);

    std::array<Place, ButtonCount> buttons() const;

    struct ShortcutPanel
    {
        Panel panel;
        QPoint title;              // where each text's baseline starts
        std::vector<QPoint> lines; // rotate (3-D only), pan, zoom
        Place close;               // the close button in its upper-right corner
    };
    // The texts' widest line and the heights of the title and of a line, in
    // the widget's pixels.
    ShortcutPanel shortcutPanel(int widestLine, int titleHeight, int lineHeight, bool withRotate) const;

    struct FiguresPanel
    {
        Panel panel;
        std::vector<QRect> rows; // each row's text box, top to bottom
    };
    FiguresPanel figuresPanel(int widestRow, int rowCount) const;

private:
    int viewWidth;
    int viewHeight;
    int widgetHeight;
    Scale scale;
};
