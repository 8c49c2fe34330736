// Utility's message boxes, titled "Quorvel".
#include "standard/Utility.h"

#include "standard/MessageBoxRunner.h"
#include "standard/TitledMessageBoxes.h"

namespace {

// Builds a new object for each call, so the title is set in this one place and no object is shared
// between calls. The temporary lives to the end of the calling statement, which covers the whole
// call made on it.
TitledMessageBoxes boxes() { return TitledMessageBoxes(QStringLiteral("Quorvel")); }

} // namespace

// The general form, where the caller also picks the icon. Arguments are passed on unchecked,
// including a null parent or tool tip lists of different lengths.
int Utility::MessageBoxFunc(QWidget *parent, const QString &text, const QString &checkBoxText,
                            Qt::CheckState &checkState, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                            const QList<QString> &toolTips)
{
    return boxes().box(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton, icon,
                       toolTipButtons, toolTips);
}

// Has neither an icon argument nor a check box. The default arguments stand only in the header, so
// changing them there means recompiling the callers.
int Utility::MessageWarning(QWidget *parent, const QString &text, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            const QList<QMessageBox::StandardButton> &toolTipButtons, const QList<QString> &toolTips)
{
    return boxes().warning(parent, text, informativeText, buttons, defaultButton, toolTipButtons, toolTips);
}

// Takes the same arguments in the same order as MessageWarning, so switching a call between the
// two needs only the name changed.
int Utility::MessageInformation(QWidget *parent, const QString &text, const QString &informativeText,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                const QList<QMessageBox::StandardButton> &toolTipButtons,
                                const QList<QString> &toolTips)
{
    return boxes().information(parent, text, informativeText, buttons, defaultButton, toolTipButtons, toolTips);
}

// Here checkBoxText and checkState come before informativeText, while MessageWarning has
// informativeText straight after text. checkState is handed on by reference, so the caller's own
// variable is what the box code works with.
int Utility::MessageWarningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                        Qt::CheckState &checkState, const QString &informativeText,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                        const QList<QMessageBox::StandardButton> &toolTipButtons,
                                        const QList<QString> &toolTips)
{
    return boxes().warningWithCheckBox(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton,
                                       toolTipButtons, toolTips);
}

// Differs from MessageWarningWithCheckBox only in the method it forwards to.
int Utility::MessageInformationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                            Qt::CheckState &checkState, const QString &informativeText,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QList<QMessageBox::StandardButton> &toolTipButtons,
                                            const QList<QString> &toolTips)
{
    return boxes().informationWithCheckBox(parent, text, checkBoxText, checkState, informativeText, buttons,
                                           defaultButton, toolTipButtons, toolTips);
}

// Works on a box the caller already has, so it does not go through boxes() and the title plays no
// part.
void Utility::SetMessageBoxButtonText(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption)
{
    // A free function, not a member of Utility; box is handed to it without a null check here.
    SetStandardButtonCaption(box, button, caption);
}
