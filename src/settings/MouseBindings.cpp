/*
 * Matches a dragging button plus the held modifier keys to a camera action, and turns binding
 * codes into display text. HeldKeys::track records key events in three flags, which modifierHeld
 * tests for one modifier code and matchBinding then consults for rotate, pan and zoom in turn. The
 * text functions work from the codes alone and need no key state.
 */
#include "settings/MouseBindings.h"

#include "settings/Config.h"

#include <QCoreApplication>
#include <utility>

bool modifierHeld(int modifier, const HeldKeys &keys)
{
    switch (modifier) {
    case kModifierNone:
        // A plain binding insists on no modifier at all, whereas the cases below look at one key
        // each: Ctrl and Shift together satisfy a Ctrl and a Shift binding but not this one.
        return !keys.ctrl && !keys.alt && !keys.shift;
    case kModifierCtrl:
        return keys.ctrl;
    case kModifierAlt:
        return keys.alt;
    case kModifierShift:
        return keys.shift;
    default:
        return false;
    }
}

void HeldKeys::track(int qtKey, bool held)
{
    bool *key = qtKey == Qt::Key_Shift     ? &shift
                : qtKey == Qt::Key_Control ? &ctrl
                : qtKey == Qt::Key_Alt     ? &alt
                                           : nullptr;
    if (key)
        *key = held;
}

DragAction matchBinding(int button, const HeldKeys &keys, const MouseBinding &rotate, const MouseBinding &pan,
                        const MouseBinding &zoom)
{
    // Array order is the priority. With rotate on Ctrl and pan on Shift, both with the left
    // button, a left drag with both keys held gives Rotate.
    const std::pair<const MouseBinding *, DragAction> order[] = {
        {&rotate, DragAction::Rotate}, {&pan, DragAction::Pan}, {&zoom, DragAction::Zoom}};
    for (const auto &entry : order)
        if (entry.first->button == button && modifierHeld(entry.first->modifier, keys))
            return entry.second;
    return DragAction::None;
}

DragAction matchBinding(int button, const HeldKeys &keys, const Config &config)
{
    return matchBinding(button, keys, {config.rotate_modifier, config.rotate_button},
                        {config.pan_modifier, config.pan_button}, {config.zoom_modifier, config.zoom_button});
}

QString modifierText(int modifier)
{
    switch (modifier) {
    case kModifierCtrl:
        return QStringLiteral("Ctrl");
    case kModifierAlt:
        return QStringLiteral("Alt");
    case kModifierShift:
        return QStringLiteral("Shift");
    default:
        return QString();
    }
}

QString buttonText(int button)
{
    switch (button) {
    case kButtonLeft:
        return QCoreApplication::translate("QOpenGLWidget", "Left Button");
    case kButtonMiddle:
        return QCoreApplication::translate("QOpenGLWidget", "Middle Button");
    case kButtonRight:
        return QCoreApplication::translate("QOpenGLWidget", "Right Button");
    default:
        return QString();
    }
}

QString bindingText(int modifier, int button, int suppressed)
{
    const bool withModifier = modifier >= kModifierCtrl && modifier <= kModifierShift;
    // Shift (3) with the right button (2) gives 32. Modifiers start at 1, so with a valid button
    // the sum is at least 10 and cannot equal a bare button's 0 to 2.
    const int code = withModifier ? button + 10 * modifier : button;
    if (suppressed >= 0 && code == suppressed)
        return QString();
    if (!withModifier)
        return buttonText(button);
    if (button < 0)
        return modifierText(modifier);
    return modifierText(modifier) + "+" + buttonText(button);
}
