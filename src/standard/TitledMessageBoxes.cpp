/*
 * Gathers message-box arguments into one request and gives it to RunMessageBox. The warning and
 * information calls only choose an icon and decide whether a check box takes part, then go through
 * `box`, which alone adds the title and fills the request.
 */
#include "standard/TitledMessageBoxes.h"

#include "standard/MessageBoxRunner.h"

// Copies the arguments as they come, checking none of them, and returns the result of
// RunMessageBox unchanged. `checkState` stays outside the request and is passed on separately.
int TitledMessageBoxes::box(QWidget *parent, const QString &text, const QString &checkBoxText,
                            Qt::CheckState &checkState, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                            const QList<QString> &toolTips) const
{
    MessageBoxRequest request;
    request.parent = parent;
    // The one value that comes from this object; the others are the call's arguments.
    request.title = title;
    request.text = text;
    request.checkBoxText = checkBoxText;
    request.informativeText = informativeText;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.icon = icon;
    request.toolTipButtons = toolTipButtons;
    request.toolTips = toolTips;
    return RunMessageBox(request, checkState);
}

// Passes an empty check box text and a throwaway state to `box`, so that callers without a check
// box need supply neither.
int TitledMessageBoxes::warning(QWidget *parent, const QString &text, const QString &informativeText,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                const QList<QMessageBox::StandardButton> &toolTipButtons,
                                const QList<QString> &toolTips) const
{
    // `box` takes the state by non-const reference, so it needs a real variable even though the
    // value is dropped on return.
    Qt::CheckState unused = Qt::Unchecked;
    return box(parent, text, QString(), unused, informativeText, buttons, defaultButton, QMessageBox::Warning,
               toolTipButtons, toolTips);
}

// Takes the same path as `warning`, with the Information icon.
int TitledMessageBoxes::information(QWidget *parent, const QString &text, const QString &informativeText,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                    const QList<QMessageBox::StandardButton> &toolTipButtons,
                                    const QList<QString> &toolTips) const
{
    Qt::CheckState unused = Qt::Unchecked;
    return box(parent, text, QString(), unused, informativeText, buttons, defaultButton, QMessageBox::Information,
               toolTipButtons, toolTips);
}

// Forwards the caller's own `checkState` by reference, so it must be set before the call.
int TitledMessageBoxes::warningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                            Qt::CheckState &checkState, const QString &informativeText,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QList<QMessageBox::StandardButton> &toolTipButtons,
                                            const QList<QString> &toolTips) const
{
    return box(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton, QMessageBox::Warning,
               toolTipButtons, toolTips);
}

// Differs from warningWithCheckBox in the icon alone.
int TitledMessageBoxes::informationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                                Qt::CheckState &checkState, const QString &informativeText,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton,
                                                const QList<QMessageBox::StandardButton> &toolTipButtons,
                                                const QList<QString> &toolTips) const
{
    return box(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton,
               QMessageBox::Information, toolTipButtons, toolTips);
}
