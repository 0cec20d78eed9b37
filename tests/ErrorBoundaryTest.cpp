// The one boundary every event handler runs through: errors are shown and
// end only their own handler, also inside a pump; and a close that arrives
// while a handler pumps waits for the outermost handler to return.
#include "Application.h"
#include "Errors.h"
#include "FakePlatform.h"
#include "Form.h"
#include "FormFixture.h"
#include "Tools/Tools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Both buttons sit on the same form, so one handler can click the other and nest; errors collects
// every shown text and steps records how far each handler got.
class ErrorBoundaryTest : public ::testing::Test {
protected:
    ErrorBoundaryTest() { app.ShowError = [this](const QString& text) { errors.append(text); }; }

    // Pumps until the condition holds, at most a few thousand rounds.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // The round limit makes a condition that never holds end the wait with false instead of
        // hanging; the result is checked once more after the last round.
        for (int i = 0; i < 5000 && !condition(); ++i)
            app.ProcessMessages();
        return condition();
    }

    FakePlatform fake;
    Application app;
    Form form{app, fake};
    Button outer{form, nullptr, u"Outer"_s, u"Outer"_s};
    Button inner{form, nullptr, u"Inner"_s, u"Inner"_s};
    QStringList errors;
    QStringList steps;
};

TEST_F(ErrorBoundaryTest, TheErrorTextGetsAFullStopOnlyWhenItLacksOne)
{
    // Only a final full stop counts: a question mark still gets one appended, an empty text
    // becomes ".", and an inner CR LF does not stop the stop at the very end.
    const std::pair<QString, QString> cases[] = {
        {u"''abc'' ist kein gültiger Integer-Wert"_s, u"''abc'' ist kein gültiger Integer-Wert."_s},
        {u"Systemressourcen erschöpft."_s, u"Systemressourcen erschöpft."_s},
        {u"Ende?"_s, u"Ende?."_s},
        {u"Zeile 1.\r\nZeile 2"_s, u"Zeile 1.\r\nZeile 2."_s},
        {u""_s, u"."_s},
    };
    for (const auto& [message, shown] : cases) {
        errors.clear();
        app.Dispatch([&] { throw Exception(message); });
        EXPECT_EQ(errors, QStringList{shown});
    }
}

TEST_F(ErrorBoundaryTest, EveryKindOfErrorIsShownAndTheDepthComesBack)
{
    // A standard exception is shown by its text with a full stop, anything else as "Unbekannter
    // Fehler.", and after each one the depth is back at 0.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw std::runtime_error("kaputt"); }, u"kaputt."_s},
        {[] { throw 42; }, u"Unbekannter Fehler."_s},
        {[] { throw u"no exception class"_s; }, u"Unbekannter Fehler."_s},
    };
    for (const auto& [handler, shown] : cases) {
        errors.clear();
        app.Dispatch(handler);
        EXPECT_EQ(errors, QStringList{shown});
        EXPECT_EQ(app.HandlerDepth(), 0);
    }
    // Even when showing the error fails, the handler no longer counts as running.
    app.ShowError = [](const QString&) { throw std::bad_alloc(); };
    // When ShowError itself throws, the bad_alloc leaves Dispatch, yet the depth still drops back
    // to 0.
    EXPECT_THROW(app.Dispatch([] { throw Exception(u"x"_s); }), std::bad_alloc);
    EXPECT_EQ(app.HandlerDepth(), 0);
}

TEST_F(ErrorBoundaryTest, TheToolkitNoLongerReachesAnApplicationObjectThatIsGone)
{
    int deactivations = 0;
    // The Application reacts to the toolkit's state signal; once it is destroyed, a second signal
    // must not reach it, so the count stays at 1.
    auto gone = std::make_unique<Application>();
    gone->OnDeactivate = [&] { ++deactivations; };
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_EQ(deactivations, 1);
    gone.reset();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(deactivations, 1);
}

TEST_F(ErrorBoundaryTest, AnErrorEndsItsHandlerAndTheLoopGoesOn)
{
    int clicks = 0;
    outer.OnClick = [&] {
        ++clicks;
        if (clicks == 1)
            throw EListError::OutOfBounds(3);
        steps.append(u"second click"_s);
    };
    // The three zero timers run in order inside this loop: the first click throws and is shown,
    // the second still runs, then the loop quits.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { outer.Click(); });
    QTimer::singleShot(0, &loop, [&] { outer.Click(); });
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(errors, QStringList{u"Index 3 out of bounds."_s});
    EXPECT_EQ(steps, QStringList{u"second click"_s});
}

TEST_F(ErrorBoundaryTest, AnErrorInsideAPumpIsShownThereAndTheOuterHandlerGoesOn)
{
    inner.OnClick = [] { throw EConvertError::InvalidInteger(u"X:640"_s); };
    outer.OnClick = [&] {
        // The inner click is queued and runs only while the outer handler pumps; its error is
        // shown there, and the outer handler then goes on with a depth of 1, its own.
        QTimer::singleShot(0, inner.Widget(), [&] { inner.Click(); });
        ASSERT_TRUE(PumpUntil([&] { return !errors.isEmpty(); }));
        steps.append(u"outer goes on after: "_s + errors.join(u'|'));
        EXPECT_EQ(app.HandlerDepth(), 1);
    };
    outer.Click();
    EXPECT_EQ(steps, QStringList{u"outer goes on after: ''X:640'' ist kein gültiger Integer-Wert."_s});
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ErrorBoundaryTest, AnErrorDuringAPauseIsShownAndThePauseRunsItsFullTime)
{
    inner.OnClick = [] { throw EListError::OutOfBounds(2); };
    outer.OnClick = [&] {
        QTimer::singleShot(0, inner.Widget(), [&] { inner.Click(); });
        // Pause pumps while the fake clock advances, so the queued inner click throws during the
        // wait, and the wait still lasts the full 50 ticks.
        const std::uint32_t start = fake.ticks;
        Pause(fake, 50);
        steps.append(u"waited "_s + QString::number(fake.ticks - start) + u", shown: "_s + errors.join(u'|'));
    };
    outer.Click();
    EXPECT_EQ(steps, QStringList{u"waited 50, shown: Index 2 out of bounds."_s});
}

TEST_F(ErrorBoundaryTest, ACloseDuringALongHandlerWaitsForItsReturn)
{
    QWidget* window = form.ClientWidget();
    window->show();
    int queries = 0;
    form.OnCloseQuery = [&](bool& canClose) {
        ++queries;
        canClose = true;
    };
    outer.OnClick = [&] {
        // A nested handler pumps as well: the window still waits for the outer one.
        inner.OnClick = [&] {
            // The close arrives while two handlers run: the close query is asked at once, but the
            // window stays visible in both handlers and is hidden only after the outer one
            // returns.
            QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
            ASSERT_TRUE(PumpUntil([&] { return queries > 0; }));
            steps.append(window->isVisible() ? u"inner: shown"_s : u"inner: gone"_s);
        };
        inner.Click();
        for (int i = 0; i < 20; ++i)
            app.ProcessMessages();
        steps.append(window->isVisible() ? u"outer: shown"_s : u"outer: gone"_s);
    };
    outer.Click();
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(steps, (QStringList{u"inner: shown"_s, u"outer: shown"_s}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ErrorBoundaryTest, ARefusedOrFailedCloseKeepsTheWindow)
{
    QWidget* window = form.ClientWidget();
    window->show();
    // A refused close keeps the window; next, a query that throws inside a handler shows its error
    // and also keeps it.
    form.OnCloseQuery = [](bool& canClose) { canClose = false; };
    form.Close();
    EXPECT_TRUE(window->isVisible());
    form.OnCloseQuery = [](bool&) { throw Exception(u"In /x kann nicht geschrieben werden"_s); };
    outer.OnClick = [&] { form.Close(); };
    outer.Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(errors, QStringList{u"In /x kann nicht geschrieben werden."_s});
    // Nothing is left pending for the end of the handler.
    outer.OnClick = [] {};
    outer.Click();
    EXPECT_TRUE(window->isVisible());
    // With no query handler set, the close goes through and hides the window.
    form.OnCloseQuery = nullptr;
    form.Close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ErrorBoundaryTest, AnEndSignalIsACloseRequest)
{
    struct Case {
        int signal;
        bool allow;
    };
    // Refused, as when the save fails: the window and the program stay.
    for (const Case c : {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.allow ? "" : ", close refused"));
        Form main(app, fake);
        QWidget* window = main.ClientWidget();
        window->show();
        int queries = 0;
        main.OnCloseQuery = [&](bool& canClose) {
            ++queries;
            canClose = c.allow;
        };
        ASSERT_EQ(::raise(c.signal), 0);
        EXPECT_TRUE(PumpUntil([&] { return queries > 0; }));
        // The extra rounds would expose a second query or a late change of the window's
        // visibility.
        for (int i = 0; i < 20; ++i)
            app.ProcessMessages();
        EXPECT_EQ(queries, 1);
        EXPECT_EQ(window->isVisible(), !c.allow);
    }
}

} // namespace
