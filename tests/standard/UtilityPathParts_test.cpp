/*
 * Checks how Utility cuts a path string into folder, file name and extension. Each row of one
 * table holds a path with the six results expected for it, and the table feeds a
 * value-parameterised fixture, so a failure names the row it came from. A separate test covers the
 * names derived for data files and resources.
 */
#include "standard/Utility.h"

#include <gtest/gtest.h>

namespace utility_path_parts_test {

namespace {

struct PathPartsCase
{
    const char *name;
    const char *path;
    const char *filePath;
    const char *fileName;
    const char *noExtension;
    const char *trimmedDot;
    const char *extension;
    const char *extensionExtended;
};

// Dots are searched in the whole path: "/a.b/part" has its only dot in the folder, so both
// extensions are "b/part" while the name stays "part". In "part.old.stl" the last dot gives
// "part.old" and "stl", the first gives "part" and "old.stl".
const PathPartsCase pathPartsCases[] = {
    {"TwoDots", "/home/u/part.old.stl", "/home/u/", "part.old.stl", "part.old", "part", "stl", "old.stl"},
    {"NoFolder", "part.stl", "part.stl", "part.stl", "part", "part", "stl", "stl"},
    {"NoExtension", "/home/u/part", "/home/u/", "part", "part", "part", "", ""},
    {"FolderOnly", "/home/u/", "/home/u/", "/home/u/", "/home/u/", "/home/u/", "", ""},
    {"HiddenFile", "/home/u/.hidden", "/home/u/", ".hidden", "", "", "hidden", "hidden"},
    {"TrailingDot", "/home/u/part.", "/home/u/", "part.", "part", "part", "", ""},
    {"DotInFolder", "/a.b/part", "/a.b/", "part", "part", "part", "b/part", "b/part"},
    {"DriveAndBackslash", "D:\\data/m.obj", "D:\\data/", "m.obj", "m", "m", "obj", "obj"},
    {"BackslashBeforeTheName", "C:/x\\y.tar.gz", "C:/x\\", "y.tar.gz", "y.tar", "y", "gz", "tar.gz"},
    {"Empty", "", "", "", "", "", "", ""},
};

class PathParts : public ::testing::TestWithParam<PathPartsCase>
{};

TEST_P(PathParts, EachPartFollowsTheLastSeparatorAndDot)
{
    const PathPartsCase &c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(Utility::GetFilePath(path), QString::fromUtf8(c.filePath));
    EXPECT_EQ(Utility::GetFileName(path), QString::fromUtf8(c.fileName));
    EXPECT_EQ(Utility::GetFileNameNoExtension(path), QString::fromUtf8(c.noExtension));
    EXPECT_EQ(Utility::GetFileNameTrimmedDot(path), QString::fromUtf8(c.trimmedDot));
    EXPECT_EQ(Utility::GetFileExtension(path), QString::fromUtf8(c.extension));
    EXPECT_EQ(Utility::GetFileExtensionExtended(path), QString::fromUtf8(c.extensionExtended));
}

// GoogleTest builds the test names from this result, so each row needs a unique name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, PathParts, ::testing::ValuesIn(pathPartsCases),
                         [](const ::testing::TestParamInfo<PathPartsCase> &info) { return info.param.name; });

TEST(PathNames, DataAndResourceNames)
{
    EXPECT_EQ(Utility::GetDataName(QStringLiteral("/a/b.stl")), QStringLiteral("/a/b.data"));
    EXPECT_EQ(Utility::GetDataName(QStringLiteral("/a/b")), QStringLiteral("/a/b.data"));
    // The ":/" prefix decides: "cn" goes in behind it, and a plain path comes back unchanged.
    EXPECT_EQ(Utility::SelectDefaultName(QStringLiteral(":/icons/x.png")), QStringLiteral(":/cn/icons/x.png"));
    EXPECT_EQ(Utility::SelectDefaultName(QStringLiteral("/icons/x.png")), QStringLiteral("/icons/x.png"));
}

} // namespace

} // namespace utility_path_parts_test
