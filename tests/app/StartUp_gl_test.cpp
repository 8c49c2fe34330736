// Start-up: the translation by the language setting, the command line's file
// and how it is opened, and the platform's file-open requests.
#include "../dialogs/ModalAnswer.h"
#include "AppFixtures.h"

#include "app/Application.h"
#include "app/CustomFileOpenEvent.h"
#include "app/StartUp.h"
#include "view/ViewSurfaceFormat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QTranslator>
#include <QWindow>

namespace start_up_gl_test {

using namespace apptest;

namespace {

// Runs a test step with the working folder and the program's folder changed,
// as the program started from one folder while it lies in another.
class StartFolders
{
public:
    // The initialisers read both old values before the body changes either, so the destructor can
    // put them back.
    StartFolders(const QString &working, const QString &program)
        : previousWorking(QDir::currentPath()), previousProgram(globalApplicationDirPath)
    {
        QDir::setCurrent(working);
        globalApplicationDirPath = program;
    }
    // The working folder and the program folder are process-wide, so they are put back even when a
    // failed ASSERT leaves the test early.
    ~StartFolders()
    {
        QDir::setCurrent(previousWorking);
        globalApplicationDirPath = previousProgram;
    }

private:
    QString previousWorking;
    QString previousProgram;
};

// A folder with the compiled translation where the program looks for it.
bool placeTranslation(const QString &folder)
{
    // QFile::copy refuses to overwrite, so a folder that already holds the translation makes this
    // return false. The runtime folder macro has to be a string literal, because it is joined to
    // the path by the compiler.
    return QDir(folder).mkpath("translation") && QFile::copy(QString(LUMACAST_RUNTIME_DIR "/translation/brontal_zh.qm"),
                                                             QDir(folder).filePath("translation/brontal_zh.qm"));
}

QStringList menuTitles(MainWindow &window)
{
    QStringList titles;
    for (QAction *entry : window.menuBar()->actions())
        titles << entry->text();
    return titles;
}

// Keeps the paths of the file-open events delivered to it, in the order of delivery.
class Receiver : public QObject
{
public:
    QStringList paths;

protected:
    // The type is compared before the cast, since other custom events may arrive here and the
    // static_cast checks nothing.
    void customEvent(QEvent *event) override
    {
        if (event->type() == CustomFileOpenEvent::regiteredEventType())
            paths << static_cast<CustomFileOpenEvent *>(event)->filePath();
    }
};

} // namespace

// Started from any other folder, the program finds the translation beside
// itself.
TEST(StartUp, ChineseMenusWithLanguageZeroFromAnyWorkingFolder)
{
    QTemporaryDir program, elsewhere;
    ASSERT_TRUE(placeTranslation(program.path()));
    emptyScene();
    // Declared after the temporary folders and so destroyed before them: the process has left the
    // working folder by the time it is deleted.
    StartFolders folders(elsewhere.path(), program.path());
    // The translator has to outlive the window that shows its texts. Its destructor takes it out
    // of the application, so later tests start in English again.
    QTranslator translator;
    // Installed before the window is built, because the titles are read right after construction
    // with no retranslation in between.
    EXPECT_TRUE(InstallTranslation(translator, 0));
    MainWindow window;
    EXPECT_EQ(menuTitles(window), QStringList({"文件", "偏好设置", "帮助"}));
    EXPECT_EQ(window.tabPanel()->tabText(0), "模型列表");
    EXPECT_EQ(window.windowTitle(), "Lumacast");
}

TEST(StartUp, EnglishWithoutMessageWhenTheTranslationIsMissingOrNotWanted)
{
    QTemporaryDir withTranslation, without;
    ASSERT_TRUE(placeTranslation(withTranslation.path()));
    // Each case makes InstallTranslation return false for a different reason: a language other
    // than 0 although the file is there, no file in either folder, or a file in the wrong one.
    const struct
    {
        const char *what;
        int lang;
        QString working, program;
    } cases[] = {
        {"English chosen", 1, without.path(), withTranslation.path()},
        {"nothing beside the program", 0, without.path(), without.path()},
        // The working folder is no place of the program's.
        {"only in the working folder", 0, withTranslation.path(), without.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        emptyScene();
        StartFolders folders(c.working, c.program);
        QTranslator translator;
        EXPECT_FALSE(InstallTranslation(translator, c.lang));
        MainWindow window;
        window.show();
        // The window is exposed and its workspace valid before the search for message boxes, so a
        // box raised while showing would be found too.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(waitFor([&window] { return window.workspace()->isValid(); }));
        EXPECT_EQ(menuTitles(window), QStringList({"File", "Preference", "Help"}));
        // A modal box would show up here; the loop below also catches a message box that is open
        // without being modal.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget *top : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QMessageBox *>(top), nullptr);
    }
}

TEST(StartUp, CommandLineFileIsTheFirstArgumentLeft)
{
    // Writable arrays, because argv is made of char pointers. The bytes c3 a4 are ä in UTF-8, and
    // the expected text decodes them with the local 8-bit encoding, as arguments arrive.
    char program[] = "lumacast", first[] = "/m/a.stl", second[] = "/m/b.stl", umlaut[] = "/m/\xc3\xa4.stl";
    char *none[] = {program, nullptr};
    char *two[] = {program, first, second, nullptr};
    char *local[] = {program, umlaut, nullptr};
    // With argc 1 there is just the program's name, which must not be taken for a file.
    EXPECT_EQ(CommandLineFile(1, none), QString());
    EXPECT_EQ(CommandLineFile(3, two), "/m/a.stl");
    EXPECT_EQ(CommandLineFile(2, local), QString::fromLocal8Bit(umlaut));
}

TEST(StartUp, CommandLineFileKinds)
{
    // The match is on ".stl" or ".STL" exactly, so ".Stl" is ignored. It may stand anywhere in the
    // path and goes before the print file's ending: "/data/x.stl.d/a.lcp" counts as a model.
    const struct
    {
        const char *path;
        CommandLineFileKind kind;
    } cases[] = {
        {"/data/part.stl", CommandLineFileKind::Model},   {"/data/part.STL", CommandLineFileKind::Model},
        {"/data/part.Stl", CommandLineFileKind::Ignored}, {"/data/x.stl.d/a.lcp", CommandLineFileKind::Model},
        {"/data/a.lcp", CommandLineFileKind::PrintFile},  {"/data/a.LCP", CommandLineFileKind::PrintFile},
        {"/data/a.obj", CommandLineFileKind::Ignored},    {"", CommandLineFileKind::Ignored},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyCommandLineFile(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(StartUp, CubeFromTheCommandLineStandsSelectedOnThePlate)
{
    QTemporaryDir folder;
    // The box starts at z = 5, so the lowest z of 0 expected after loading shows that it was set
    // down on the plate.
    const QString cube = writeBoxStl(folder.filePath("cube.stl"), 5, 5, 5, 25, 25, 25);
    auto window = shownWindow();
    ModelManager *s = scene();
    window->OpenFile(cube);
    // Checked before any event is processed: OpenFile returns with the load still running, and the
    // wait below lets it finish.
    EXPECT_TRUE(s->busy);
    // This position holds while the load runs; afterwards it is expected back at zero, so that it
    // does not carry over to the next load.
    EXPECT_EQ(window->loadPosition(), Vector3D<float>(300, 200, 0));
    ASSERT_TRUE(waitFor([s] { return s->operationState == kStateLoaded; }));
    EXPECT_FALSE(s->busy);
    ASSERT_EQ(s->models.size(), 1u);
    EXPECT_TRUE(s->models[0]->isSelected());
    EXPECT_EQ(s->selectionCount, 1);
    EXPECT_NEAR(s->models[0]->getBoundingBox()->minZ, 0.0f, 1e-3f);
    EXPECT_EQ(s->currentFile, cube);
    EXPECT_EQ(window->loadPosition(), Vector3D<float>(0, 0, 0));
    EXPECT_TRUE(action(window.get(), "action_toolbar_startslice")->isEnabled());
    EXPECT_TRUE(action(window.get(), "action_toolbar_scissor")->isEnabled());
    EXPECT_TRUE(action(window.get(), "action_toolbar_maxfit")->isEnabled());
    // Nothing has been sliced yet, so there is no result to save or preview.
    EXPECT_FALSE(action(window.get(), "action_save_gcode")->isEnabled());
    EXPECT_FALSE(action(window.get(), "action_print_preview")->isEnabled());
}

// The workspace draws with four samples in its own framebuffer; the main
// window that composes it has none (a multisampled window costs its first
// showing hundreds of milliseconds on a software renderer).
TEST(StartUp, TheViewsDrawMultisampledAndTheWindowsComposeWithout)
{
    // The default format is shared by the whole process and is put back after the block below has
    // destroyed the window.
    const QSurfaceFormat before = QSurfaceFormat::defaultFormat();
    QSurfaceFormat format;
    // Set before the window is made, since surfaces take the default format when they are created.
    SetDefaultSurfaceFormat(format);
    {
        auto window = shownWindow();
        auto *view = window->findChild<QOpenGLWidget *>();
        ASSERT_NE(view, nullptr);
        const QImage frame = view->grabFramebuffer(); // the view made and drawn
        ASSERT_FALSE(frame.isNull());
        view->makeCurrent(); // binds the view's framebuffer
        // Starts at -1, so a query that writes nothing cannot pass for a sample count.
        GLint samples = -1;
        view->context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
        view->doneCurrent();
        EXPECT_EQ(samples, 4) << "the view's framebuffer";
        ASSERT_NE(window->windowHandle(), nullptr);
        // QSurfaceFormat reports -1 when no sample count was set, hence the comparison with "at
        // most 0".
        EXPECT_LE(window->windowHandle()->format().samples(), 0) << "the window";
    }
    QSurfaceFormat::setDefaultFormat(before);
    ViewSurfaceFormat::setViewSamples(-1);
}

TEST(StartUp, MixedCaseAndOtherFilesOpenNothing)
{
    QTemporaryDir folder;
    auto window = shownWindow();
    ModelManager *s = scene();
    for (const char *name : {"cube.Stl", "cube.obj", ""}) {
        // Both named files really exist with valid box data, so they are refused for their names
        // and not for being missing or unreadable.
        const QString path = name[0] ? writeBoxStl(folder.filePath(name), 0, 0, 0, 10, 10, 10) : QString();
        window->OpenFile(path);
        EXPECT_FALSE(s->busy) << name;
        EXPECT_EQ(s->operationState, kStateNone) << name;
    }
    // Runs whatever OpenFile may have queued, so a delayed load would show up in the models.
    deliverPostedEvents();
    EXPECT_TRUE(s->models.empty());
}

TEST(StartUp, FileOpenRequests)
{
    Receiver receiver;
    EXPECT_FALSE(Application::routeFileOpen(QString(), &receiver));
    EXPECT_TRUE(Application::routeFileOpen("/m/a.stl", &receiver));
    // Without a receiver the request still counts as taken; its path must not turn up in the list
    // below.
    EXPECT_TRUE(Application::routeFileOpen("/m/b.stl", nullptr));
    // The event is posted, not sent, so the receiver's list is filled by this call.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.paths, QStringList({"/m/a.stl"}));
    const QEvent::Type type = CustomFileOpenEvent::regiteredEventType();
    // Asking again gives the same number: the type is registered once, and sender and receiver
    // compare equal values.
    EXPECT_EQ(CustomFileOpenEvent::regiteredEventType(), type);
    EXPECT_GE(int(type), int(QEvent::User));
    EXPECT_NE(int(type), 3050);
}

namespace {
// At namespace scope because a Qt message handler is a plain function pointer and cannot carry
// captures.
QStringList capturedLines;
void capture(QtMsgType, const QMessageLogContext &, const QString &message) { capturedLines << message; }
} // namespace

TEST(StartUp, OpenGLIdentificationReadWithACurrentContext)
{
    capturedLines.clear();
    // The old handler returns before the first assertion, so a failing ASSERT cannot leave later
    // messages going into the list.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    WriteOpenGLIdentification();
    qInstallMessageHandler(previous);
    // The count is exact, so any further Qt message written during the call would fail here. It
    // also guards the indexing below.
    ASSERT_EQ(capturedLines.size(), 4);
    const char *const labels[] = {"OpenGL实现厂商的名字 ", "渲染器标识符： ", "OpenGL实现的版本号： ",
                                  "GLU工具库版本： "};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(capturedLines[i].startsWith(QString::fromUtf8(labels[i]))) << capturedLines[i].toStdString();
        // Every value was read: the context was current.
        EXPECT_GT(capturedLines[i].size(), QString::fromUtf8(labels[i]).size()) << i;
    }
}

TEST(StartUp, UnreadSettingsFilesAreToldInOneWarning)
{
    QWidget window;
    window.show();
    QStringList texts;
    // In place before the calls, because a modal box blocks its caller until someone answers. Each
    // box adds one entry, main and informative text joined, so the size of the list is the number
    // of boxes.
    ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            texts << box->text() + "|" + box->informativeText();
            pressMessageButton(box, QMessageBox::Ok);
        }
    });
    // An empty list must open no box at all.
    ReportUnreadSettingsFiles(&window, {});
    EXPECT_TRUE(texts.isEmpty());

    ReportUnreadSettingsFiles(&window, {{"/cfg/SysConfig.xml", "The file is larger than 4 MiB."},
                                        {"/cfg/A.xml", "The file is not a valid settings file."}});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("/cfg/SysConfig.xml")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("larger than 4 MiB"));
    EXPECT_TRUE(texts[0].contains("/cfg/A.xml"));
    EXPECT_TRUE(texts[0].contains(".unread"));
}

} // namespace start_up_gl_test
