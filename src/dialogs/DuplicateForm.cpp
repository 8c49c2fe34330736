/*
 * Asks how many copies to make and hands the number back through getCopyCount() once the dialog
 * has closed. Both buttons end the dialog with done(), giving 1 for OK and 0 for Cancel, and OK
 * stores the count first. The dialog filters events of the whole application from constructor to
 * destructor.
 */
#include "dialogs/DuplicateForm.h"

#include "standard/DisplayScale.h"
#include "standard/WidgetUtility.h"
#include "ui_DuplicateForm.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QTabBar>

DuplicateForm::DuplicateForm(QString name, int selected, QWidget *parent)
    : QDialog(parent), ui(new Ui::DuplicateForm), selectedCount(selected)
{
    ui->setupUi(this);
    qApp->installEventFilter(this);
    if (isNeedChangeDPI) {
        setMinimumSize(static_cast<int>(minimumWidth() * DPIX), static_cast<int>(minimumHeight() * DPIY));
        setMaximumSize(static_cast<int>(maximumWidth() * DPIX), static_cast<int>(maximumHeight() * DPIY));
        // Direct children are scaled, and for group boxes their direct children too; widgets
        // nested deeper keep their size.
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            WidgetUtility::ResizeWidgetWithDPI(child);
            if (qobject_cast<QGroupBox *>(child))
                for (QWidget *inner : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    WidgetUtility::ResizeWidgetWithDPI(inner);
        }
    }
    setWindowTitle(tr("Duplicate") + " " + name);
    ui->spin_copy_num->setRange(1, 5);
}

DuplicateForm::~DuplicateForm()
{
    qApp->removeEventFilter(this);
    delete ui;
}

bool DuplicateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel &&
        (qobject_cast<QAbstractSpinBox *>(watched) || qobject_cast<QComboBox *>(watched) ||
         qobject_cast<QAbstractSlider *>(watched) || qobject_cast<QTabBar *>(watched))) {
        // Returning true keeps the wheel from the control, so scrolling can't change its value;
        // ignore() leaves the event marked as unhandled.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DuplicateForm::on_button_ok_clicked()
{
    // Stored before done(), which ends exec(), so the caller finds the count ready.
    copyCount = ui->spin_copy_num->value();
    done(1);
}

void DuplicateForm::on_button_cancel_clicked() { done(0); }
