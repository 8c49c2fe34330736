/*
 * Opens real modal message boxes and answers them from a timer, then checks what was shown and
 * what was returned. A message call blocks in its own event loop, so a BoxPresser has to exist
 * before the call; its timer fires inside that loop, records the box and clicks a button. The
 * tests then compare the recorded SeenBox with the arguments. The two families of functions,
 * Utility and WidgetUtility, are exercised side by side, and a test translator shows where the
 * captions come from.
 */
#include "standard/Utility.h"
#include "standard/WidgetUtility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace message_box_test {

namespace {

// What the box showed, captured just before a button was pressed.
struct SeenBox
{
    bool shown = false;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Reading a missing key with [] adds an empty entry, so tests that care whether a button
    // exists use size or count.
    std::map<int, QString> captions; // standard button -> caption
    std::map<int, QString> toolTips;
    bool hasCheckBox = false;
    // Stays NoButton if the box has no default button at the time it is recorded.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the modal box, records it, optionally ticks its check box, and
// presses `press`. The polling timer is owned by the caller's scope.
class BoxPresser
{
public:
    // The caller has to pass a button that the box will show. The connected lambda keeps this
    // object's address, and the connection ends with the timer, which is a member.
    BoxPresser(QMessageBox::StandardButton press, bool tick = false) : press(press), tick(tick)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(5);
    }

    SeenBox seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box is not up yet, so the timer keeps running and looks again 5 ms later.
        if (box == nullptr)
            return;
        // One presser answers one box; stopping first also keeps a further tick from clicking
        // again while the box closes.
        timer.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.icon = box->icon();
        for (QAbstractButton *b : box->buttons()) {
            seen.captions[box->standardButton(b)] = b->text();
            seen.toolTips[box->standardButton(b)] = b->toolTip();
        }
        seen.hasCheckBox = box->checkBox() != nullptr;
        // The check is needed because a box may have no default button to look up.
        if (box->defaultButton())
            seen.defaultButton = box->standardButton(box->defaultButton());
        // Ticked before the click, because the click closes the box and the caller gets the check
        // state from it afterwards.
        if (tick && box->checkBox())
            box->checkBox()->setChecked(true);
        box->button(press)->click();
    }

    QTimer timer;
    QMessageBox::StandardButton press;
    bool tick;
};

TEST(MessageBoxes, YesNoQuestionReturnsThePressedButton)
{
    BoxPresser presser(QMessageBox::No);
    // The default is Yes while No is pressed, so returning the default instead of the pressed
    // button would be noticed.
    const int result = Utility::MessageWarning(nullptr, "Replace?", "The file exists.",
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    EXPECT_EQ(result, QMessageBox::No);
    ASSERT_TRUE(presser.seen.shown);
    EXPECT_EQ(presser.seen.title, QStringLiteral("Quorvel"));
    EXPECT_EQ(presser.seen.text, QStringLiteral("Replace?"));
    EXPECT_EQ(presser.seen.informativeText, QStringLiteral("The file exists."));
    EXPECT_EQ(presser.seen.icon, QMessageBox::Warning);
    EXPECT_EQ(presser.seen.defaultButton, QMessageBox::Yes);
    // Has to precede the lookups below, which could add entries and change the size.
    EXPECT_EQ(presser.seen.captions.size(), 2u);
    EXPECT_EQ(presser.seen.captions[QMessageBox::Yes], QStringLiteral("Yes"));
    EXPECT_EQ(presser.seen.captions[QMessageBox::No], QStringLiteral("No"));
    EXPECT_FALSE(presser.seen.hasCheckBox);
}

TEST(MessageBoxes, TheTwoFamiliesDifferOnlyInTheTitle)
{
    using Call = std::function<int()>;
    struct Case
    {
        const char *family;
        Call call;
        const char *title;
        QMessageBox::Icon icon;
    };
    // The calls are stored as functions so that each one runs only after the loop has set up its
    // presser. They name no buttons, so the table also covers the default, a single OK button.
    const Case cases[] = {
        {"Utility warning", [] { return Utility::MessageWarning(nullptr, "t", "i"); }, "Quorvel", QMessageBox::Warning},
        {"WidgetUtility warning", [] { return WidgetUtility::MessageWarning(nullptr, "t", "i"); }, "Lumacast",
         QMessageBox::Warning},
        {"Utility information", [] { return Utility::MessageInformation(nullptr, "t", "i"); }, "Quorvel",
         QMessageBox::Information},
        {"WidgetUtility information", [] { return WidgetUtility::MessageInformation(nullptr, "t", "i"); }, "Lumacast",
         QMessageBox::Information},
    };
    for (const Case &c : cases) {
        BoxPresser presser(QMessageBox::Ok);
        EXPECT_EQ(c.call(), QMessageBox::Ok) << c.family;
        EXPECT_EQ(presser.seen.title, QString::fromLatin1(c.title)) << c.family;
        EXPECT_EQ(presser.seen.icon, c.icon) << c.family;
        EXPECT_EQ(presser.seen.text, QStringLiteral("t")) << c.family;
        EXPECT_EQ(presser.seen.captions[QMessageBox::Ok], QStringLiteral("OK")) << c.family;
    }
}

TEST(MessageBoxes, ToolTipsOnlyForMatchingListsAndNonEmptyTexts)
{
    {
        BoxPresser presser(QMessageBox::Yes);
        // Both lists have three entries and are paired by position: Yes gets "t", No gets an empty
        // text and so no tip, and Retry is not in the box and must not be added to it.
        WidgetUtility::MessageWarning(nullptr, "t", "i", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                      {QMessageBox::Yes, QMessageBox::No, QMessageBox::Retry}, {"t", "", "r"});
        EXPECT_EQ(presser.seen.toolTips[QMessageBox::Yes], QStringLiteral("t"));
        EXPECT_TRUE(presser.seen.toolTips[QMessageBox::No].isEmpty());
        EXPECT_EQ(presser.seen.captions.count(QMessageBox::Retry), 0u);
    }
    {
        BoxPresser presser(QMessageBox::Yes);
        // One button against two texts: with unequal lengths no tip is set at all, not even for
        // the pair that would match.
        WidgetUtility::MessageWarning(nullptr, "t", "i", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                      {QMessageBox::Yes}, {"t", "u"});
        EXPECT_TRUE(presser.seen.toolTips[QMessageBox::Yes].isEmpty());
        EXPECT_TRUE(presser.seen.toolTips[QMessageBox::No].isEmpty());
    }
}

TEST(MessageBoxes, CheckBoxStateIsWrittenOnlyWhenShown)
{
    // A plain two-state check box never yields this value, so finding it later proves that nothing
    // was written.
    Qt::CheckState state = Qt::PartiallyChecked;
    {
        BoxPresser presser(QMessageBox::Ok);
        // An empty check box text means no check box, and the state then has to stay as it was.
        Utility::MessageBoxFunc(nullptr, "t", QString(), state, "i", QMessageBox::Ok, QMessageBox::NoButton,
                                QMessageBox::Warning, {}, {});
        EXPECT_FALSE(presser.seen.hasCheckBox);
        EXPECT_EQ(state, Qt::PartiallyChecked);
    }
    {
        BoxPresser presser(QMessageBox::Ok);
        // The box is shown but left unticked, so the marker value is replaced by Unchecked.
        Utility::MessageWarningWithCheckBox(nullptr, "t", "Do not ask again", state, "i");
        EXPECT_TRUE(presser.seen.hasCheckBox);
        EXPECT_EQ(state, Qt::Unchecked);
    }
    {
        BoxPresser presser(QMessageBox::Cancel, true);
        // The state goes in as Unchecked and comes back Checked although Cancel was pressed, so it
        // is written whichever button closes the box.
        const int result = WidgetUtility::MessageInformationWithCheckBox(nullptr, "t", "Do not ask again", state, "i",
                                                                         QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(result, QMessageBox::Cancel);
        EXPECT_EQ(presser.seen.icon, QMessageBox::Information);
        EXPECT_EQ(state, Qt::Checked);
    }
}

// A translator standing in for the installed translation file.
class CaptionTranslator : public QTranslator
{
public:
    // Wraps the source text in angle brackets for one context only. For other contexts the null
    // string tells Qt that there is no translation here, and it goes on to its other sources.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "CoreDefault")
            return QStringLiteral("<%1>").arg(QString::fromLatin1(source));
        return QString();
    }
};

TEST(MessageBoxes, CaptionsAreTranslatedInTheCoreDefaultContext)
{
    CaptionTranslator translator;
    // Must be in place before the box is built, as the captions are looked up during the call
    // below.
    QCoreApplication::installTranslator(&translator);
    BoxPresser presser(QMessageBox::Ok);
    Utility::MessageWarning(nullptr, "t", "i",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Retry | QMessageBox::Abort |
                                QMessageBox::Ignore | QMessageBox::Help);
    // Taken out again so that later tests see the plain captions; the recorded ones are copies and
    // remain valid.
    QCoreApplication::removeTranslator(&translator);
    const std::pair<QMessageBox::StandardButton, const char *> expected[] = {
        {QMessageBox::Yes, "<Yes>"},       {QMessageBox::No, "<No>"},       {QMessageBox::Ok, "<OK>"},
        {QMessageBox::Cancel, "<Cancel>"}, {QMessageBox::Save, "<Save>"},   {QMessageBox::Discard, "<Discard>"},
        {QMessageBox::Retry, "<Retry>"},   {QMessageBox::Abort, "<Abort>"}, {QMessageBox::Ignore, "<Ignore>"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(presser.seen.captions[e.first], QString::fromLatin1(e.second)) << e.second;
    EXPECT_FALSE(presser.seen.captions[QMessageBox::Help].startsWith('<')); // outside the table
}

TEST(MessageBoxes, SetButtonTextIgnoresMissingBoxesAndButtons)
{
    Utility::SetMessageBoxButtonText(nullptr, QMessageBox::Ok, "x");
    // This box is never shown, so no presser is needed.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok);
    WidgetUtility::SetMessageBoxButtonText(&box, QMessageBox::Yes, "y");
    Utility::SetMessageBoxButtonText(&box, QMessageBox::Ok, "Fine");
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("Fine"));
    // Naming the absent Yes button must not have created it.
    EXPECT_EQ(box.buttons().size(), 1);
}

} // namespace

} // namespace message_box_test
