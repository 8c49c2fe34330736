#include "dialogs/PrintPreviewOpener.h"

#include "dialogs/PrintPreviewForm.h"
#include "preview/PrintFileProbe.h"
#include "standard/WidgetUtility.h"
#include "view/GLMainWidget.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

// The window's one preview dialog, made at its first preview and kept, as
// a child, for the window's life; without a window, a dialog per preview.
PrintPreviewForm *previewDialogOf(QWidget *parent, std::unique_ptr<PrintPreviewForm> &own)
{
    if (!parent) {
        own = std::make_unique<PrintPreviewForm>(true);
        own->setWindowFlags(own->windowFlags() | Qt::WindowMaximizeButtonHint);
        return own.get();
    }
    auto *form = parent->findChild<PrintPreviewForm *>(QString(), Qt::FindDirectChildrenOnly);
    if (form) {
        form->reopen();
        return form;
    }
    form = new PrintPreviewForm(true, parent);
    // Window flags are set once: changing them makes a new native window.
    form->setWindowFlags(form->windowFlags() | Qt::WindowMaximizeButtonHint);
    return form;
}

void runPreviewDialog(const PrintPreviewRequest &request)
{
    if (request.workspace)
        request.workspace->previewOpen = true;
    std::unique_ptr<PrintPreviewForm> own;
    PrintPreviewForm *form = previewDialogOf(request.parent, own);
    if (request.minimumSize)
        form->setMinimumSize(1024, 600);
    form->exec();
    // The workspace draws its models again before the dialog ends its
    // showing: its loader stopped, the preview data cleared.
    if (request.workspace)
        request.workspace->previewOpen = false;
    form->finish();
}

PrintPreviewOpener &currentOpener()
{
    static PrintPreviewOpener opener;
    return opener;
}

} // namespace

bool printFileReadyForPreview(QWidget *parent, const QString &path)
{
    const PrintFileAccess access = probePrintFile(path);
    if (access == PrintFileAccess::Readable)
        return true;
    if (access == PrintFileAccess::Missing) {
        const QString text = QCoreApplication::translate("MainWindow", "Print file not exists!");
        WidgetUtility::MessageWarning(parent, text, QString(), QMessageBox::Ok);
        return false;
    }
    const QString text = QCoreApplication::translate("MainWindow", "Cannot open print file: Access is denied.");
    const QString info = QCoreApplication::translate(
        "MainWindow", "Make sure the disk is not read-protected and that the file is not currently in use.");
    WidgetUtility::MessageWarning(parent, text, info, QMessageBox::Ok);
    return false;
}

void openPrintPreview(const PrintPreviewRequest &request)
{
    if (currentOpener())
        currentOpener()(request);
    else
        runPreviewDialog(request);
}

PrintPreviewOpener setPrintPreviewOpener(PrintPreviewOpener opener)
{
    PrintPreviewOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}
