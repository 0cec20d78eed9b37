#include "ClipboardPeer.h"
#include "Desktop.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using desktop::BackendTest;
using desktop::ClipboardPeer;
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
    // What other applications get, when not the text itself.
    QString published = text;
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
    const QString& published = GetParam().published;
    EXPECT_TRUE(pasted.output == published.toUtf8()) << "got " << pasted.output.size() << " bytes";
    EXPECT_TRUE(platform().clipboard.Text() == published);
}

// 1 MiB is beyond the largest request the server takes, so both directions
// go through INCR; multi-byte characters straddle the chunk boundaries.
INSTANTIATE_TEST_SUITE_P(Texts, ClipboardTextTest,
                         testing::Values(Sample{"Ascii", QStringLiteral("Hello, world")},
                                         Sample{"NonAscii", QStringLiteral("Grüße ä € 😀 ✓")},
                                         // X11 applications expect LF; a lone CR is no line break.
                                         Sample{"Lines", QStringLiteral("first\r\nsecond\nthird\r\r\n\ttabbed\r\n"),
                                                QStringLiteral("first\nsecond\nthird\r\n\ttabbed\n")},
                                         Sample{"Empty", QString()},
                                         Sample{"OneMegabyte", QStringLiteral("Grüße € 😀 ").repeated(61681)}),
                         [](const testing::TestParamInfo<Sample>& sample) { return std::string(sample.param.name); });

// A compositor that hands the text on to Wayland windows fetches it first;
// the wait for that fetch ends with it, and a fetch of the text before only
// counts for that one.
TEST_F(BackendTest, EarlyFetchOfTheCurrentTextEndsItsWait)
{
    IClipboard& clipboard = platform().clipboard;
    clipboard.SetText(QStringLiteral("first"));
    ASSERT_EQ(Paste().output, "first");
    EXPECT_TRUE(clipboard.WaitForEarlyFetch(0));

    clipboard.SetText(QStringLiteral("second"));
    EXPECT_FALSE(clipboard.WaitForEarlyFetch(100));
    // The names of the targets are no fetch of the text.
    ASSERT_EQ(Paste(QStringLiteral("TARGETS")).exitCode, 0);
    EXPECT_FALSE(clipboard.WaitForEarlyFetch(100));
    std::future<desktop::Result> fetch = std::async(std::launch::async, [] {
        std::this_thread::sleep_for(200ms);
        return Paste();
    });
    EXPECT_TRUE(clipboard.WaitForEarlyFetch(10000));
    EXPECT_EQ(fetch.get().output, "second");
}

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
    platform().clipboard.ExpectPaste();
    // Looking at it ourselves is no paste and must not end the wait.
    ASSERT_EQ(platform().clipboard.Text(), QStringLiteral("first"));
    Witness reader(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});

    // Holds "first" until the reader got it (it starts well within the time
    // a paste may take to begin), then replaces it.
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
    platform().clipboard.ExpectPaste();
    ASSERT_EQ(platform().input.SendKeys(desktop::kCtrlV, 4), 4u);
    // Setting the text again returns once the entry has read the first copy,
    // so Return cannot overtake the paste.
    platform().clipboard.SetText(text);
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    const desktop::Result result = zenity.Finish();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.output), text + u'\n');
}

// A paste in several reads, the way Chromium pastes: every read gets the
// text of its keystroke, however soon the next text comes.
TEST_F(BackendTest, NextTextWaitsUntilThePasteHasReadInEveryStep)
{
    platform().clipboard.SetText(QStringLiteral("first"));
    platform().clipboard.ExpectPaste();
    std::vector<QByteArray> reads;
    std::atomic<int> done = 0;
    std::thread application([&] {
        ClipboardPeer peer;
        for (const char* target : {"TARGETS", "UTF8_STRING", "TARGETS", "UTF8_STRING"}) {
            reads.push_back(peer.Read(target));
            ++done;
            std::this_thread::sleep_for(20ms);
        }
    });

    platform().clipboard.WaitForPaste();
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(platform().clipboard.PasteFetched());
    platform().clipboard.SetText(QStringLiteral("second"));
    application.join();

    ASSERT_EQ(reads.size(), 4u);
    EXPECT_TRUE(reads[0].contains("UTF8_STRING")) << reads[0].toStdString();
    EXPECT_EQ(reads[1], "first");
    EXPECT_EQ(reads[3], "first");
    EXPECT_EQ(Paste().output, "second");
}

// Reads that are no paste must not pass for its end: the application that
// got the keystroke begins to read only later.
struct Bystander {
    const char* name;
    // Runs after the text is set; `keystroke` tells whether before or after
    // the keystroke.
    std::function<void(IClipboard& clipboard, ClipboardPeer& peer, bool keystroke)> read;
};

class BystanderTest : public BackendTest, public testing::WithParamInterface<Bystander> {
protected:
    // "first" is set, and the bystander reads before and after its keystroke.
    void ReadAroundTheKeystroke()
    {
        platform().clipboard.SetText(QStringLiteral("first"));
        GetParam().read(platform().clipboard, m_bystander, false);
        platform().clipboard.ExpectPaste();
        GetParam().read(platform().clipboard, m_bystander, true);
    }

private:
    ClipboardPeer m_bystander;
};

TEST_P(BystanderTest, ReadsNoPaste)
{
    ReadAroundTheKeystroke();
    // Unstamped, like Chromium's requests: only the wait protects it.
    std::future<QByteArray> late = std::async(std::launch::async, [] {
        std::this_thread::sleep_for(300ms);
        return ClipboardPeer().Read("UTF8_STRING");
    });

    platform().clipboard.SetText(QStringLiteral("second"));

    EXPECT_EQ(late.get(), "first");
}

TEST_P(BystanderTest, FetchesNothing)
{
    ReadAroundTheKeystroke();
    platform().clipboard.WaitForPaste();

    EXPECT_FALSE(platform().clipboard.PasteFetched());
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BystanderTest,
    testing::Values(Bystander{"OurOwnText",
                              [](IClipboard& clipboard, ClipboardPeer&, bool keystroke) {
                                  if (keystroke) {
                                      EXPECT_EQ(clipboard.Text(), QStringLiteral("first"));
                                  }
                              }},
                    Bystander{"ClipboardManager",
                              [](IClipboard&, ClipboardPeer& peer, bool keystroke) {
                                  if (!keystroke)
                                      return;
                                  peer.BecomeClipboardManager();
                                  EXPECT_EQ(peer.Read("UTF8_STRING"), "first");
                              }},
                    // A manager that fetches each new text as it comes,
                    // and once more after the keystroke.
                    Bystander{"FetcherOfEveryText",
                              [](IClipboard&, ClipboardPeer& peer, bool) {
                                  EXPECT_EQ(peer.Read("UTF8_STRING"), "first");
                              }}),
    [](const testing::TestParamInfo<Bystander>& reader) { return std::string(reader.param.name); });

// GTK and Qt stamp their requests with the keystroke's time; such a request
// gets the text of that moment even when it comes after the next text.
TEST_F(BackendTest, StampedReadAfterTheNextTextGetsTheTextOfItsTime)
{
    ClipboardPeer application;
    platform().clipboard.SetText(QStringLiteral("first"));
    platform().clipboard.ExpectPaste();
    const unsigned long keystroke = application.ServerTime();
    // Nobody reads: the next text comes once the paste is given up.
    platform().clipboard.SetText(QStringLiteral("second"));
    const unsigned long later = application.ServerTime();

    EXPECT_EQ(application.Read("UTF8_STRING", keystroke), "first");
    EXPECT_EQ(application.Read("UTF8_STRING", later), "second");
    EXPECT_EQ(application.Read("UTF8_STRING"), "second");
    // Older than both texts.
    EXPECT_EQ(application.Read("UTF8_STRING", 1), "(refused)");
}

// A requestor that leaves an incremental transfer unfinished is dropped after
// five idle seconds, at one of the clipboard thread's once-a-second wake-ups.
// A request that arrives during the round trip of that clean-up must still be
// answered: a server grab holds the round trip open until the request is
// there.
TEST_F(BackendTest, RequestArrivingWhileAnAbandonedTransferIsDroppedIsAnswered)
{
    platform().clipboard.SetText(QStringLiteral("x").repeated(1 << 20));
    ClipboardPeer abandoning;
    ASSERT_TRUE(abandoning.AbandonIncrementalRead());
    const auto abandoned = std::chrono::steady_clock::now();
    platform().clipboard.SetText(QStringLiteral("small"));
    ClipboardPeer reader;
    std::this_thread::sleep_until(abandoned + 4500ms);
    reader.GrabServer();
    // The clean-up happens between 5 and 6 seconds after the abandoning.
    std::this_thread::sleep_until(abandoned + 6300ms);
    reader.SendRead("UTF8_STRING");
    reader.UngrabServer();

    EXPECT_EQ(reader.AwaitRead(3s), "small");
}

// At exit the text goes to the desktop's clipboard manager, if there is one;
// one that never confirms holds the exit up only for a bounded time.
class HandOverTest : public BackendTest, public testing::WithParamInterface<bool> {};

TEST_P(HandOverTest, ExitHandsTheTextToTheClipboardManager)
{
    const bool confirms = GetParam();
    ClipboardPeer manager;
    manager.BecomeClipboardManager();
    platform().clipboard.SetText(QStringLiteral("bleibt\r\nnach dem Ende 😀"));
    std::future<QByteArray> kept = std::async(std::launch::async,
                                              [&] { return manager.KeepTextOfExitingOwner(confirms, 10s); });

    m_backend.reset();

    EXPECT_EQ(QString::fromUtf8(kept.get()), QStringLiteral("bleibt\nnach dem Ende 😀"));
}

INSTANTIATE_TEST_SUITE_P(Managers, HandOverTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& confirms) {
                             return std::string(confirms.param ? "Confirming" : "Silent");
                         });

} // namespace
