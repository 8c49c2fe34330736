#pragma once
// The one way the main window shows a print file in the preview: the file is
// checked without blocking, then the modal dialog runs while the workspace
// draws no models. Tests put their own opener in the dialog's place.
#include <QString>

#include <functional>

class GLMainWidget;
class QWidget;

struct PrintPreviewRequest
{
    QWidget *parent = nullptr;
    GLMainWidget *workspace = nullptr;
    // The "Preview" command keeps the dialog at 1024 x 600 at least; the
    // print-file opens set no minimum.
    bool minimumSize = false;
};

using PrintPreviewOpener = std::function<void(const PrintPreviewRequest &)>;

// True when path names a readable regular file. Otherwise the warning
// "Print file not exists!" or "Cannot open print file: Access is denied."
// goes up over parent and the answer is false. A FIFO or a device is never
// opened for real, so nothing waits for a writer.
bool printFileReadyForPreview(QWidget *parent, const QString &path);

// Runs the preview of the scene's print file (or the opener a test set) and
// returns once it has closed. A parent window keeps its one dialog and shows
// it again for every preview.
void openPrintPreview(const PrintPreviewRequest &request);

// Puts opener in the dialog's place; an empty one brings the dialog back.
// Gives the opener that was there before.
PrintPreviewOpener setPrintPreviewOpener(PrintPreviewOpener opener);
