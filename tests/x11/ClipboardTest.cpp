#include "Desktop.h"

#include <QStringList>

using desktop::BackendTest;
using desktop::RunProgram;
using desktop::Xdotool;
using desktop::Witness;

namespace {

// What another application gets when it pastes, via xclip.
desktop::Result Paste(const QString& target = QStringLiteral("UTF8_STRING"))
{
    return RunProgram(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                         QStringLiteral("clipboard"), QStringLiteral("-t"), target});
}

struct Sample {
    const char* name;
    QString text;
};

class ClipboardTextTest : public BackendTest, public testing::WithParamInterface<Sample> {};

TEST_P(ClipboardTextTest, AnotherApplicationReadsExactlyTheTextAtOnce)
{
    const QString& text = GetParam().text;
    platform().clipboard.SetText(QStringLiteral("previous content"));
    ASSERT_EQ(Paste().output, "previous content");

    platform().clipboard.SetText(text);

    // xclip runs while this thread blocks in it: the answer comes from the
    // clipboard's own thread.
    const desktop::Result pasted = Paste();
    EXPECT_EQ(pasted.exitCode, 0);
    EXPECT_TRUE(pasted.output == text.toUtf8()) << "got " << pasted.output.size() << " bytes";
    EXPECT_TRUE(platform().clipboard.Text() == text);
}

// 1 MiB is beyond the largest request the server takes, so both directions
// go through INCR; multi-byte characters straddle the chunk boundaries.
INSTANTIATE_TEST_SUITE_P(Texts, ClipboardTextTest,
                         testing::Values(Sample{"Ascii", QStringLiteral("Hello, world")},
                                         Sample{"NonAscii", QStringLiteral("Grüße ä € 😀 ✓")},
                                         Sample{"Lines", QStringLiteral("first line\nsecond line\r\n\ttabbed\n")},
                                         Sample{"Empty", QString()},
                                         Sample{"OneMegabyte", QStringLiteral("Grüße € 😀 ").repeated(61681)}),
                         [](const testing::TestParamInfo<Sample>& sample) { return std::string(sample.param.name); });

TEST_F(BackendTest, ClipboardOffersEveryTextTarget)
{
    platform().clipboard.SetText(QStringLiteral("Grüße € 😀!"));

    EXPECT_EQ(Paste(QStringLiteral("STRING")).output, QByteArray("Gr\xfc\xdf" "e ? ?!"));
    EXPECT_EQ(Paste(QStringLiteral("TEXT")).output, QStringLiteral("Grüße € 😀!").toUtf8());
    const QStringList targets = QString::fromUtf8(Paste(QStringLiteral("TARGETS")).output).split(u'\n');
    for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_TRUE(targets.contains(QString::fromLatin1(target))) << target;
    EXPECT_NE(Paste(QStringLiteral("image/png")).exitCode, 0);
}

TEST_F(BackendTest, SecondTextWithoutAReaderInBetweenReplacesTheFirst)
{
    platform().clipboard.SetText(QStringLiteral("first"));
    platform().clipboard.SetText(QStringLiteral("second"));

    EXPECT_EQ(Paste().output, "second");
    EXPECT_EQ(platform().clipboard.Text(), QStringLiteral("second"));
}

TEST_F(BackendTest, PasteUnderWayGetsTheTextThatWasSetBeforeIt)
{
    platform().clipboard.SetText(QStringLiteral("first"));
    // Looking at it ourselves is no paste and must not end the wait.
    ASSERT_EQ(platform().clipboard.Text(), QStringLiteral("first"));
    Witness reader(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});

    // Holds "first" until the reader got it (it starts well within the grace
    // time), then replaces it.
    platform().clipboard.SetText(QStringLiteral("second"));

    EXPECT_EQ(reader.Finish().output, "first");
    EXPECT_EQ(Paste().output, "second");
}

TEST_F(BackendTest, ClipboardFollowsAnotherOwnerAndTakesItBack)
{
    platform().clipboard.SetText(QStringLiteral("ours"));
    // xclip keeps serving its text in the background until it loses the
    // selection.
    RunProgram(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
        "from xclip");
    EXPECT_TRUE(desktop::WaitUntil([&] { return platform().clipboard.Text() == u"from xclip"; }));

    platform().clipboard.SetText(QStringLiteral("ours again"));

    EXPECT_EQ(Paste().output, "ours again");
}

TEST_F(BackendTest, ClipboardIsGivenUpWhenTheBackendCloses)
{
    platform().clipboard.SetText(QStringLiteral("short-lived"));

    m_backend.reset();

    EXPECT_NE(Paste().exitCode, 0);
}

TEST_F(BackendTest, PastedTextArrivesInARealApplication)
{
    const QString title = QStringLiteral("Orvanta paste target");
    Witness zenity(QStringLiteral("zenity"), {QStringLiteral("--entry"), u"--title=" + title});
    const unsigned long window = zenity.WindowNamed(title);
    ASSERT_NE(window, 0u);
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                    QString::number(window)});
    ASSERT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == window; }));
    const QString text = QStringLiteral("Grüße aus Orvanta € 😀");

    platform().clipboard.SetText(text);
    ASSERT_EQ(platform().input.SendKeys(desktop::kCtrlV, 4), 4u);
    // Setting the text again returns once the entry has fetched the first
    // copy, so Return cannot overtake the paste.
    platform().clipboard.SetText(text);
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    const desktop::Result result = zenity.Finish();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), text + u'\n');
}

} // namespace
