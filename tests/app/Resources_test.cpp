// Every resource path the program names is compiled in and loads; the
// pictures the program names but never ships stay absent.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace resources_test {

namespace {

// Two entries with the same base name, even in different folders, would give two cases one name,
// which gtest rejects.
const char *const kPictures[] = {
    ":/toolbar/new_file.png",
    ":/toolbar/start_slice.png",
    ":/toolbar/move.png",
    ":/toolbar/rotate.png",
    ":/toolbar/maxfit.png",
    ":/toolbar/preview.png",
    ":/toolbar/save_gcode.png",
    ":/toolbar/support.png",
    ":/toolbar/res/toolbar/cut.png",
    ":/res/toolbar/Maxfix.png",
    ":/ui/model.png",
    ":/ui/warning.png",
    ":/ui/radio-dot.png",
    ":/ui/res/ui/2d.png",
    ":/ui/res/ui/3d.png",
    ":/ui/res/ui/home.png",
    ":/ui/res/ui/zuo.png",
    ":/ui/res/ui/you.png",
    ":/ui/res/ui/shang.png",
};

class Picture : public ::testing::TestWithParam<const char *>
{};

TEST_P(Picture, LoadsAsANonEmptyImageWithTransparency)
{
    const QImage image(QString::fromLatin1(GetParam()));
    // QImage reports a missing or unreadable file only by being null, so this must stop the test
    // before any pixel is read.
    ASSERT_FALSE(image.isNull()) << GetParam();
    EXPECT_GE(image.width(), 16);
    EXPECT_EQ(image.width(), image.height());
    // This tells only that the pixel format has an alpha channel, not that some pixel is
    // transparent.
    EXPECT_TRUE(image.hasAlphaChannel());
    // Drawn, not blank: the centre row holds an opaque pixel.
    bool opaque = false;
    // Stops at the first pixel with alpha 255; a row that is only partly opaque everywhere, say at
    // 254, fails.
    for (int x = 0; x < image.width() && !opaque; ++x)
        opaque = qAlpha(image.pixel(x, image.height() / 2)) == 255;
    EXPECT_TRUE(opaque) << GetParam();
}

// Each case named after its file: "radio-dot.png" is radio_dot.
INSTANTIATE_TEST_SUITE_P(Resources, Picture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = QFileInfo(QString::fromLatin1(info.param)).baseName().toStdString();
                             // gtest allows only letters, digits and underscores in these names.
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Resources, ProgramIconIsAnIcoWithSeveralSizes)
{
    QImageReader reader(QStringLiteral(":/icons/LC.ico"));
    // The format is empty when the resource cannot be read, so this also catches a missing icon.
    ASSERT_EQ(reader.format(), QByteArray("ico"));
    ASSERT_GE(reader.imageCount(), 4);
    QList<int> widths;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << i;
        widths << image.width();
    }
    // Asks only that these widths occur, so the order of the images and further sizes in the icon
    // are free.
    EXPECT_TRUE(widths.contains(16));
    EXPECT_TRUE(widths.contains(32));
    EXPECT_TRUE(widths.contains(48));
}

TEST(Resources, TreeStyleSheetColoursSelectedRowsActiveOrNot)
{
    QFile file(QStringLiteral(":/stylesheets/tree.qss"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Runs of white space, line breaks included, become single spaces and are then removed, so the
    // layout of the style sheet does not matter: "color: #FFFFFF;" is compared as
    // "color:#FFFFFF;".
    const QString text = QString::fromUtf8(file.readAll()).simplified().remove(' ');
    for (const char *state : {"active", "!active"}) {
        // The comparison is exact in letter case and in the order of the two properties: "#3D8EC9"
        // would not match.
        const QString rule =
            QStringLiteral("QTreeView::item:selected:%1{background:#3d8ec9;color:#FFFFFF;}").arg(QLatin1String(state));
        EXPECT_TRUE(text.contains(rule)) << state;
    }
    // Searches the whole text, so a size in pixels in any rule, or even in a comment, fails.
    EXPECT_FALSE(text.contains("px"));
}

TEST(Resources, PicturesTheProgramNeverShipsAreAbsent)
{
    // A path starting with ":/" is looked up among the compiled-in resources, so files on disk do
    // not affect the answer.
    for (const char *path : {":/ui/Quorvel-transparent.png", ":/ui/upload-close.png", ":/ui/upload-close2.png"})
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(path))) << path;
}

} // namespace

} // namespace resources_test
