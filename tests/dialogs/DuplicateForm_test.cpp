/*
 * Checks the duplicate dialog through its named child widgets: the fixed layout, the limits of the
 * copy count, the count each button leaves behind, and the blocking of the mouse wheel. The wheel
 * test compares behaviour during the dialog's life with behaviour after its destruction, so the
 * order of its steps matters.
 */
#include "dialogs/DuplicateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace duplicate_form_test {

namespace {

// Sends one notch towards the user, an angle delta of -120, to the widget's centre. sendEvent
// delivers it before returning, so the caller can check the effect at once.
void wheelDown(QWidget *target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST(DuplicateForm, FormHasItsNamedWidgetsAndRange)
{
    DuplicateForm form("bracket.stl, ...", 2);
    EXPECT_EQ(form.objectName(), "DuplicateForm");
    EXPECT_EQ(form.minimumSize(), QSize(311, 105));
    EXPECT_EQ(form.maximumSize(), QSize(311, 105));
    EXPECT_EQ(form.windowTitle(), "Duplicate bracket.stl, ...");
    auto *spin = form.findChild<QSpinBox *>("spin_copy_num");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 5);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(spin->parentWidget(), form.findChild<QGroupBox *>("groupBox"));
    EXPECT_EQ(spin->geometry(), QRect(125, 10, 91, 24));
    ASSERT_NE(form.findChild<QLabel *>("label"), nullptr);
    EXPECT_EQ(form.findChild<QLabel *>("label")->text(), "Number of copies:");
    auto *cancel = form.findChild<QPushButton *>("button_cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(form.findChild<QPushButton *>("button_ok")->geometry(), QRect(130, 74, 75, 25));
    // A value above the range is clamped, so 9 becomes 5.
    spin->setValue(9);
    EXPECT_EQ(spin->value(), 5);
}

TEST(DuplicateForm, OkGivesTheCountAndCancelGivesNone)
{
    // Each case sets the spin box, presses a button and expects a dialog result, 1 for accepted or
    // 0 for rejected. Cancelling with 4 entered must still give a count of 0.
    struct Case
    {
        const char *button;
        int value;
        int result;
        int count;
    } cases[] = {{"button_ok", 3, 1, 3}, {"button_cancel", 4, 0, 0}};
    for (const Case &c : cases) {
        DuplicateForm form("part.stl", 1);
        form.findChild<QSpinBox *>("spin_copy_num")->setValue(c.value);
        // The count stays 0 until Ok is pressed, even though the spin box already holds a value.
        EXPECT_EQ(form.getCopyCount(), 0);
        form.findChild<QPushButton *>(c.button)->click();
        EXPECT_EQ(form.result(), c.result) << c.button;
        EXPECT_EQ(form.getCopyCount(), c.count) << c.button;
    }
}

TEST(DuplicateForm, WheelDoesNothingOverInputWidgetsWhileTheDialogExists)
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({"a", "b", "c", "d"});
    window.show();

    auto form = std::make_unique<DuplicateForm>("part.stl", 1, &window);
    auto *spin = form->findChild<QSpinBox *>("spin_copy_num");
    form->show();
    // The combo box sits in the parent window, not in the dialog, so the blocking has to reach
    // beyond the dialog's own widgets.
    wheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    // 3 lies inside the range of 1 to 5, so a step in either direction would show.
    spin->setValue(3);
    wheelDown(spin);
    EXPECT_EQ(spin->value(), 3);

    // Once the dialog is gone, the same notch moves the combo box from 0 to 1. This proves that
    // the earlier stillness came from the dialog and not from an event that had no effect.
    form.reset();
    wheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
}

} // namespace

} // namespace duplicate_form_test
