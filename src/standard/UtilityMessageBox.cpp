// Utility's message boxes, titled "Quorvel".
#include "standard/Utility.h"

#include "standard/MessageBoxRunner.h"


int Utility::MessageBoxFunc(QWidget *parent, const QString &text, const QString &checkBoxText,
                            Qt::CheckState &checkState, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                            const QList<QString> &toolTips)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.title = QStringLiteral("Quorvel");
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

int Utility::MessageWarning(QWidget *parent, const QString &text, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            const QList<QMessageBox::StandardButton> &toolTipButtons, const QList<QString> &toolTips)
{
    Qt::CheckState unused = Qt::Unchecked;
    return MessageBoxFunc(parent, text, QString(), unused, informativeText, buttons, defaultButton,
                          QMessageBox::Warning, toolTipButtons, toolTips);
}

int Utility::MessageInformation(QWidget *parent, const QString &text, const QString &informativeText,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                const QList<QMessageBox::StandardButton> &toolTipButtons,
                                const QList<QString> &toolTips)
{
    Qt::CheckState unused = Qt::Unchecked;
    return MessageBoxFunc(parent, text, QString(), unused, informativeText, buttons, defaultButton,
                          QMessageBox::Information, toolTipButtons, toolTips);
}

int Utility::MessageWarningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                        Qt::CheckState &checkState, const QString &informativeText,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const QList<QMessageBox::StandardButton> &toolTipButtons,
                                        const QList<QString> &toolTips)
{
    return MessageBoxFunc(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton,
                          QMessageBox::Warning, toolTipButtons, toolTips);
}

int Utility::MessageInformationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                            Qt::CheckState &checkState, const QString &informativeText,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton,
                                            const QList<QMessageBox::StandardButton> &toolTipButtons,
                                            const QList<QString> &toolTips)
{
    return MessageBoxFunc(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton,
                          QMessageBox::Information, toolTipButtons, toolTips);
}

void Utility::SetMessageBoxButtonText(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption)
{
    SetStandardButtonCaption(box, button, caption);
}
