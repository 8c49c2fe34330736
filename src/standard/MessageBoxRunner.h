#pragma once
// The one modal message box behind Utility's and WidgetUtility's message
// functions; the two families differ only in the window title.
#include <QList>
#include <QMessageBox>
#include <QString>

struct MessageBoxRequest
{
    QWidget *parent = nullptr;
    QString title;
    QString text;
    QString checkBoxText;
    QString informativeText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QList<QMessageBox::StandardButton> toolTipButtons;
    QList<QString> toolTips;
};

// Runs the box modally and returns the button that closed it. The check box's
// final state goes to checkState only when a check-box text was given.
int RunMessageBox(const MessageBoxRequest &request, Qt::CheckState &checkState);

// Sets a button's caption when the box holds that button.
void SetStandardButtonCaption(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption);
