/*
 * Holds start-up steps that depend on their order. The command line is read after the toolkit has
 * removed its options, and the surface format must be set before the windows and the OpenGL probe
 * are created, as both take up the default. A failed translation or probe does not stop the
 * program.
 */
#include "app/StartUp.h"
#include "standard/ProcessPaths.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "view/ViewSurfaceFormat.h"

#include <GL/glu.h>
#include <QCoreApplication>
#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QStringList>
#include <QSurfaceFormat>
#include <QTranslator>

QString CommandLineFile(int argc, char **argv)
{
    if (argc < 2 || !argv || !argv[1])
        return QString();
    return QString::fromLocal8Bit(argv[1]);
}

CommandLineFileKind ClassifyCommandLineFile(const QString &path)
{
    // For example, "part.stl.lcp" counts as a model, and "part.Stl" is ignored.
    if (path.contains(QLatin1String(".stl")) || path.contains(QLatin1String(".STL")))
        return CommandLineFileKind::Model;
    if (path.contains(QLatin1String(".lcp")) || path.contains(QLatin1String(".LCP")))
        return CommandLineFileKind::PrintFile;
    return CommandLineFileKind::Ignored;
}

bool InstallTranslation(QTranslator &translator, int lang)
{
    if (lang != 0)
        return false;
    // Beside the program, as the settings and the support templates, so the
    // language holds wherever the program is started from.
    const bool loaded = translator.load(QStringLiteral("brontal_zh"), globalApplicationDirPath + "/translation");
    // The translator is only referenced, so the caller must keep it alive while the application
    // uses it.
    QCoreApplication::installTranslator(&translator);
    return loaded;
}

void SetDefaultSurfaceFormat(QSurfaceFormat &format)
{
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    // The windows get no samples: only the GL views draw multisampled, in
    // framebuffers of their own (ViewSurfaceFormat).
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    ViewSurfaceFormat::setViewSamples(4);
}

namespace {

QString glText(const GLubyte *text)
{
    // glGetString returns null on an error, which becomes an empty string here.
    return text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QString();
}

} // namespace

void WriteOpenGLIdentification()
{
    QString vendor, renderer, version;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // If a step fails, the three strings stay empty and their lines are still written.
    if (context.create() && surface.isValid() && context.makeCurrent(&surface)) {
        QOpenGLFunctions *gl = context.functions();
        vendor = glText(gl->glGetString(GL_VENDOR));
        renderer = glText(gl->glGetString(GL_RENDERER));
        version = glText(gl->glGetString(GL_VERSION));
        context.doneCurrent();
    }
    qCDebug(lcTrace).noquote() << "OpenGL实现厂商的名字" << vendor;
    qCDebug(lcTrace).noquote() << "渲染器标识符：" << renderer;
    qCDebug(lcTrace).noquote() << "OpenGL实现的版本号：" << version;
    // The GLU version needs no current context, so it is read outside the block.
    qCDebug(lcTrace).noquote() << "GLU工具库版本：" << glText(gluGetString(GLU_VERSION));
}

void ReportUnreadSettingsFiles(QWidget *window, const std::vector<SettingsFileProblem> &files)
{
    // Returning here avoids an empty warning box on a normal start.
    if (files.empty())
        return;
    QStringList messages;
    for (const SettingsFileProblem &file : files)
        messages << file.message();
    WidgetUtility::MessageWarning(
        window, messages.join("\n\n"),
        QCoreApplication::translate("StartUp", "When the settings are saved, each of these files is kept beside "
                                               "the new one, with \".unread\" added to its name."));
}
