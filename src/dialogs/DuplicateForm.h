#pragma once
// Asks for the number of copies (1 to 5) of the selected models. While the
// dialog exists, the mouse wheel does nothing over spin boxes, combo boxes,
// sliders and tab bars anywhere in the program.
#include <QDialog>
#include <QString>

namespace Ui {
class DuplicateForm;
}

class DuplicateForm : public QDialog
{
    Q_OBJECT
public:
    DuplicateForm(QString name, int selectedCount, QWidget *parent = nullptr);
    ~DuplicateForm() override;

    // 0 until OK is pressed, then the chosen number of copies.
    int getCopyCount() const { return copyCount; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_button_ok_clicked();
    void on_button_cancel_clicked();

private:
    Ui::DuplicateForm *ui;
    int copyCount = 0;
    int selectedCount = 0;
};
