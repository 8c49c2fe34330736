// Rules of the model jobs that need no window: opened and dropped paths,
// readability, export names, the duplicate label, row texts and defects.
#include "SceneFixtures.h"

#include "model/ModelMesh.h"
#include "scene/ModelJobRules.h"
#include "standard/Utility.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace model_job_rules_test {

using namespace scenetest;

// The rules are called with literal inputs, largely from tables of cases, and each loop prints the
// input that failed, so a new case is one more row. Paths and names go in as plain strings and
// need not exist; only the readability test creates files, and only the defect test builds models.
// No test sets up the scene or leaves state behind for another, so they can run in any order.
TEST(ModelJobRules, OpenedPathKindIsDecidedBySubstringsModelFirst)
{
    // The whole path is searched, not just its end: "/data/x.stl.d/a.lcp" contains both endings
    // and counts as a model because that test comes first. Only all-lower and all-upper spellings
    // match, so "part.Stl" is ignored.
    const struct
    {
        const char *path;
        OpenedFileKind kind;
    } cases[] = {
        {"/data/part.STL", OpenedFileKind::Model},      {"/data/part.stl", OpenedFileKind::Model},
        {"/data/part.Stl", OpenedFileKind::Ignored},    {"/data/a.obj", OpenedFileKind::Ignored},
        {"/data/job.lcp", OpenedFileKind::PrintFile},   {"/data/JOB.LCP", OpenedFileKind::PrintFile},
        {"/data/x.stl.d/a.lcp", OpenedFileKind::Model}, {"/data/job.Lcp", OpenedFileKind::Ignored},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyOpenedFile(c.path), c.kind) << c.path;
}

TEST(ModelJobRules, DroppedFilesLoadOnlyWhenLedByStlAndMixedDropsKeepTheFirst)
{
    using L = std::vector<QString>;
    // One file that is not STL cuts the whole drop down to its first entry: a.stl, b.stl, c.obj
    // loads a.stl alone, although b.stl would be loadable. If the first entry is not STL, nothing
    // loads, whatever follows it.
    const struct
    {
        L dropped;
        L loaded;
    } cases[] = {
        {{"/d/a.stl", "/d/B.STL"}, {"/d/a.stl", "/d/B.STL"}},
        {{"/d/a.stl", "/d/b.obj"}, {"/d/a.stl"}},
        {{"/d/a.stl", "/d/b.stl", "/d/c.obj"}, {"/d/a.stl"}},
        {{"/d/b.obj", "/d/a.stl"}, {}},
        {{"/d/job.lcp"}, {}},
        {{"/d/noextension"}, {}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DroppedFilesToLoad(c.dropped), c.loaded) << (c.dropped.empty() ? "" : qPrintable(c.dropped[0]));
}

TEST(ModelJobRules, OnlyRegularFilesAreReadableSoAFifoNeverBlocks)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("a.stl");
    QFile file(regular);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("solid\n");
    file.close();
    // Opening a pipe for reading waits until a writer appears, so the check has to look at the
    // file type before it opens anything. If that were lost, this test would hang instead of
    // failing.
    const QString fifo = dir.filePath("pipe.stl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(regular, dir.filePath("link.stl")));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("fifolink.stl")));
    // Links are judged by their target, so the link to the regular file passes and the link to the
    // pipe does not. /dev/zero can be opened but never ends, which would keep a reader busy
    // forever.
    const struct
    {
        QString path;
        bool readable;
    } cases[] = {
        {regular, true},      {dir.filePath("link.stl"), true},
        {fifo, false},        {dir.filePath("fifolink.stl"), false},
        {dir.path(), false},  {dir.filePath("missing.stl"), false},
        {"/dev/zero", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsReadableModelFile(c.path), c.readable) << qPrintable(c.path);
        // The general helper must give the same answer as the model rule for each path.
        EXPECT_EQ(Utility::TestFileReadable(c.path), c.readable) << qPrintable(c.path);
    }
}

TEST(ModelJobRules, ExportSuggestionAndNameChecks)
{
    EXPECT_EQ(ExportSuggestion("/m/gear.stl", QString()), "gear-export.stl");
    EXPECT_EQ(ExportSuggestion("/m/gear.stl", "/out/"), "/out/gear-export.stl");
    // A backslash also separates folders, and only the last extension is dropped, so "gear.v2.STL"
    // keeps "gear.v2". The folder argument is put in front as it stands, with its closing slash.
    EXPECT_EQ(ExportSuggestion("C:\\m\\gear.v2.STL", "/out/"), "/out/gear.v2-export.stl");
    EXPECT_EQ(ExportSuggestion("/m/.stl", QString()), "untitled-export.stl");
    EXPECT_EQ(ExportSuggestion("", "/out/"), "/out/untitled-export.stl");

    // An accepted extension is not enough: ".stl" leaves no name at all, while ".a.stl" leaves
    // ".a", which has nothing before its first dot. Mixed case such as ".Stl" passes here, unlike
    // for opened paths.
    const struct
    {
        const char *target;
        ExportNameProblem problem;
    } cases[] = {
        {"/out/gear", ExportNameProblem::Extension},   {"/out/gear.txt", ExportNameProblem::Extension},
        {"/out/.stl", ExportNameProblem::EmptyName},   {"/out/.a.stl", ExportNameProblem::EmptyBeforeDot},
        {"/out/gear.stl", ExportNameProblem::None},    {"/out/gear.OBJ", ExportNameProblem::None},
        {"/out/gear.v2.Stl", ExportNameProblem::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckExportName(c.target), c.problem) << c.target;
}

TEST(ModelJobRules, DuplicateLabelAndRowTexts)
{
    EXPECT_EQ(DuplicateLabel({"/m/a.stl", "/m/b.stl", "/m/c.stl"}), "a.stl, ...");
    EXPECT_EQ(DuplicateLabel({"/m/a.stl"}), "a.stl");
    EXPECT_EQ(DuplicateLabel({}), "");

    // The last separator of either kind starts the name, so "/a/b\c.stl" gives "c.stl". A path
    // ending in a separator has no name after it and is shown whole instead of as an empty row.
    // Names are read as UTF-8.
    const struct
    {
        std::string name;
        QString text;
    } rows[] = {
        {"D:\\parts\\bracket.stl", "bracket.stl"},
        {"/a\\b/c.stl", "c.stl"},
        {"/a/b\\c.stl", "c.stl"},
        {"/tmp/x/", "/tmp/x/"},
        {"plain.stl", "plain.stl"},
        {"", ""},
        {"/m/\xe9\x9b\xb6\xe4\xbb\xb6.stl", QString::fromUtf8("\xe9\x9b\xb6\xe4\xbb\xb6.stl")},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ModelRowText(r.name), r.text) << r.name;
}

TEST(ModelJobRules, DefectiveMeshHasANonManifoldEdgeOrAWronglyTurnedFace)
{
    const struct
    {
        int nonManifold;
        int wrongOrientation;
        bool defective;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 2, true}, {3, 4, true}};
    // The box is the same for each row and only the stored counts change, which shows that the
    // rule reads these counts and does not examine the geometry again. Either count above zero is
    // enough.
    for (const auto &c : cases) {
        auto model = modeltest::modelFromSoup(modeltest::boxSoup(V(0, 0, 0), V(1, 1, 1)));
        model->getRawMesh()->SetNonManifoldEdgeNum(c.nonManifold);
        model->getRawMesh()->SetErrorOrientationFaceNum(c.wrongOrientation);
        EXPECT_EQ(IsDefectiveModel(*model), c.defective) << c.nonManifold << " " << c.wrongOrientation;
    }
}

} // namespace model_job_rules_test
