/*
 * Declares an object that holds a window title and shows message boxes under it. It is built once
 * with the title; its const methods then all lead to `box`, directly or through a fixed icon.
 */
#pragma once
// The message-box family shared by Utility and WidgetUtility: plain, warning
// and information boxes, with or without a check box, all under one window
// title. The two classes differ only in that title.
#include <QList>
#include <QMessageBox>
#include <QString>

#include <utility>

// Holds no state but the title, which none of its methods changes, so one object can serve
// repeated calls.
class TitledMessageBoxes
{
public:
    // Takes the title by value and moves it in, which spares a copy of a temporary; explicit keeps
    // a QString from converting to this class unasked.
    explicit TitledMessageBoxes(QString title) : title(std::move(title)) {}

    // The general form, where icon and check box are both up to the caller. `checkState` must be a
    // variable even when no check box is wanted.
    int box(QWidget *parent, const QString &text, const QString &checkBoxText, Qt::CheckState &checkState,
            const QString &informativeText, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon,
            const QList<QMessageBox::StandardButton> &toolTipButtons, const QList<QString> &toolTips) const;
    // Needs no check state: the implementation supplies a local one and drops it.
    int warning(QWidget *parent, const QString &text, const QString &informativeText,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                const QList<QMessageBox::StandardButton> &toolTipButtons, const QList<QString> &toolTips) const;
    int information(QWidget *parent, const QString &text, const QString &informativeText,
                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                    const QList<QMessageBox::StandardButton> &toolTipButtons, const QList<QString> &toolTips) const;
    int warningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                            Qt::CheckState &checkState, const QString &informativeText,
                            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                            const QList<QMessageBox::StandardButton> &toolTipButtons,
                            const QList<QString> &toolTips) const;
    int informationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                Qt::CheckState &checkState, const QString &informativeText,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                const QList<QMessageBox::StandardButton> &toolTipButtons,
                                const QList<QString> &toolTips) const;

private:
    // Copied into every request that `box` makes.
    QString title;
};
