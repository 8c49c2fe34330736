// Every user text of the program has a finished Simplified Chinese
// translation: lupdate collects the texts of src/ (sources and forms) into a
// scratch file, and each one must be translated in translation/brontal_zh.ts.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace translation_complete_test {

namespace {

// Reads Qt translation files into sets of keys and compares two of them. The test has lupdate
// collect the texts of the source tree into a scratch file, reads that file and the shipped one
// through readTs, and reports each collected key that has no finished entry in the shipped file. A
// key joins context and source text, so the same words in two contexts need two translations.
struct Texts
{
    QSet<QString> all;      // context + "\n" + source
    QSet<QString> finished; // of those, the ones with a finished translation
};

// Walks the XML once, keeping the latest context, source and translation until a message element
// closes. A file that can't be opened gives empty sets, so callers must treat an empty result as a
// failure themselves.
Texts readTs(const QString &path)
{
    Texts texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context, source, translation;
    bool unfinished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                const QStringRef type = xml.attributes().value("type");
                // A finished translation carries no type attribute, so a value of any kind, not
                // just "unfinished", keeps the entry out of the finished set.
                unfinished = !type.isEmpty();
                // Plural translations hold their forms in child elements, which the default mode
                // of readElementText reports as an error.
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            const QString key = context + "\n" + source;
            texts.all.insert(key);
            if (!unfinished && !translation.trimmed().isEmpty())
                texts.finished.insert(key);
            // Without this reset, a message lacking a translation element would inherit the
            // previous one and count as finished. The context stays, as it covers the messages
            // that follow.
            source.clear();
            translation.clear();
            unfinished = false;
        }
    }
    return texts;
}

} // namespace

TEST(TranslationComplete, EveryTextOfTheSourcesIsTranslated)
{
    QTemporaryDir scratch;
    const QString collected = scratch.filePath("collected.ts");
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(LUMACAST_LUPDATE, {"-silent", "-locations", "none", "-extensions", "cpp,h,ui",
                                     LUMACAST_SOURCE_DIR "/src", "-ts", collected});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const Texts program = readTs(collected);
    // An empty collection would leave nothing to miss and let the test pass, so the set must hold
    // something, including one known key in the context-newline-source form.
    ASSERT_FALSE(program.all.isEmpty());
    ASSERT_TRUE(program.all.contains("MainWindow\nModel list"));
    const Texts shipped = readTs(LUMACAST_SOURCE_DIR "/translation/brontal_zh.ts");
    QStringList missing;
    for (const QString &key : program.all) {
        if (!shipped.finished.contains(key))
            missing << key;
    }
    // QSet has no fixed order; sorting keeps the failure message the same from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "without a finished translation (run scripts/update_translation):\n"
                                   << missing.join("\n---\n").toStdString();
}

} // namespace translation_complete_test
