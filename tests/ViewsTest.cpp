// The switch between the full and the compact view, and the stay-on-top
// style, on the recording fake backend.
#include "FormFixture.h"

#include "Tools/Tools.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fields are in the order FrameOf and SavedOf fill them; PrintTo makes gtest print a failing frame
// as width x height + left + top.
struct Frame {
    int height, width, top, left;
    friend bool operator==(const Frame&, const Frame&) = default;
    friend void PrintTo(const Frame& f, std::ostream* out)
    {
        *out << f.width << 'x' << f.height << '+' << f.left << '+' << f.top;
    }
};

Frame FrameOf(const TForm1& f)
{
    return {f.Height(), f.Width(), f.Top(), f.Left()};
}

// The frame the form keeps in its Fenster fields, for comparing with a FrameOf taken earlier.
Frame SavedOf(const TForm1& f)
{
    return {f.FensterHohe, f.Fensterbreite, f.FensterTop, f.FensterLeft};
}

void Place(TForm1& f, const Frame& frame)
{
    f.SetHeight(frame.height);
    f.SetWidth(frame.width);
    f.SetTop(frame.top);
    f.SetLeft(frame.left);
}

class ViewsTest : public FormFixture {
protected:
    // QStringList::filter matches substrings, so both "SetStayOnTop on" and "SetStayOnTop off" are
    // counted.
    qsizetype StayOnTopCalls() const
    {
        return fake.calls.filter(u"SetStayOnTop"_s).size();
    }
};

TEST_F(ViewsTest, MinimierenShowsOnlyTheCompactPanelAtItsSize)
{
    TForm1& f = CreateForm();
    // Taken before the click, so the saved frame must match the full view's size, not the compact
    // one.
    const Frame full = FrameOf(f);

    f.Btn_Minimieren.Click();

    EXPECT_TRUE(f.CheckMinimiert.Checked());
    EXPECT_EQ(SavedOf(f), full) << "saved before the window shrank";
    EXPECT_FALSE(f.GB_Hauptfenster.Visible());
    EXPECT_TRUE(f.GB_Minimiert.Visible());
    EXPECT_FALSE(f.GB_Aufnahme.Visible());
    EXPECT_TRUE(f.AutoSize());
    EXPECT_EQ(f.ClientWidth(), 140);
    EXPECT_EQ(f.ClientHeight(), 324);
    EXPECT_EQ(f.Top(), full.top) << "the top-left corner stays";
    EXPECT_EQ(f.Left(), full.left);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ViewsTest, TabWalksTheCompactPanelInItsKeyboardOrder)
{
    TForm1& f = CreateForm();
    f.Show();
    f.Btn_Minimieren.Click();
    // Without an active window the focus widget can be null and the walk below ends at once.
    QApplication::setActiveWindow(f.ClientWidget());
    f.Btn_StartMinimiert.Widget()->setFocus();
    QStringList order;
    // The walk stops early if focus is lost, giving a shorter list; the expected list ends with
    // the first button again, so the tab chain must wrap around.
    for (int i = 0; i < 14 && QApplication::focusWidget(); ++i) {
        order.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {
        u"Btn_StartMinimiert"_s, u"cxButton10"_s,  u"EditSpinVonMinimiert"_s, u"EditSpinBisMinimiert"_s,
        u"cxButton1"_s,          u"cxButton9"_s,   u"cxButton11"_s,           u"cxButton12"_s,
        u"cxButton13"_s,         u"cxButton14"_s,  u"cxButton15"_s,           u"cxButton16"_s,
        u"EditText_ProfilMinimiert"_s, u"Btn_StartMinimiert"_s,
    };
    EXPECT_EQ(order, expected);
}

TEST_F(ViewsTest, CompactTitleIsTheTypedProfileNameWhileTheCompactFieldKeepsTheSavedOne)
{
    // Runs once with a typed name and once with an empty one, on a fresh form each time; an empty
    // name must give an empty caption.
    for (const QString& typed : {u"Kunde Neu"_s, QString()}) {
        TForm1& f = CreateForm();
        f.EditText_ProfilMinimiert.SetText(u"Kunde Alt"_s);
        f.EditText_ProfilName.SetText(typed);

        f.Btn_Minimieren.Click();

        EXPECT_EQ(f.Caption(), typed);
        EXPECT_EQ(f.EditText_ProfilMinimiert.Text(), u"Kunde Alt"_s);
        // Going back to the full view must replace the profile caption with the fixed program
        // title.
        f.cxButton10.Click();
        EXPECT_EQ(f.Caption(), u"Orvanta V0.2"_s);
    }
}

// An empty optional means the user leaves that window alone; of compactMove only top and left are
// used, so its zero height and width do not matter.
struct ReturnCase {
    const char* name;
    // What the user does to the full window before "Minimieren" and to the
    // compact window before "Maximieren".
    std::optional<Frame> fullBefore;
    std::optional<Frame> compactMove;
};

class ReturnTest : public ViewsTest, public testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, MaximierenGivesBackTheFullViewAsItWas)
{
    const ReturnCase& c = GetParam();
    TForm1& f = CreateForm();
    if (c.fullBefore)
        Place(f, *c.fullBefore);
    // Read after Place, so the expectation is whatever frame the form actually took.
    const Frame full = FrameOf(f);

    f.Btn_Minimieren.Click();
    if (c.compactMove) {
        f.SetTop(c.compactMove->top);
        f.SetLeft(c.compactMove->left);
    }
    f.cxButton10.Click();

    // The whole former frame must come back even after the compact window was moved, so the return
    // uses the saved frame, not the current place.
    EXPECT_EQ(FrameOf(f), full);
    EXPECT_FALSE(f.CheckMinimiert.Checked());
    EXPECT_FALSE(f.AutoSize());
    EXPECT_TRUE(f.GB_Hauptfenster.Visible());
    EXPECT_FALSE(f.GB_Minimiert.Visible());
    EXPECT_FALSE(f.GB_Aufnahme.Visible());
    EXPECT_EQ(f.Caption(), u"Orvanta V0.2"_s);
    // With auto-size off the window can be sized again.
    f.SetHeight(full.height + 50);
    EXPECT_EQ(f.Height(), full.height + 50);
}

// The lambda turns each case's name into the test's suffix; "both" also covers a negative top.
INSTANTIATE_TEST_SUITE_P(Cases, ReturnTest,
                         testing::Values(ReturnCase{"untouched", {}, {}},
                                         ReturnCase{"compactMoved", {}, Frame{0, 0, 700, 20}},
                                         ReturnCase{"fullMovedAndSized", Frame{400, 700, 10, 20}, {}},
                                         ReturnCase{"both", Frame{300, 640, -30, 900}, Frame{0, 0, 5, 5}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewsTest, StayOnTopFollowsTheBoxThroughBothViews)
{
    TForm1& f = CreateForm();
    // Creating the form may already have recorded calls; they are left out of every count below.
    const qsizetype before = StayOnTopCalls();

    f.Check_ImmerImVordergrund.SetChecked(true);
    // Set twice on purpose: a box already ticked must not lead to a second call.
    f.Check_ImmerImVordergrund.SetChecked(true);
    EXPECT_EQ(fake.calls.filter(u"SetStayOnTop"_s).mid(before), QStringList{u"SetStayOnTop on"_s});

    f.Btn_Minimieren.Click();
    EXPECT_TRUE(f.StayOnTop());
    f.cxButton10.Click();
    EXPECT_TRUE(f.StayOnTop());
    // Two view switches later the count is still one above the start.
    EXPECT_EQ(StayOnTopCalls(), before + 1) << "switching views leaves the style alone";

    f.Check_ImmerImVordergrund.SetChecked(false);
    EXPECT_FALSE(f.StayOnTop());
    EXPECT_EQ(fake.calls.filter(u"SetStayOnTop"_s).mid(before),
              (QStringList{u"SetStayOnTop on"_s, u"SetStayOnTop off"_s}));
}

// Member pointers pick the start button that is clicked and the one of the other view whose
// caption is watched.
struct SwitchDuringRun {
    const char* name;
    Button TForm1::*start;
    Button TForm1::*other;
    bool startInCompactView;
};

class SwitchDuringRunTest : public ViewsTest, public testing::WithParamInterface<SwitchDuringRun> {};

// A switch runs nested in a wait of the run; the run goes on and shows its
// steps on the start button of the view now visible.
TEST_P(SwitchDuringRunTest, RunGoesOnAndShowsItsStepsOnBothStartButtons)
{
    const SwitchDuringRun& c = GetParam();
    TForm1& f = CreateForm();
    f.EditSpinWartezeit.SetValue(5);
    // One active row with two click positions, so the run makes exactly two "Click" calls on the
    // fake.
    const Node row = f.TabelleFenster.Add();
    SetCellBool(row, f.TabelleFensterAktiv, true);
    SetCellText(row, f.TabelleFensterClick1, u"X:10Y:20"_s);
    SetCellText(row, f.TabelleFensterClick3, u"X:30Y:40"_s);
    if (c.startInCompactView)
        f.Btn_Minimieren.Click();

    Button& shown = f.*(c.other);
    QStringList shownCaptions;
    // At each click the fake reports, the watched button's caption is recorded.
    fake.onCall = [&](const QString& call) {
        if (call.startsWith(u"Click "_s))
            shownCaptions.append(shown.Caption());
    };
    // Lands in the first wait's message pump, after "Click 1".
    QTimer::singleShot(0, [&] {
        if (c.startInCompactView)
            f.cxButton10.Click();
        else
            f.Btn_Minimieren.Click();
    });
    (f.*(c.start)).Click();

    EXPECT_EQ(f.GB_Minimiert.Visible(), !c.startInCompactView) << "the switch happened during the run";
    // Both captions come from the button hidden at the start, so "Click 1..." shows the step is
    // written on both buttons even before the switch.
    EXPECT_EQ(shownCaptions, (QStringList{u"Click 1..."_s, u"Click 3..."_s}));
    EXPECT_EQ(fake.calls.filter(u"Click "_s).size(), 2) << "the run went on after the switch";
    // Once the run ends, both start buttons are back to "Start", whichever view was visible.
    EXPECT_EQ(f.Btn_Start.Caption(), u"Start"_s);
    EXPECT_EQ(f.Btn_StartMinimiert.Caption(), u"Start"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Views, SwitchDuringRunTest,
                         testing::Values(SwitchDuringRun{"fromFullView", &TForm1::Btn_Start,
                                                         &TForm1::Btn_StartMinimiert, false},
                                         SwitchDuringRun{"fromCompactView", &TForm1::Btn_StartMinimiert,
                                                         &TForm1::Btn_Start, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
