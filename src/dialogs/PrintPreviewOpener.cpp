#include "dialogs/PrintPreviewOpener.h"

#include "dialogs/PrintPreviewForm.h"
#include "preview/PrintFileProbe.h"
#include "standard/WidgetUtility.h"
#include "view/GLMainWidget.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

void runPreviewDialog(const PrintPreviewRequest &request)
{
    if (request.workspace)
        request.workspace->previewOpen = true;
    auto form = std::make_unique<PrintPreviewForm>(true, request.parent);
    form->setWindowFlags(form->windowFlags() | Qt::WindowMaximizeButtonHint);
    if (request.minimumSize)
        form->setMinimumSize(1024, 600);
    form->exec();
    // The workspace draws its models again before the dialog goes; the
    // dialog's destruction stops its loader and clears the preview data.
    if (request.workspace)
        request.workspace->previewOpen = false;
    form.reset();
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
