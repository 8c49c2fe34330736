// The update notice over an in-memory release source.
#include "../dialogs/ModalAnswer.h"
#include "MemoryReleaseSource.h"
#include "app/ReleaseCheck.h"
#include "app/version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace update_check_dialog_gl_test {

namespace {
// Runs the update check with releases held in memory and inspects the dialog it returns. The
// opener given to the check records addresses here instead of starting a browser, so a test can
// press a button and then count what was opened. The opener captures this object's address, so the
// object must stay in place for as long as a dialog may call it.
struct Opened
{
    std::vector<QUrl> addresses;
    AddressOpener opener()
    {
        return [this](const QUrl &address) { addresses.push_back(address); };
    }
};

// Clicks through a real mouse event, so the dialog's own signal connections do the work. The
// dialog must be non-null and its buttonBox must hold the requested button, because neither lookup
// is checked here.
void pressBoxButton(version *dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>("buttonBox")->button(which), Qt::LeftButton);
}
} // namespace

TEST(UpdateCheckDialog, ShowsTheNewerReleasesAndOpensTheDownloadPage)
{
    QWidget window;
    window.show();
    MemoryReleaseSource source = eightReleases();
    Opened opened;
    // Release 5 is the running one, so 6, 7 and 8 are listed, oldest first, while label_2 names
    // only the newest. The QPointer turns null when the dialog is destroyed, which the last check
    // relies on.
    QPointer<version> dialog = runUpdateCheck(&window, source, 5, opened.opener());
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->findChild<QLabel *>("label_2")->text(), "v8");
    EXPECT_EQ(dialog->findChild<QTextBrowser *>("Text_b")->toPlainText(), "v6 \n notes 6\nline a6\nline c6\n"
                                                                          "v7 \n notes 7\nline a7\nline c7\n"
                                                                          "v8 \n notes 8\nline a8\nline c8");
    EXPECT_EQ(dialog->findChild<QLabel *>("label")->text(), "You have a new version that can be updated :");

    pressBoxButton(dialog, QDialogButtonBox::Ok);
    ASSERT_EQ(opened.addresses.size(), 1u);
    EXPECT_EQ(opened.addresses[0], QUrl("https://example.org/lumacast/download"));
    // A deleteLater request waits for an event loop, and none runs here, so the deferred deletion
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()); // deleted once closed
}

TEST(UpdateCheckDialog, ReleaseTextsArePlainText)
{
    QWidget window;
    MemoryReleaseSource source;
    // Markup goes into each filled field. Had it been rendered as rich text, toPlainText would
    // return it without its tags, so finding the tags intact proves it was shown literally. The
    // two empty fields add no lines.
    source.releases[2] = ReleaseRecord{
        "<i>v2</i>", "<b>bold</b> <a href=\"https://x.org\">link</a>", "<img src=\"file:///etc/passwd\">", {}, {}};
    Opened opened;
    QPointer<version> dialog = runUpdateCheck(&window, source, 1, opened.opener());
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->findChild<QTextBrowser *>("Text_b")->toPlainText(),
              "<i>v2</i> \n <b>bold</b> <a href=\"https://x.org\">link</a>\n<img src=\"file:///etc/passwd\">");
    EXPECT_EQ(dialog->findChild<QLabel *>("label_2")->text(), "<i>v2</i>");
    // text() returns the raw string even for a label that renders rich text, so the format needs
    // its own check.
    EXPECT_EQ(dialog->findChild<QLabel *>("label_2")->textFormat(), Qt::PlainText);
    // Locals are destroyed in reverse order, so opened would go before window; deleting the dialog
    // here ends it while the object its opener points to still exists.
    delete dialog;
}

TEST(UpdateCheckDialog, OnlyWebAddressesReachTheOpener)
{
    QWidget window;
    MemoryReleaseSource source = eightReleases();
    // With release 7 running, release 8 still brings up the dialog, but pressing Ok must not pass
    // a file address on.
    source.address = QUrl("file:///etc/passwd");
    Opened opened;
    QPointer<version> dialog = runUpdateCheck(&window, source, 7, opened.opener());
    ASSERT_FALSE(dialog.isNull());
    pressBoxButton(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(opened.addresses.empty());
}

TEST(UpdateCheckDialog, CancelOpensNothing)
{
    QWidget window;
    MemoryReleaseSource source = eightReleases();
    Opened opened;
    QPointer<version> dialog = runUpdateCheck(&window, source, 7, opened.opener());
    ASSERT_FALSE(dialog.isNull());
    pressBoxButton(dialog, QDialogButtonBox::Cancel);
    EXPECT_TRUE(opened.addresses.empty());
    // Holds whether the closed dialog is already deleted or only hidden and awaiting deletion.
    EXPECT_FALSE(dialog && dialog->isVisible());
}

TEST(UpdateCheckDialog, NothingNewerShowsNothing)
{
    QWidget window;
    MemoryReleaseSource source = eightReleases();
    // The running release equals the newest one, 8, so this is the boundary where no dialog is
    // made.
    EXPECT_EQ(runUpdateCheck(&window, source, 8), nullptr);
    EXPECT_TRUE(window.findChildren<version *>().isEmpty());
}

TEST(UpdateCheckDialog, ShippedSourceShowsTheReasonInABox)
{
    QWidget window;
    window.show();
    ShippedReleaseSource source;
    QString notice;
    // The answerer must exist before the check starts: its timer presses Ok while the box is open,
    // and the notice is read as soon as the call returns.
    ModalAnswerer answerer(recordAndPress(&notice, QMessageBox::Ok));
    EXPECT_EQ(runUpdateCheck(&window, source, kRunningReleaseId), nullptr);
    EXPECT_EQ(notice, "No update information is available.");
    EXPECT_TRUE(window.findChildren<version *>().isEmpty());
}

} // namespace update_check_dialog_gl_test
