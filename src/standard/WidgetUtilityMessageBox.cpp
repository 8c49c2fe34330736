// WidgetUtility's message boxes, titled "Lumacast".
#include "standard/WidgetUtility.h"

#include "standard/MessageBoxRunner.h"
#include "standard/TitledMessageBoxes.h"

namespace {

// The one place where the title is set, so all the boxes below share it. Each call returns a new
// object, which as a temporary lives until the end of the caller's full expression and so outlasts
// the call made on it.
TitledMessageBoxes boxes() { return TitledMessageBoxes(QStringLiteral("Lumacast")); }

} // namespace

int WidgetUtility::MessageBoxFunc(QWidget *parent, const QString &text, const QString &checkBoxText,
                                  Qt::CheckState &checkState, const QString &informativeText,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                                  const QList<QString> &toolTips)
{
    // `checkState` is passed on as the caller's own variable, with no local copy in between. The
    // result is handed back unchanged, as in the other message functions here.
    return boxes().box(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton, icon,
                       toolTipButtons, toolTips);
}

// Takes no icon: the kind of box follows from which member of TitledMessageBoxes is called. There
// is no check box either, so no state has to be supplied.
int WidgetUtility::MessageWarning(QWidget *parent, const QString &text, const QString &informativeText,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  const QList<QMessageBox::StandardButton> &toolTipButtons,
                                  const QList<QString> &toolTips)
{
    return boxes().warning(parent, text, informativeText, buttons, defaultButton, toolTipButtons, toolTips);
}

// Has the same parameters as MessageWarning(), in the same order, so a call can move from one to
// the other by changing only the name.
int WidgetUtility::MessageInformation(QWidget *parent, const QString &text, const QString &informativeText,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                      const QList<QMessageBox::StandardButton> &toolTipButtons,
                                      const QList<QString> &toolTips)
{
    return boxes().information(parent, text, informativeText, buttons, defaultButton, toolTipButtons, toolTips);
}

// Puts the check-box text and state after the main text, in the order that warningWithCheckBox()
// is called with. A change to the parameters has to be made in the header, here and in the
// forwarding call together.
int WidgetUtility::MessageWarningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                              Qt::CheckState &checkState, const QString &informativeText,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton,
                                              const QList<QMessageBox::StandardButton> &toolTipButtons,
                                              const QList<QString> &toolTips)
{
    return boxes().warningWithCheckBox(parent, text, checkBoxText, checkState, informativeText, buttons, defaultButton,
                                       toolTipButtons, toolTips);
}

// The counterpart of MessageWarningWithCheckBox() with identical parameters. The two tool-tip
// lists are passed on separately, and their lengths aren't compared here.
int WidgetUtility::MessageInformationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                                  Qt::CheckState &checkState, const QString &informativeText,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton,
                                                  const QList<QMessageBox::StandardButton> &toolTipButtons,
                                                  const QList<QString> &toolTips)
{
    return boxes().informationWithCheckBox(parent, text, checkBoxText, checkState, informativeText, buttons,
                                           defaultButton, toolTipButtons, toolTips);
}

// Changes the caption on an existing box, so it needs no title and goes to a free function instead
// of boxes(). `box` is passed on without a null check here.
void WidgetUtility::SetMessageBoxButtonText(QMessageBox *box, QMessageBox::StandardButton button,
                                            const QString &caption)
{
    SetStandardButtonCaption(box, button, caption);
}
