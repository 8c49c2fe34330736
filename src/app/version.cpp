/*
 * Fills the update dialog from a walk over the releases and shows it only when something newer was
 * found. runUpdateCheck creates the dialog, db_v fills it and decides whether it is shown, and the
 * OK button passes the address stored by db_v to the opener.
 */
#include "app/version.h"

#include "app/ReleaseCheck.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "ui_version.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

AddressOpener desktopAddressOpener()
{
    return [](const QUrl &address) { QDesktopServices::openUrl(address); };
}

version::version(QWidget *parent, AddressOpener opener)
    : QDialog(parent), ui(new Ui::version), m_opener(std::move(opener))
{
    ui->setupUi(this);
}

version::~version() { delete ui; }

bool version::db_v(ReleaseSource &source, int runningId)
{
    const ReleaseWalk walk = walkReleases(source, runningId);
    if (!walk.available) {
        qCDebug(lcTrace) << "update check:" << walk.reason;
        // The box goes over the parent, because this dialog is still hidden.
        WidgetUtility::MessageInformation(parentWidget(), walk.reason, QString());
        return false;
    }
    m_address = source.downloadAddress();
    for (const ReleaseRecord &release : walk.newer)
        w_lable_2(release.notes, release.name, release.line4, release.line5, release.line6);
    w_lable_1(walk.newestName);
    if (walk.newer.empty())
        return false;
    // Changing a window flag hides a visible widget, so this has to come before show().
    setWindowFlag(Qt::WindowStaysOnTopHint);
    show();
    return true;
}

void version::w_lable_1(const QString &name) { ui->label_2->setText(name); }

void version::appendParagraph(const QString &text)
{
    QTextCursor cursor(ui->Text_b->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; inserting another would leave a blank first line.
    if (!ui->Text_b->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text); // plain text: markup, links and images stay literal
}

void version::w_lable_2(const QString &notes, const QString &name, const QString &line4, const QString &line5,
                        const QString &line6)
{
    // The name, then the first line of the notes on a line of its own.
    const QString line = QString("%1 %2 %3").arg(name, "\r\n", notes);
    qCDebug(lcTrace) << line;
    appendParagraph(name + " ");
    appendParagraph(" " + notes);
    for (const QString &extra : {line4, line5, line6}) {
        if (!extra.isEmpty())
            appendParagraph(extra);
    }
}

void version::on_buttonBox_clicked(QAbstractButton *button)
{
    // Other buttons open nothing.
    if (button != ui->buttonBox->button(QDialogButtonBox::Ok))
        return;
    // An empty address or an empty opener makes OK do nothing here.
    if (isWebAddress(m_address) && m_opener)
        m_opener(m_address);
}

version *runUpdateCheck(QWidget *window, ReleaseSource &source, int runningId, AddressOpener opener)
{
    auto *dialog = new version(window, std::move(opener));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->db_v(source, runningId)) {
        // A dialog that was not shown gets no close to trigger WA_DeleteOnClose, so it is deleted
        // by hand.
        delete dialog;
        return nullptr;
    }
    return dialog;
}
