#pragma once
// The update notice: the releases newer than the running one, with their
// notes, and a way to the download page.
#include "app/ReleaseSource.h"

#include <QDialog>
#include <functional>

class QAbstractButton;

namespace Ui {
class version;
}

// Hands an address to the desktop; replaced in tests.
using AddressOpener = std::function<void(const QUrl &)>;
AddressOpener desktopAddressOpener();

class version : public QDialog
{
    Q_OBJECT
public:
    explicit version(QWidget *parent = nullptr, AddressOpener opener = desktopAddressOpener());
    ~version() override;

    // Walks the releases after runningId. With none newer it stays hidden;
    // when the source cannot be asked the reason is shown in a box over
    // the parent. True when the dialog was filled and shown.
    bool db_v(ReleaseSource &source, int runningId);

    void w_lable_1(const QString &name);
    void w_lable_2(const QString &notes, const QString &name, const QString &line4, const QString &line5,
                   const QString &line6);

private slots:
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    // Appends text, taken literally, as a new paragraph of the notes.
    void appendParagraph(const QString &text);

    Ui::version *ui;
    AddressOpener m_opener;
    QUrl m_address;
};

// "Check for updates": shows the notice as a child of window (deleted when
// closed) when there is a newer release; returns it, or null.
version *runUpdateCheck(QWidget *window, ReleaseSource &source, int runningId,
                        AddressOpener opener = desktopAddressOpener());
