/*
 * Gathers stateless helpers that are called on the class itself, so there is no set-up and no
 * order of calls to keep. The message functions come in a general form, where the caller picks the
 * icon, and in warning and information forms with or without a check box. Texts are shortened
 * either with given font metrics or with those of a widget.
 */
#pragma once
// Widget-side static helpers: message boxes titled "Lumacast", display-factor
// resizing, eliding a text to a widget's width and font sizing.
#include <QList>
#include <QMessageBox>
#include <QString>

// Forward declarations are enough because these types appear below only as pointers and
// references.
class QFont;
class QFontMetrics;
class QWidget;

class WidgetUtility
{
public:
    // Deleted because there are only static members; creating an object fails to compile.
    WidgetUtility() = delete;

    // The general form has no default arguments, so buttons, icon and tool-tip lists must all be
    // given. `checkState` is a non-const reference and needs a variable of the caller.
    static int MessageBoxFunc(QWidget *parent, const QString &text, const QString &checkBoxText,
                              Qt::CheckState &checkState, const QString &informativeText,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                              const QList<QString> &toolTips);
    // With the defaults, three arguments are enough for a box with an OK button and no tool tips.
    // The defaults live only in this declaration and can't be repeated in the definition.
    static int MessageWarning(QWidget *parent, const QString &text, const QString &informativeText,
                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                              const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                              const QList<QString> &toolTips = {});
    static int MessageInformation(QWidget *parent, const QString &text, const QString &informativeText,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                  const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                  const QList<QString> &toolTips = {});
    // The check-box text and state come before the informative text. Both texts are QString, so
    // the compiler won't notice if they are swapped.
    static int MessageWarningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                          Qt::CheckState &checkState, const QString &informativeText,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                          const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                          const QList<QString> &toolTips = {});
    static int MessageInformationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                              Qt::CheckState &checkState, const QString &informativeText,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                              const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                              const QList<QString> &toolTips = {});
    // Works on a box that the caller already holds, unlike the functions above, which take only a
    // parent.
    static void SetMessageBoxButtonText(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption);

    // Scales position and size by DPIX / DPIY (truncated toward zero).
    static void ResizeWidgetWithDPI(QWidget *widget);
    // The text elided in the middle to fit width pixels.
    static QString GetShortName(const QString &text, QFontMetrics &metrics, int width);
    // `margin` is subtracted from the widget's width, so with width 200 and margin 20 the text
    // gets 180 pixels. Without a widget the text comes back uncut.
    static QString GetShortNameWidget(const QString &text, QWidget *widget, int margin);
    // A size of 0 or less leaves the font unchanged. The widget has no influence on the result.
    static void SetUserFont(QFont &font, int size, QWidget *widget);
};
