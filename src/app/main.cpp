// Start-up and shut-down of Lumacast.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "resources/Resources.h"
#include "scene/ModelManager.h"
#include "standard/ProcessPaths.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QSurfaceFormat>
#include <QTranslator>

int main(int argc, char **argv)
{
    // The toolkit takes its own options out of argc/argv here.
    Application app(argc, argv);
    const QString commandLineFile = CommandLineFile(argc, argv);

    QString error;
    if (!InitializeProcessPaths(&error))
        qCDebug(lcTrace).noquote() << "no temporary folder:" << error;
    InitializeResources();

    // The window attaches itself to the slicer, so both exist before it.
    ModelManager *scene = ModelManager::GetInstance();
    scene->InitializeSlicer();

    QTranslator translator;
    InstallTranslation(translator, scene->config.lang);

    QSurfaceFormat format;
    SetDefaultSurfaceFormat(format);
    WriteOpenGLIdentification();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    int result = 0;
    {
        MainWindow window;
        window.showMaximized();
        ReportUnreadSettingsFiles(&window, scene->config.unreadFiles());
        app.setFileOpenReceiver(&window);
        window.OpenFile(commandLineFile);
        result = app.exec();
        app.setFileOpenReceiver(nullptr);
    }
    // Every job of the window has ended with it: nothing writes into the
    // temporary folder any more.
    RemoveProcessTempFolder();
    return result;
}
