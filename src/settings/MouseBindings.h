#pragma once
// The mouse bindings of the settings and what both 3-D views do with them:
// each camera drag (rotate, pan, zoom) and the fine adjustment is bound to a
// modifier code and a button code, the values the settings hold. A dragging
// button with the held keys picks the first matching drag, and a binding has
// a text for the views' shortcut panels.
#include <QString>

class Config;

// Modifier codes.
constexpr int kModifierNone = 0;
constexpr int kModifierCtrl = 1;
constexpr int kModifierAlt = 2;
constexpr int kModifierShift = 3;
// Button codes.
constexpr int kButtonLeft = 0;
constexpr int kButtonMiddle = 1;
constexpr int kButtonRight = 2;
// A modifier or button word the settings do not know.
constexpr int kBindingUnknown = -1;

struct MouseBinding
{
    int modifier = kModifierNone;
    int button = kButtonLeft;
};

// The modifier keys held.
struct HeldKeys
{
    bool shift = false, ctrl = false, alt = false;
    // Notes a press (held) or release of a Qt key; other keys change nothing.
    void track(int qtKey, bool held);
};

enum class DragAction
{
    None,
    Rotate,
    Pan,
    Zoom
};

// Whether a binding's modifier is satisfied: kModifierNone when none of Ctrl,
// Alt and Shift is held, the others when their key is, whatever else is
// held. An unknown code never is.
bool modifierHeld(int modifier, const HeldKeys &keys);

// The first of rotate, pan and zoom whose button is the dragging button and
// whose modifier is held.
DragAction matchBinding(int button, const HeldKeys &keys, const MouseBinding &rotate, const MouseBinding &pan,
                        const MouseBinding &zoom);
// The same with the rotate, pan and zoom bindings of the settings.
DragAction matchBinding(int button, const HeldKeys &keys, const Config &config);

// "Ctrl", "Alt" or "Shift" (never translated); empty for any other code.
QString modifierText(int modifier);
// The button's translated name; empty for any other code.
QString buttonText(int button);
// A binding's text: the button's name, prefixed by the modifier and "+" when
// there is one; the modifier alone for a button below 0. Empty when the
// binding is the suppressed one (the button plus 10 times a modifier, or the
// button alone without one); a negative one such as kSuppressNothing
// suppresses nothing.
constexpr int kSuppressNothing = -1;
QString bindingText(int modifier, int button, int suppressed);
