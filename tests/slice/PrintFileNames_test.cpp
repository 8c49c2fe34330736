// Where a slice writes its print file, and which saved-copy names are usable.
#include "slice/PrintFileNames.h"

#include <gtest/gtest.h>

namespace print_file_names_test {

TEST(PrintFileNames, TheTemporaryFileIsAPlainNameInsideTheFolder)
{
    // Only the last path component is kept, with either kind of slash as separator, so the result
    // stays inside the folder. Just the final suffix is replaced: "gear.part.STL" becomes
    // "gear.part.lcp". Where no name is left, as for "..", ".stl" or an empty path, "print" stands
    // in.
    const struct Case
    {
        const char *model;
        const char *file;
    } cases[] = {
        {"/m/gear.stl", "/tmp/b/gear.lcp"},        {"/m/gear.part.STL", "/tmp/b/gear.part.lcp"},
        {"/m/sub/gear", "/tmp/b/gear.lcp"},        {"C:\\models\\gear.stl", "/tmp/b/gear.lcp"},
        {"../../etc/passwd", "/tmp/b/passwd.lcp"}, {"/m/..", "/tmp/b/print.lcp"},
        {"/m/.stl", "/tmp/b/print.lcp"},           {"", "/tmp/b/print.lcp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintFileNames::temporaryPrintFile("/tmp/b", c.model), QString(c.file)) << c.model;
}

TEST(PrintFileNames, SavedCopyNames)
{
    using P = PrintFileNames::SaveNameProblem;
    // The suffix is matched without regard to case. Further dots are fine as long as something
    // stands before the first one, so "a.b.lcp" passes and ".a.lcp" does not.
    const struct Case
    {
        const char *target;
        P problem;
    } cases[] = {
        {"/out/out.lcp", P::None}, {"/out/out.LCP", P::None},   {"/out/out.txt", P::NotLcp},
        {"/out/out", P::NotLcp},   {"/out/.lcp", P::EmptyName}, {"/out/.a.lcp", P::EmptyBeforeDot},
        {"/out/a.b.lcp", P::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintFileNames::saveNameProblem(c.target), c.problem) << c.target;
}

} // namespace print_file_names_test
