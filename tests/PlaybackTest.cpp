// The run over the window table on the recording fake backend: which steps
// happen, in which order, with which captions, log lines and waits.
#include "FormFixture.h"

#include "Errors.h"
#include "Rtl.h"
#include "Tools/Tools.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>


using namespace Qt::StringLiterals;

namespace {

// The steps of a run as one list: caption changes as "[caption]", log lines
// without their time stamp, a click as "click x y" (its six calls are
// checked on their own), every finished wait of the fixture's wait time as
// "wait", and the other backend calls as the fake records them, except the
// questions about the active window (checked on their own).
class RunTrace {
public:
    // The memo's current text counts as already seen, so only text added later becomes steps. The
    // connection has the memo as its context, so Qt drops it when the memo is destroyed.
    RunTrace(TForm1& form, FakePlatform& fake, int waitMs) : m_form(form), m_fake(fake), m_waitMs(waitMs)
    {
        auto* memo = qobject_cast<QPlainTextEdit*>(form.MemoDebug.Widget());
        m_seenLog = memo->toPlainText();
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, memo] { OnLog(memo->toPlainText()); });
    }

    void OnCall(const QString& call)
    {
        // The caption is checked first, so a caption set before this call lands ahead of it in the
        // list.
        NoteCaption();
        // Only waits of exactly the fixture's length become "wait". Other lengths, such as the
        // Wait 10 of an activation, stay as the fake wrote them.
        if (call == u"Wait %1"_s.arg(m_waitMs))
            Add(u"wait"_s);
        else if (!call.startsWith(u"WindowAt"_s) && !call.startsWith(u"IsActiveWindow"_s))
            Add(call);
    }

    // The steps since the last call.
    QStringList Finish()
    {
        // A caption set after the last backend call, such as the final Start, is only seen here;
        // std::exchange hands over the lines and empties the list.
        NoteCaption();
        return std::exchange(m_lines, {});
    }

private:
    void OnLog(const QString& all)
    {
        // The pattern is two digits, a non-digit, and so on, ending in three digits. The separator
        // is left open because the log writes TimeSeparator() there.
        static const QRegularExpression stamp(u"^<\\d\\d\\D\\d\\d\\D\\d\\d\\D\\d\\d\\d>: "_s);
        NoteCaption();
        // Appended text keeps the seen text as its start. If the memo was replaced instead, all of
        // it counts as new.
        QString added = all.startsWith(m_seenLog) ? all.mid(m_seenLog.size()) : all;
        m_seenLog = all;
        // An appended line starts with the break that separates it from the previous one.
        if (added.startsWith(u'\n'))
            added.remove(0, 1);
        const QRegularExpressionMatch match = stamp.match(added);
        // A line without a stamp is kept with a marker, so it fails any expected list instead of
        // passing unnoticed.
        Add(match.hasMatch() ? added.mid(match.capturedLength()) : u"unstamped: "_s + added);
    }

    void NoteCaption()
    {
        const QString caption = m_form.Btn_Start.Caption();
        if (caption != m_caption) {
            Add(u'[' + caption + u']');
            m_caption = caption;
        }
        // The compact start button must read the same as Btn_Start. Each check that finds them
        // different adds a line, which makes the comparison of steps fail.
        if (m_form.Btn_StartMinimiert.Caption() != caption)
            Add(u"compact button reads "_s + m_form.Btn_StartMinimiert.Caption());
    }

    void Add(const QString& line) { m_lines.append(line); }

    TForm1& m_form;
    FakePlatform& m_fake;
    int m_waitMs;
    QString m_caption;
    QString m_seenLog;
    QStringList m_lines;
};

// The paste's key events as the fake records them.
const QString Keys = u"SendKeys Ctrl+ V+ V- Ctrl-"_s;

QStringList RowStart(const QString& number)
{
    // A row begins with the running caption and then a log line with its number; OnLog notes the
    // caption before the line, which fixes this order.
    return {u"[Läuft...]"_s, u"Fenster: "_s + number};
}

QStringList ClickSteps(int n, int x, int y)
{
    // n is the click cell's number, 1 to 5. Each click ends with one wait of the fixture's length.
    return {u"[Click %1...]"_s.arg(n), u"Click auf: X=%1 Y=%2"_s.arg(x).arg(y), u"Click %1 %2"_s.arg(x).arg(y),
            u"wait"_s};
}

QStringList PasteSteps(const QString& message)
{
    // The trace drops WindowAt and IsActiveWindow between the log line and SetText. Sleep 30 stays
    // as recorded, since only Wait calls become "wait".
    return {u"[Paste...]"_s, u"Eingefügte Nachricht: "_s + message, u"SetText "_s + message, u"Sleep 30"_s, u"ExpectPaste"_s, Keys, u"WaitForPaste"_s,
            u"wait"_s};
}

const QStringList RowEnd = {u"wait"_s};

// The summary of a run that reached `rows` rows, and the caption after it.
QStringList RunEnd(int rows, int fetched, const QString& how = u"beendet"_s)
{
    // A run that reached no row writes no summary; it only switches the caption back to Start.
    if (rows == 0)
        return {u"[Start]"_s};
    // The last count is derived: RunEnd(3, 1) reads "Zeilen: 3, Nachrichten abgeholt: 1, Zeilen
    // ohne Abruf: 2".
    return {u"Lauf %1. Zeilen: %2, Nachrichten abgeholt: %3, Zeilen ohne Abruf: %4"_s.arg(how).arg(rows).arg(fetched).arg(
                rows - fetched),
            u"[Start]"_s};
}

QStringList Stopped(int rows, int fetched)
{
    // A stopped run logs Abgebrochen first, then the summary with abgebrochen in place of beendet.
    return QStringList{u"Abgebrochen"_s} + RunEnd(rows, fetched, u"abgebrochen"_s);
}

// Tests press the form's start buttons against the recording fake and compare the trace with lists
// built by the helpers above.
class PlaybackTest : public FormFixture {
protected:
    // Two milliseconds keeps the fake's waits short and differs from the Wait 10 of an activation,
    // which the trace must not turn into "wait".
    static constexpr int WaitMs = 2;

    void SetUp() override
    {
        f = &CreateForm();
        f->EditSpinWartezeit.SetValue(WaitMs);
        // Tests check that a click puts the cursor back at this place.
        fake.cursor = {5, 6};
        trace = std::make_unique<RunTrace>(*f, fake, WaitMs);
        // Every backend call goes to the trace first and then to the test's hook, so the hook sees
        // its call already traced.
        fake.onCall = [this](const QString& call) {
            trace->OnCall(call);
            if (during)
                during(call);
        };
    }

    // Click cells left empty stay absent.
    void AddRow(const QString& number, const QString& message, const QStringList& clicks = {},
                const QString& aktiv = u"True"_s)
    {
        const Node node = f->TabelleFenster.Add();
        SetCellText(node, f->TabelleFensterNummer, number);
        // Clicks map in order onto Click1 to Click5, so a list of three touches only the first
        // three columns.
        const TreeListColumn* columns[] = {&f->TabelleFensterClick1, &f->TabelleFensterClick2,
                                           &f->TabelleFensterClick3, &f->TabelleFensterClick4,
                                           &f->TabelleFensterClick5};
        for (qsizetype i = 0; i < clicks.size(); ++i)
            if (!clicks[i].isEmpty())
                SetCellText(node, *columns[i], clicks[i]);
        SetCellText(node, f->TabelleFensterNachricht, message);
        SetCellText(node, f->TabelleFensterAktiv, aktiv);
    }

    // Presses "Start" as the user does; the trace of what followed.
    QStringList Run(Button& button)
    {
        // Setting both captions to Bereit and finishing the trace makes Bereit the traced caption.
        // The run's first caption then shows as a change, and a run that fails before any caption
        // leaves Bereit, as the error cases expect.
        f->Btn_Start.SetCaption(u"Bereit"_s);
        f->Btn_StartMinimiert.SetCaption(u"Bereit"_s);
        // Clearing the fake's calls leaves only this run's calls for tests that inspect them.
        fake.calls.clear();
        trace->Finish();
        button.Click();
        return trace->Finish();
    }
    QStringList Run() { return Run(f->Btn_Start); }

    TForm1* f = nullptr;
    std::unique_ptr<RunTrace> trace;
    // Runs after each backend call of the run.
    std::function<void(const QString&)> during;
};

TEST_F(PlaybackTest, EmptyTableOrNoEnabledRowOnlySetsTheCaptions)
{
    EXPECT_EQ(Run(), RunEnd(0, 0));
    // False, 0 and FALSE all count as off, so these rows are skipped without backend calls, log
    // lines or a summary.
    AddRow(u"1"_s, u"m"_s, {u"X:1Y:2"_s}, u"False"_s);
    AddRow(u"2"_s, u"m"_s, {u"X:1Y:2"_s}, u"0"_s);
    AddRow(u"3"_s, u"m"_s, {u"X:1Y:2"_s}, u"FALSE"_s);
    EXPECT_EQ(Run(), RunEnd(0, 0));
    EXPECT_TRUE(fake.calls.isEmpty()) << fake.calls.join(u'\n').toStdString();
    EXPECT_EQ(f->MemoDebug.Text(), QString());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, FullRowRunsClicksAroundThePasteAndWaitsAfterEveryStep)
{
    // Clicks 1 and 2 come before the paste and clicks 3 to 5 after it. A negative coordinate such
    // as -1280 is passed through unchanged.
    AddRow(u"7"_s, u"Hallo"_s, {u"X:10Y:20"_s, u"X:11Y:21"_s, u"X:12Y:22"_s, u"X:-1280Y:-5"_s, u"X:14Y:24"_s});
    EXPECT_EQ(Run(), RowStart(u"7"_s) + ClickSteps(1, 10, 20) + ClickSteps(2, 11, 21) + PasteSteps(u"Hallo"_s) +
                         ClickSteps(3, 12, 22) + ClickSteps(4, -1280, -5) + ClickSteps(5, 14, 24) + RowEnd + RunEnd(1, 1));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, EmptyCellsArePassedOverWithoutCaptionLogOrWait)
{
    AddRow(u"1"_s, u"nur Paste"_s);
    // Row 2 has only click 4, so its paste comes first. Row 3 has neither number nor message, yet
    // still pastes the empty text after its click 2.
    AddRow(u"2"_s, u"vor Click 4"_s, {{}, {}, {}, u"X:4Y:4"_s});
    AddRow({}, {}, {{}, u"X:2Y:2"_s});
    EXPECT_EQ(Run(), RowStart(u"1"_s) + PasteSteps(u"nur Paste"_s) + RowEnd +
                         RowStart(u"2"_s) + PasteSteps(u"vor Click 4"_s) + ClickSteps(4, 4, 4) + RowEnd +
                         RowStart({}) + ClickSteps(2, 2, 2) + PasteSteps({}) + RowEnd + RunEnd(3, 3));
    // The empty message still replaces what the clipboard held.
    EXPECT_EQ(fake.clipboardText, QString());
}

// A paste no application fetched by the end of the wait after it is named;
// a row whose keys could not go out has no fetch either.
TEST_F(PlaybackTest, RowsWhoseMessageNobodyFetchedAreNamedAndCountedInTheSummary)
{
    AddRow(u"1"_s, u"a"_s);
    AddRow(u"2"_s, u"b"_s);
    AddRow(u"3"_s, u"c"_s, {u"X:3Y:3"_s});
    // A nonzero window under the clicks gives each paste a target whose activation is checked.
    fake.windowAt = 9;
    // Row 2's paste is left unfetched from its SetText on. Row 3's click makes the activation
    // fail, so row 3 pastes nothing.
    during = [this](const QString& call) {
        if (call == u"SetText b"_s)
            fake.pasteFetched = false;
        if (call == u"Click 3 3"_s)
            fake.activeAfter = -1;
    };
    const QStringList notActivated = {u"[Paste...]"_s, u"Fenster 3: nicht aktiviert, nichts eingefügt"_s, u"wait"_s};
    QStringList steps = Run();
    // The activation's attempts are checked on their own.
    steps.removeIf([](const QString& step) { return step == u"SetForegroundWindow"_s || step == u"Wait 10"_s; });
    // Only row 1 counts as fetched, so RunEnd(3, 1) reports two rows without a fetch.
    EXPECT_EQ(steps, RowStart(u"1"_s) + PasteSteps(u"a"_s) + RowEnd + RowStart(u"2"_s) + PasteSteps(u"b"_s) +
                         QStringList{u"Fenster 2: Nachricht von keiner Anwendung abgeholt"_s} + RowEnd + RowStart(u"3"_s) +
                         ClickSteps(1, 3, 3) + notActivated + RowEnd + RunEnd(3, 1));
}

TEST_F(PlaybackTest, ClickIsOneOperationWithTheCursorBackAndThePasteFourKeysInOrder)
{
    AddRow(u"1"_s, u"Grüße 😀"_s, {u"X:-10Y:20"_s});
    Run();
    // The full call list is the click, its wait, the target lookup at the click's place, the
    // paste's calls, and then the paste's wait and the row's end wait, both 2 milliseconds.
    const QStringList expected = {u"Click -10 20"_s, u"Wait 2"_s, u"WindowAt -10 20"_s, u"SetText Grüße 😀"_s,
                                  u"Sleep 30"_s, u"ExpectPaste"_s, Keys, u"WaitForPaste"_s, u"Wait 2"_s, u"Wait 2"_s};
    EXPECT_EQ(fake.calls, expected);
    // The click returns the cursor to where SetUp put it.
    EXPECT_EQ(fake.cursor, (Point{5, 6}));
    EXPECT_EQ(fake.clipboardText, u"Grüße 😀"_s);
}

// Before the keys the window under the row's last click must be the active
// one: a click through Xwayland leaves the compositor's focus where it was.
TEST_F(PlaybackTest, KeysGoOutOnlyOnceTheWindowUnderTheLastClickIsActive)
{
    struct Case {
        const char* name;
        WId windowAt;
        int activeAfter;
        QStringList calls; // after the first click, without the sleeps
    };
    const QStringList paste = {u"SetText eins"_s, u"Sleep 30"_s, u"ExpectPaste"_s, Keys, u"WaitForPaste"_s};
    const QStringList click3 = {u"Click 30 40"_s};
    // A refusal checks once before asking and then keeps checking, 1 + 1000 / 10 = 101
    // IsActiveWindow calls in all.
    const QStringList refusedPolls(1 + 1000 / 10, u"IsActiveWindow 7"_s);
    const Case cases[] = {
        {"no window the window manager could activate", 0, 0, QStringList{u"WindowAt 10 20"_s} + paste + click3},
        {"active already, as a click on X11 makes it", 7, 0,
         QStringList{u"WindowAt 10 20"_s, u"IsActiveWindow 7"_s} + paste + click3},
        {"activated on request", 7, 3,
         QStringList{u"WindowAt 10 20"_s, u"IsActiveWindow 7"_s, u"SetForegroundWindow"_s, u"IsActiveWindow 7"_s,
                     u"IsActiveWindow 7"_s, u"IsActiveWindow 7"_s} +
             paste + click3},
        {"refused", 7, -1,
         QStringList{u"WindowAt 10 20"_s, u"IsActiveWindow 7"_s, u"SetForegroundWindow"_s} + refusedPolls + click3},
    };
    AddRow(u"1"_s, u"eins"_s, {u"X:10Y:20"_s, {}, u"X:30Y:40"_s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.windowAt = c.windowAt;
        fake.activeAfter = c.activeAfter;
        f->MemoDebug.Clear();
        // fake.ticks is the fake clock, moved only by waits. The unsigned difference gives this
        // run's time even if the counter wraps.
        const std::uint32_t before = fake.ticks;
        Run();
        const std::uint32_t waited = fake.ticks - before;
        // mid(1) drops the first click, and the filter keeps every call that is not exactly Wait
        // followed by digits.
        EXPECT_EQ(fake.calls.mid(1).filter(QRegularExpression(u"^(?!Wait \\d+$)"_s)), c.calls);
        const bool refused = c.activeAfter < 0;
        const QString logged = refused ? u"Fenster 1: nicht aktiviert, nichts eingefügt"_s
                                       : u"Eingefügte Nachricht: eins"_s;
        EXPECT_TRUE(f->MemoDebug.Text().contains(logged)) << f->MemoDebug.Text().toStdString();
        // The row's own waits are short; a refusal takes the whole second.
        EXPECT_EQ(waited >= 1000, refused) << waited;
        EXPECT_LT(waited, 1100u);
        EXPECT_EQ(f->Btn_Start.Caption(), u"Start"_s);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, TargetIsUnderTheLastClickOfTheRunBeforeThePaste)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s, u"X:2Y:2"_s, u"X:3Y:3"_s});
    AddRow(u"2"_s, u"b"_s);
    AddRow(u"3"_s, u"c"_s, {{}, u"X:4Y:4"_s});
    Run();
    // The target of each paste is the last click made before it in the whole run. Row 1 pastes
    // after its click 2, row 2 has no click and uses row 1's click 3, and row 3 uses its own click
    // 2.
    EXPECT_EQ(fake.calls.filter(u"WindowAt"_s), (QStringList{u"WindowAt 2 2"_s, u"WindowAt 3 3"_s, u"WindowAt 4 4"_s}));
}

TEST_F(PlaybackTest, BothStartButtonsRunAndTheLogIsAppendedWithTimeStamps)
{
    f->MemoDebug.SetText(u"Notiz"_s);
    AddRow(u"1"_s, u"a"_s);
    // The compact button runs first, then the main one. The memo must end with two identical
    // blocks after Notiz.
    Run(f->Btn_StartMinimiert);
    Run(f->Btn_Start);
    const QChar sep = TimeSeparator();
    // The separator is escaped because TimeSeparator() may be a character with a special meaning
    // in a pattern.
    const QString stamp = u"<\\d\\d%1\\d\\d%1\\d\\d%1\\d\\d\\d>: "_s.arg(QRegularExpression::escape(sep));
    // Lines in the memo's text are separated by \r\n, and the block in parentheses must occur
    // exactly twice, up to the end.
    const QRegularExpression log(u"^Notiz(\r\n"_s + stamp + u"Fenster: 1\r\n"_s + stamp +
                                 u"Eingefügte Nachricht: a\r\n"_s + stamp +
                                 u"Lauf beendet\\. Zeilen: 1, Nachrichten abgeholt: 1, Zeilen ohne Abruf: 0){2}$"_s);
    EXPECT_TRUE(log.match(f->MemoDebug.Text()).hasMatch()) << f->MemoDebug.Text().toStdString();
    EXPECT_EQ(f->Btn_Start.Caption(), u"Start"_s);
    EXPECT_EQ(f->Btn_StartMinimiert.Caption(), u"Start"_s);
}

TEST_F(PlaybackTest, LogLineIsTimeOfDayThenTextAndNothingWhenSwitchedOff)
{
    const QTime before = QTime::currentTime();
    // With logging switched off, the memo stays empty.
    LogLine(f->MemoDebug, u"x"_s, false);
    EXPECT_EQ(f->MemoDebug.Text(), QString());
    LogLine(f->MemoDebug, u"Fenster: 3"_s, true);
    const QTime after = QTime::currentTime();
    const QString line = f->MemoDebug.Text();
    ASSERT_TRUE(line.startsWith(u'<') && line.endsWith(u">: Fenster: 3"_s)) << line.toStdString();
    // The stamp's HH, mm, ss and zzz with three separators take 2 + 1 + 2 + 1 + 2 + 1 + 3 = 12
    // characters after the opening <.
    QString stamp = line.mid(1, 12);
    // Each separator becomes a colon, so the fixed format below can parse it.
    stamp.replace(TimeSeparator(), u':');
    const QTime logged = QTime::fromString(stamp, u"HH:mm:ss:zzz"_s);
    ASSERT_TRUE(logged.isValid()) << line.toStdString();
    // Taken between the two readings (a run past midnight wraps).
    if (before <= after) {
        EXPECT_TRUE(before <= logged && logged <= after) << line.toStdString();
    }
}

TEST_F(PlaybackTest, PriceIsDrawnForEveryRowAndFilledInOnlyWhereTheMessageAsksForIt)
{
    f->EditSpin_Von.SetValue(-250);
    f->EditSpin_Bis.SetValue(-150);
    // From -250 up to below -150 the only multiple of 100 is -200. Every %P becomes -200, the same
    // value twice within one message; %p is left alone, %%P keeps its first %, and %PP keeps its
    // trailing P.
    AddRow(u"1"_s, u"%P und %P, %p, %%P, %PP"_s);
    AddRow(u"2"_s, u"ohne Preis"_s);
    EXPECT_EQ(Run(), RowStart(u"1"_s) + PasteSteps(u"-200 und -200, %p, %-200, -200P"_s) + RowEnd + RowStart(u"2"_s) +
                         PasteSteps(u"ohne Preis"_s) + RowEnd + RunEnd(2, 2));
    // The cell keeps its placeholder.
    EXPECT_EQ(GetCellText(f->TabelleFenster.Items(0), f->TabelleFensterNachricht), u"%P und %P, %p, %%P, %PP"_s);
}

TEST_F(PlaybackTest, NegativeOrZeroWaitTimeWaitsNotAtAllAndDispatchesNothing)
{
    for (const int waitMs : {0, -5}) {
        SCOPED_TRACE(waitMs);
        // Zero and negative wait times both mean no wait at all.
        f->EditSpinWartezeit.SetValue(waitMs);
        f->TabelleFenster.Clear();
        AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s, {}, u"X:3Y:3"_s});
        bool dispatched = false;
        // The handler is queued before the run. With no waits, nothing in the run lets it execute.
        QMetaObject::invokeMethod(qApp, [&] { dispatched = true; }, Qt::QueuedConnection);
        bool dispatchedDuringRun = true;
        // dispatchedDuringRun ends as the value seen at the run's last backend call.
        during = [&](const QString&) { dispatchedDuringRun = dispatched; };
        Run();
        EXPECT_FALSE(dispatchedDuringRun);
        // Only the paste's fixed Sleep 30 remains.
        EXPECT_EQ(fake.calls.filter(u"Sleep"_s), QStringList{u"Sleep 30"_s});
        QCoreApplication::processEvents();
        EXPECT_TRUE(dispatched);
    }
}

TEST_F(PlaybackTest, WaitTimeChangedDuringARunAppliesFromTheNextWait)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s});
    during = [this](const QString& call) {
        // The hook changes the wait time during the first wait, which already began with 2.
        if (call.startsWith(u"Wait "_s))
            f->EditSpinWartezeit.SetValue(3);
    };
    Run();
    // Click wait 2, paste wait 3, end of row 3.
    EXPECT_EQ(fake.calls.mid(1).join(u','), u"Wait 2,WindowAt 1 1,SetText a,Sleep 30,ExpectPaste,"_s + Keys +
                                                 u",WaitForPaste,Wait 3,Wait 3"_s);
}

TEST_F(PlaybackTest, PriceRangeChangedDuringARunAppliesFromTheNextRow)
{
    AddRow(u"1"_s, u"%P"_s);
    AddRow(u"2"_s, u"%P"_s);
    during = [this](const QString& call) {
        // Clicking cxButton8 during row 1's SetText changes the range after row 1 has drawn its
        // price of 100.
        if (call.startsWith(u"SetText"_s))
            f->cxButton8.Click();
    };
    Run();
    const QStringList pasted = fake.calls.filter(u"SetText"_s);
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted[0], u"SetText 100"_s);
    // mid(8) skips "SetText" and its space. The second price must be a multiple of 100 from 9000
    // up to below 10000.
    const int second = pasted[1].mid(8).toInt();
    EXPECT_TRUE(second >= 9000 && second < 10000 && second % 100 == 0) << pasted[1].toStdString();
}

TEST_F(PlaybackTest, ErrorEndsTheRunWhereItOccursAndLeavesTheCaption)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString error;
        QString caption;
        QStringList steps;
    };
    // These are the steps reached before each error: row 1's start and click, then, for the
    // clipboard and key cases, its paste up to SetText.
    const QStringList clicked = RowStart(u"1"_s) + ClickSteps(1, 1, 1);
    const QStringList pasting = clicked + QStringList{u"[Paste...]"_s, u"Eingefügte Nachricht: m"_s, u"SetText m"_s};
    // An unreadable Aktiv fails before the first caption, so nothing is traced and Bereit stays.
    // The price range 1010 to 1090 fails after the running caption but before row 1's log line.
    const Case cases[] = {
        {"Aktiv is no truth value",
         [this] { SetCellText(f->TabelleFenster.Items(0), f->TabelleFensterAktiv, u"vielleicht"_s); },
         u"''vielleicht'' ist kein gültiger Boolescher Wert."_s, u"Bereit"_s, {}},
        {"clipboard busy",
         [this] { fake.clipboardFailure = [] { throw EClipboardError::CannotOpen(u"belegt"_s); }; },
         u"Zwischenablage kann nicht geöffnet werden: belegt."_s, u"Paste..."_s, pasting},
        {"clipboard out of memory", [this] { fake.clipboardFailure = [] { throw EClipboardError::OutOfResources(); }; },
         u"Systemressourcen erschöpft."_s, u"Paste..."_s, pasting},
        {"keys refused, no error code", [this] { fake.keysAccepted = 0; },
         u"Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen."_s, u"Paste..."_s,
         pasting + QStringList{u"Sleep 30"_s, u"ExpectPaste"_s, Keys}},
        {"keys refused with an error code",
         [this] {
             fake.keysAccepted = 0;
             fake.lastError = 5;
         },
         u"Systemfehler.  Code: 5.\r\nFehler 5."_s, u"Paste..."_s, pasting + QStringList{u"Sleep 30"_s, u"ExpectPaste"_s, Keys}},
        {"price range without a multiple of 100",
         [this] {
             f->EditSpin_Von.SetValue(1010);
             f->EditSpin_Bis.SetValue(1090);
         },
         u"Im Preisbereich von 1010 bis unter 1090 liegt kein Vielfaches von 100."_s, u"Läuft..."_s,
         {u"[Läuft...]"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two rows, a working clipboard, all four keys accepted, no
        // error code and the range 100 to 100, so only its arrange differs.
        f->TabelleFenster.Clear();
        AddRow(u"1"_s, u"m"_s, {u"X:1Y:1"_s});
        AddRow(u"2"_s, u"nie"_s, {u"X:2Y:2"_s});
        fake.clipboardFailure = {};
        fake.keysAccepted = 4;
        fake.lastError = 0;
        f->EditSpin_Von.SetValue(100);
        f->EditSpin_Bis.SetValue(100);
        errors.clear();
        c.arrange();
        EXPECT_EQ(Run(), c.steps);
        // Each error is reported exactly once, and both captions stay where the run stopped; row 2
        // is never reached.
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_EQ(f->Btn_Start.Caption(), c.caption);
        EXPECT_EQ(f->Btn_StartMinimiert.Caption(), c.caption);
    }
}

TEST_F(PlaybackTest, KeysInsertedOnlyInPartCountAsSent)
{
    AddRow(u"1"_s, u"m"_s);
    // Any nonzero number of accepted keys counts as sent: there is no error, and the row counts as
    // fetched in the summary.
    for (const unsigned accepted : {1u, 2u, 3u}) {
        fake.keysAccepted = accepted;
        EXPECT_EQ(Run(), RowStart(u"1"_s) + PasteSteps(u"m"_s) + RowEnd + RunEnd(1, 1));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, MalformedClickTwoInTheThirdEnabledRowStopsTheRunAfterItsCaption)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s, u"X:2Y:2"_s});
    // The disabled row is skipped and not counted, which makes row 3 the third enabled row.
    AddRow(u"aus"_s, u"x"_s, {u"X:9Y:9"_s}, u"False"_s);
    AddRow(u"2"_s, u"b"_s, {{}, {}, u"X:3Y:3"_s});
    AddRow(u"3"_s, u"c"_s, {u"X:4Y:4"_s, u"X:12Y:abc"_s, u"X:5Y:5"_s});
    AddRow(u"4"_s, u"d"_s, {u"X:6Y:6"_s});
    EXPECT_EQ(Run(), RowStart(u"1"_s) + ClickSteps(1, 1, 1) + ClickSteps(2, 2, 2) + PasteSteps(u"a"_s) + RowEnd +
                         RowStart(u"2"_s) + PasteSteps(u"b"_s) + ClickSteps(3, 3, 3) + RowEnd +
                         RowStart(u"3"_s) + ClickSteps(1, 4, 4) + QStringList{u"[Click 2...]"_s});
    EXPECT_EQ(errors, (QStringList{u"''abc'' ist kein gültiger Integer-Wert."_s}));
    EXPECT_EQ(f->Btn_StartMinimiert.Caption(), u"Click 2..."_s);

    // Nothing is left over: the next run starts again from the first row.
    SetCellText(f->TabelleFenster.Items(3), f->TabelleFensterClick2, u"X:7Y:7"_s);
    errors.clear();
    EXPECT_EQ(Run().mid(0, 2), RowStart(u"1"_s));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, RowsDeletedDuringARunShiftLaterIndicesAndTheEndStopsTheRun)
{
    for (const QString& number : {u"1"_s, u"2"_s, u"3"_s})
        AddRow(number, number, {u"X:1Y:" + number});
    during = [this](const QString& call) {
        // The deletion happens at the first wait, the one after row 1's click, and only while
        // three rows remain.
        if (call.startsWith(u"Wait "_s) && f->TabelleFenster.Count() == 3)
            f->TabelleFenster.Items(0)->Delete();
    };
    // Row 1's later cells are read from what now stands at index 0 (row 2,
    // whose clicks 3 to 5 are empty); index 1 is row 3; index 2 is gone.
    EXPECT_EQ(Run(), RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"1"_s) + RowEnd + RowStart(u"3"_s) +
                         ClickSteps(1, 1, 3) + PasteSteps(u"3"_s) + RowEnd);
    // The run still visits index 2 after the two shifted rows and ends there with this error. It
    // writes no summary and keeps the caption of its last step.
    EXPECT_EQ(errors, (QStringList{u"Index 2 out of bounds."_s}));
    EXPECT_EQ(f->Btn_Start.Caption(), u"Paste..."_s);
}

TEST_F(PlaybackTest, StartPressedDuringAWaitRunsACompletePassFirst)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s});
    AddRow(u"2"_s, u"b"_s, {u"X:2Y:2"_s});
    const QStringList pass = Run();
    ASSERT_EQ(pass, RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"a"_s) + RowEnd + RowStart(u"2"_s) +
                        ClickSteps(1, 2, 2) + PasteSteps(u"b"_s) + RowEnd + RunEnd(2, 2));

    // Pressed during the wait after row 1's paste: the wait handles it, and
    // the whole second pass runs inside.
    bool pressed = false;
    during = [&](const QString& call) {
        // Only a Wait right after a WaitForPaste presses Start, which is row 1's paste wait.
        // pressed keeps the nested pass's own paste wait from pressing again, and the size check
        // guards the index.
        if (!pressed && call.startsWith(u"Wait "_s) && fake.calls.size() > 1 &&
            fake.calls[fake.calls.size() - 2] == u"WaitForPaste"_s) {
            pressed = true;
            // The click is queued, so it runs when the wait handles events, inside the first run's
            // wait.
            QMetaObject::invokeMethod(qApp, [this] { f->Btn_StartMinimiert.Click(); }, Qt::QueuedConnection);
        }
    };
    const QStringList nested = Run();
    const QStringList beforePress = RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"a"_s);
    // The first run resumes: its wait has passed meanwhile, the wait at the
    // row's end follows, and its next step replaces "Start".
    const QStringList afterPass = RowEnd + RowStart(u"2"_s) + ClickSteps(1, 2, 2) + PasteSteps(u"b"_s) + RowEnd + RunEnd(2, 2);
    EXPECT_EQ(nested, beforePress + pass + afterPass);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PlaybackTest, ErrorOfTheNestedRunIsShownAndTheFirstRunGoesOn)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s, {}, u"X:3Y:3"_s});
    bool pressed = false;
    during = [&](const QString& call) {
        // At the first paste, click 1 is made unreadable and Start is queued. The nested run fails
        // on click 1 at once, and the first run goes on with click 3.
        if (!pressed && call.startsWith(u"SetText"_s)) {
            pressed = true;
            // Click 1 is behind the first run, not behind the second.
            SetCellText(f->TabelleFenster.Items(0), f->TabelleFensterClick1, u"X:zY:1"_s);
            QMetaObject::invokeMethod(qApp, [this] { f->Btn_Start.Click(); }, Qt::QueuedConnection);
        }
    };
    // The nested run traces only its start before the error. The first run then completes and
    // counts its one fetched row.
    EXPECT_EQ(Run(), RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"a"_s) + RowStart(u"1"_s) +
                         ClickSteps(3, 3, 3) + RowEnd + RunEnd(1, 1));
    EXPECT_EQ(errors, (QStringList{u"''z'' ist kein gültiger Integer-Wert."_s}));
}

TEST_F(PlaybackTest, RangeWithoutPriceStopsTheRunAtTheRowThatDrawsFromIt)
{
    AddRow(u"1"_s, u"%P"_s);
    AddRow(u"2"_s, u"%P"_s);
    during = [this](const QString& call) {
        if (call.startsWith(u"SetText"_s)) {
            // The compact spin boxes change the range used from row 2 on, and 150 to 150 holds no
            // multiple of 100.
            f->EditSpinBisMinimiert.SetValue(150);
            f->EditSpinVonMinimiert.SetValue(150);
        }
    };
    // Row 2 stops after its running caption, before its log line.
    EXPECT_EQ(Run(), RowStart(u"1"_s) + PasteSteps(u"100"_s) + RowEnd + QStringList{u"[Läuft...]"_s});
    EXPECT_EQ(errors, (QStringList{u"Im Preisbereich von 150 bis 150 liegt kein Vielfaches von 100."_s}));
}

} // namespace

TEST_F(PlaybackTest, TheUsersStopEndsTheRunBeforeItsNextStepAndLeavesLaterRowsUntouched)
{
    struct Case {
        const char* name;
        // The backend call during which the user stops the run.
        QString at;
        QStringList steps;
    };
    // A click's caption, log line and call, without its wait.
    const QStringList clickWithoutWait = ClickSteps(1, 1, 1).mid(0, 3);
    const Case cases[] = {
        {"in the wait after a click", u"Wait 2"_s, RowStart(u"1"_s) + ClickSteps(1, 1, 1) + Stopped(1, 0)},
        {"during a click: the click ends, its wait does not begin", u"Click 1 1"_s,
         RowStart(u"1"_s) + clickWithoutWait + Stopped(1, 0)},
        {"while the clipboard settles: no Ctrl+V", u"Sleep 30"_s,
         RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"a"_s).mid(0, 4) + Stopped(1, 0)},
        {"in the wait after the paste: the fetch so far counts", u"WaitForPaste"_s,
         RowStart(u"1"_s) + ClickSteps(1, 1, 1) + PasteSteps(u"a"_s).mid(0, 7) + Stopped(1, 1)},
    };
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s});
    AddRow(u"2"_s, u"b"_s, {u"X:2Y:2"_s});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fake.armed must be true at every backend call of the run. c.at picks the call during
        // which the stop arrives.
        during = [&](const QString& call) {
            EXPECT_TRUE(fake.armed);
            if (call == c.at)
                fake.stopped = true;
        };
        // No step follows the stop, and row 2 is never started. Only the stop in the paste's wait
        // counts a fetch.
        EXPECT_EQ(Run(), c.steps);
        // fake.armed is cleared again when the run ends, and armedFailSafe is true.
        EXPECT_FALSE(fake.armed);
        EXPECT_TRUE(fake.armedFailSafe);
        EXPECT_EQ(f->Btn_StartMinimiert.Caption(), u"Start"_s);
    }
    EXPECT_TRUE(errors.isEmpty());

    // The next run starts afresh.
    during = {};
    EXPECT_EQ(Run().mid(0, 2), RowStart(u"1"_s));
}

TEST_F(PlaybackTest, AStopInsideANestedRunEndsBothAndAnErrorStillReleasesTheKeys)
{
    AddRow(u"1"_s, u"a"_s, {u"X:1Y:1"_s});
    AddRow(u"2"_s, u"b"_s, {u"X:2Y:2"_s});
    int waits = 0;
    // The first wait queues a press of the compact Start button, which starts a nested run inside
    // that wait. The second wait is the nested run's click wait, where the stop arrives.
    during = [&](const QString& call) {
        if (!call.startsWith(u"Wait "_s))
            return;
        if (++waits == 1)
            QMetaObject::invokeMethod(qApp, [this] { f->Btn_StartMinimiert.Click(); }, Qt::QueuedConnection);
        // The nested run's first wait.
        if (waits == 2)
            fake.stopped = true;
    };
    // The nested run logs its full stop. The outer run logs Abgebrochen and its summary but no
    // [Start], since the caption already reads Start.
    EXPECT_EQ(Run(), RowStart(u"1"_s) + ClickSteps(1, 1, 1) + RowStart(u"1"_s) + ClickSteps(1, 1, 1) +
                         Stopped(1, 0) + Stopped(1, 0).mid(0, 2));
    EXPECT_FALSE(fake.armed);

    // An error ends the run with the keys released as well.
    during = {};
    // The unreadable click 1 ends the next run with an error.
    SetCellText(f->TabelleFenster.Items(0), f->TabelleFensterClick1, u"X:zY:1"_s);
    Run();
    EXPECT_EQ(errors, (QStringList{u"''z'' ist kein gültiger Integer-Wert."_s}));
    EXPECT_FALSE(fake.armed);
}
