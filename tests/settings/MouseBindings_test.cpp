// The mouse bindings both 3-D views share: which drag a button with the held
// keys picks, the held-key tracking and the bindings' texts.
#include "settings/Config.h"
#include "settings/MouseBindings.h"

#include <gtest/gtest.h>

namespace mouse_bindings_test {

namespace {
// The parameters come as Ctrl, Alt, Shift, while the struct is filled as Shift, Ctrl, Alt.
// Changing the order of its fields would silently swap keys here.
HeldKeys held(bool ctrl, bool alt, bool shift) { return HeldKeys{shift, ctrl, alt}; }
} // namespace

// A binding matches when the button is equal and its modifier is held, and further held keys do
// not matter: Ctrl with Shift still pans. A binding without a modifier is stricter and wants no
// key held at all, so Alt with the right button gives nothing.
TEST(MouseBindings, TheFirstBindingWithTheButtonAndAHeldModifierWins)
{
    const Config defaults; // rotate none + right, pan Ctrl + left, zoom Alt + left
    const struct
    {
        const char *what;
        int button;
        HeldKeys keys;
        DragAction expected;
    } cases[] = {
        {"right rotates", kButtonRight, held(false, false, false), DragAction::Rotate},
        {"Ctrl + left pans", kButtonLeft, held(true, false, false), DragAction::Pan},
        {"Alt + left zooms", kButtonLeft, held(false, true, false), DragAction::Zoom},
        {"Ctrl with Shift is still Ctrl", kButtonLeft, held(true, false, true), DragAction::Pan},
        {"none means none held", kButtonRight, held(false, true, false), DragAction::None},
        {"Ctrl + right: rotate wants none", kButtonRight, held(true, false, false), DragAction::None},
        {"Shift + left: nothing", kButtonLeft, held(false, false, true), DragAction::None},
        {"plain left: the view falls back", kButtonLeft, held(false, false, false), DragAction::None},
        {"middle: nothing", kButtonMiddle, held(false, false, false), DragAction::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchBinding(c.button, c.keys, defaults), c.expected) << c.what;

    Config custom;
    custom.rotate_modifier = kModifierShift;
    EXPECT_EQ(matchBinding(kButtonRight, held(false, false, false), custom), DragAction::None);
    EXPECT_EQ(matchBinding(kButtonRight, held(false, false, true), custom), DragAction::Rotate);
    custom.rotate_button = kButtonLeft; // ahead of pan and zoom on the same button
    // Ctrl and Shift are both held, so rotate and pan both match the left button. Rotate wins
    // because it is tried first.
    EXPECT_EQ(matchBinding(kButtonLeft, held(true, false, true), custom), DragAction::Rotate);
    custom.rotate_modifier = kBindingUnknown; // never matches, whatever is held
    EXPECT_EQ(matchBinding(kButtonLeft, held(false, false, true), custom), DragAction::None);
    // An unknown modifier is not taken for none here, so an empty hand does not match it either.
    // The texts below treat it differently.
    EXPECT_EQ(matchBinding(kButtonLeft, held(false, false, false), custom), DragAction::None);
}

// Each modifier is tracked by itself: releasing Ctrl leaves Alt held, and an ordinary key such as
// A changes nothing.
TEST(MouseBindings, HeldKeysFollowPressAndReleaseOfTheModifiersOnly)
{
    HeldKeys keys;
    keys.track(Qt::Key_Control, true);
    keys.track(Qt::Key_Alt, true);
    keys.track(Qt::Key_A, true);
    EXPECT_FALSE(keys.shift);
    EXPECT_TRUE(keys.ctrl);
    EXPECT_TRUE(keys.alt);
    keys.track(Qt::Key_Control, false);
    keys.track(Qt::Key_Shift, true);
    EXPECT_TRUE(keys.shift);
    EXPECT_FALSE(keys.ctrl);
    EXPECT_TRUE(keys.alt);
}

// The suppressed value packs a binding as button + 10 * modifier. When the binding shown equals
// it, the text is empty; Ctrl with the left button is hidden by kButtonLeft + 10 * kModifierCtrl.
// A button without a name leaves the modifier alone, with no plus sign.
TEST(MouseBindings, Texts)
{
    const struct
    {
        int modifier, button, suppressed;
        const char *text;
    } cases[] = {
        {kModifierNone, kButtonRight, kSuppressNothing, "Right Button"},
        {kModifierNone, kButtonMiddle, kSuppressNothing, "Middle Button"},
        {kModifierCtrl, kButtonLeft, kSuppressNothing, "Ctrl+Left Button"},
        {kModifierAlt, kButtonLeft, kSuppressNothing, "Alt+Left Button"},
        {kModifierShift, kBindingUnknown, kSuppressNothing, "Shift"},
        {kModifierCtrl, kButtonLeft, kButtonLeft + 10 * kModifierCtrl, ""},
        {kModifierNone, kButtonMiddle, kButtonMiddle, ""},
        {kBindingUnknown, kButtonMiddle, kButtonMiddle, ""}, // an unknown modifier counts as none
    };
    for (const auto &c : cases)
        EXPECT_EQ(bindingText(c.modifier, c.button, c.suppressed), c.text) << c.modifier << " " << c.button;
    // Values without a name, the unknown marker as well as the one after the last modifier, give
    // an empty text.
    for (int other : {kBindingUnknown, kModifierShift + 1})
        EXPECT_EQ(modifierText(other), "") << other;
    for (int other : {kBindingUnknown, kButtonRight + 1})
        EXPECT_EQ(buttonText(other), "") << other;
}

} // namespace mouse_bindings_test
