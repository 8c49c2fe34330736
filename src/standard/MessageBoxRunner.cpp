/*
 * Builds a modal message box from a request, gives its buttons translated captions and runs it.
 * The standard buttons must be set before the default button, tool tips and captions, since those
 * look up buttons the box already holds.
 */
#include "standard/MessageBoxRunner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {

struct ButtonCaption
{
    // source stays the untranslated key; QT_TRANSLATE_NOOP only marks it, and the lookup happens
    // each time a box is run.
    QMessageBox::StandardButton button;
    const char *source;
};

// Captions come from the translation file under the context "CoreDefault".
const ButtonCaption buttonCaptions[] = {
    {QMessageBox::Yes, QT_TRANSLATE_NOOP("CoreDefault", "Yes")},
    {QMessageBox::No, QT_TRANSLATE_NOOP("CoreDefault", "No")},
    {QMessageBox::Ok, QT_TRANSLATE_NOOP("CoreDefault", "OK")},
    {QMessageBox::Cancel, QT_TRANSLATE_NOOP("CoreDefault", "Cancel")},
    {QMessageBox::Save, QT_TRANSLATE_NOOP("CoreDefault", "Save")},
    {QMessageBox::Discard, QT_TRANSLATE_NOOP("CoreDefault", "Discard")},
    {QMessageBox::Retry, QT_TRANSLATE_NOOP("CoreDefault", "Retry")},
    {QMessageBox::Abort, QT_TRANSLATE_NOOP("CoreDefault", "Abort")},
    {QMessageBox::Ignore, QT_TRANSLATE_NOOP("CoreDefault", "Ignore")},
};

} // namespace

void SetStandardButtonCaption(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption)
{
    if (box == nullptr)
        return;
    // button() returns null for a button the box lacks, so callers may pass any standard button.
    if (QAbstractButton *b = box->button(button))
        b->setText(caption);
}

int RunMessageBox(const MessageBoxRequest &request, Qt::CheckState &checkState)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setInformativeText(request.informativeText);
    box.setStandardButtons(request.buttons);
    // With NoButton, the choice of default is left to Qt.
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.setIcon(request.icon);

    // The two lists are paired by index, so if their lengths differ no tool tip is set at all.
    if (!request.toolTipButtons.isEmpty() && request.toolTipButtons.size() == request.toolTips.size()) {
        for (int i = 0; i < request.toolTipButtons.size(); ++i) {
            if (request.toolTips.at(i).isEmpty())
                continue;
            if (QAbstractButton *b = box.button(request.toolTipButtons.at(i)))
                b->setToolTip(request.toolTips.at(i));
        }
    }

    // Goes through the whole table; entries for absent buttons have no effect.
    for (const ButtonCaption &caption : buttonCaptions)
        SetStandardButtonCaption(&box, caption.button, QCoreApplication::translate("CoreDefault", caption.source));

    if (request.checkBoxText.isEmpty())
        return box.exec();

    // The box is the parent and deletes the check box with itself, so the state has to be read
    // before this function returns.
    auto *checkBox = new QCheckBox(request.checkBoxText, &box);
    checkBox->setChecked(false);
    box.setCheckBox(checkBox);
    const int result = box.exec();
    checkState = checkBox->checkState();
    return result;
}
