// Recording where the pointer cannot be read over other windows: the
// see-through layer over the screens reports it, a click on the layer keeps
// the place, Escape and "Aufnahme Stop" cancel.
#include "RecordingFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Looks among the top-level widgets for the visible one named "PointerOverlay" and returns null
// when there is none. The tests use the null result to check that the layer has gone with the
// recording.
QWidget* Overlay()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == u"PointerOverlay"_s && window->isVisible())
            return window;
    return nullptr;
}

// Delivers a synthetic mouse event directly to the shown layer, giving the global point and the
// same point mapped into the layer. ASSERT_NE inside this void helper returns only from the
// helper, not from the calling test.
void SendMouse(QEvent::Type type, QPoint at)
{
    QWidget* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // A move carries no button; a press or release carries the left button, both as the changed
    // button and as the held buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, overlay->mapFromGlobal(QPointF(at)), QPointF(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay, &event);
}

class RecordingOverlayTest : public RecordingFixture {
protected:
    // The handler set here replaces the fixture's handler as a whole. The fixture's cycle
    // counting, cursor path and foregroundTicks therefore do not run in these tests. With the
    // position unreadable, the recording has to go through the layer.
    RecordingOverlayTest()
    {
        fake.positionReadable = false;
        // Each rest of the loop runs the next user action in its pump.
        fake.onCall = [this](const QString& call) {
            // startsWith rather than equality, so calls that carry text after the name are counted
            // too.
            if (call.startsWith(u"SetForegroundWindow"_s))
                foregrounds++;
            if (!call.startsWith(u"WaitForMove"_s))
                return;
            // The actions are consumed one per WaitForMove, in order, and each runs as a queued
            // event in the pump that follows that wait.
            if (m_next < actions.size())
                Post(actions[m_next]);
            // A recording the actions did not end is stopped, not waited for.
            else if (m_next == actions.size() + 100) {
                ADD_FAILURE() << "the recording does not end";
                Post([this] { form->Btn_StopAufnahme.Click(); });
            }
            ++m_next;
        };
    }

    std::vector<std::function<void()>> actions;
    int foregrounds = 0;
    // Both the index of the next action and the count of all waits seen.
    size_t m_next = 0;
};

TEST_F(RecordingOverlayTest, TheLayerShowsThePlaceAndItsEndingsKeepOrEmptyTheCell)
{
    const struct {
        const char* name;
        std::function<void(TForm1&)> end;
        QString cell;
        int foregrounds;
    } endings[] = {
        {"click on the layer keeps its place", [](TForm1&) { SendMouse(QEvent::MouseButtonPress, {333, 222}); },
         u"X:333Y:222"_s, 3},
        {"Escape cancels",
         [](TForm1&) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(Overlay(), &key);
         },
         u""_s, 1},
        {"the stop button cancels", [](TForm1& f) { f.Btn_StopAufnahme.Click(); }, u""_s, 1},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        TForm1& f = Create();
        const Node row = AddRow({{&f.TabelleFensterClick1, u"X:1Y:1"_s}});
        Focus(row, &f.TabelleFensterClick1);
        // The fixture object is shared by all three endings, so the wait count and the foreground
        // count start from zero for each one.
        foregrounds = 0;
        m_next = 0;
        QStringList shown;
        // First wait: the pointer moves to 40,50 over the layer. Second wait: the shown position
        // is read and the ending is applied.
        actions = {
            [&] { SendMouse(QEvent::MouseMove, {40, 50}); },
            [&] {
                shown << Cell(0, f.TabelleFensterClick1) << f.EditTextAufnahmePosition.Text();
                // The recording panel stays free for its stop button.
                const QRegion free = QRegion(Overlay()->rect()).subtracted(Overlay()->mask());
                EXPECT_TRUE(free.contains(QPoint(f.Left() + 5, f.Top() + 5)));
                EXPECT_FALSE(free.contains(QPoint(f.Left() + f.Width() + 5, f.Top())));
                ending.end(f);
            },
        };
        // The click returns only once the recording has ended, because the actions run inside its
        // own waits.
        f.Btn_Aufnehmen.Click();

        // Whatever the ending, the cell and the position field both showed X:40Y:50 while the
        // recording ran.
        EXPECT_EQ(shown, (QStringList{u"X:40Y:50"_s, u"X:40Y:50"_s}));
        EXPECT_EQ(Cell(0, f.TabelleFensterClick1), ending.cell);
        EXPECT_EQ(foregrounds, ending.foregrounds);
        EXPECT_FALSE(f.AufnahmeLaeuft);
        EXPECT_TRUE(f.GB_Hauptfenster.Visible());
        EXPECT_EQ(Overlay(), nullptr) << "the layer goes with the recording";
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

TEST_F(RecordingOverlayTest, WhereThePointerCanBeReadNoLayerShows)
{
    // With a readable position the recording never builds the layer. The one action checks for it
    // and then stops.
    fake.positionReadable = true;
    TForm1& f = Create();
    Focus(AddRow({}), &f.TabelleFensterClick1);
    bool layer = true;
    actions = {[&] {
        layer = Overlay() != nullptr;
        f.Btn_StopAufnahme.Click();
    }};
    f.Btn_Aufnehmen.Click();
    EXPECT_FALSE(layer);
}

}
