// Time from a run's click to the click arriving in the target window, through
// the desktop's remote-desktop portal and through Xwayland (XTEST), on the
// same desktop in the same run.
//
// Targets: an X11 window, which both ways reach, and a native Wayland window,
// which only the portal reaches. Each target is this program started again as
// a witness: a window over the whole screen that prints the monotonic time of
// every button press. A click is timed from just before the backend's Click()
// to the witness's press. The clicks alternate between two spots, so every
// click moves the pointer, as a run's clicks do; the two ways take turns.
//
// Needs GNOME's compositor with the portal stack; the desktop's permission
// dialog is answered by the test user. Run by hand:
//   tests/with-wayland.sh mutter-portal build/bench/ClickPathBench

#include "PortalBackend.h"
#include "X11Backend.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClicks = 20;
constexpr int kArrivalPatienceMs = 3000;

qint64 NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// The witness: prints "ready" once shown, then the time of every press.
class Witness : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(240, 240, 240));
        if (!m_ready) {
            m_ready = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent*) override
    {
        std::printf("%lld\n", static_cast<long long>(NowUs()));
        std::fflush(stdout);
    }

private:
    bool m_ready = false;
};

int RunWitness(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Witness window;
    window.showFullScreen();
    return app.exec();
}

class WitnessProcess {
public:
    explicit WitnessProcess(const QString& platform)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {u"--witness"_s});
        m_ready = NextLine(20000) == "ready";
    }
    ~WitnessProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool Ready() const { return m_ready; }
    // The time of the next press, if one comes in time.
    std::optional<qint64> NextPress(int patienceMs)
    {
        const QByteArray line = NextLine(patienceMs);
        bool ok = false;
        const qint64 us = line.toLongLong(&ok);
        return ok ? std::optional<qint64>(us) : std::nullopt;
    }

private:
    QByteArray NextLine(int patienceMs)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(patienceMs);
        while (!m_process.canReadLine() && Clock::now() < end)
            m_process.waitForReadyRead(50);
        return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
    }

    QProcess m_process;
    bool m_ready = false;
};

struct Way {
    const char* name;
    IInput* input;
    std::vector<double> ms;
    int missed = 0;
};

void Print(const char* target, const Way& way)
{
    std::vector<double> ms = way.ms;
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("  %-15s %-18s none of %d clicks arrived\n", target, way.name, way.missed);
        return;
    }
    std::printf("  %-15s %-18s median %7.1f ms  min %7.1f  max %7.1f  (%zu clicks, %d missed)\n", target, way.name,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size(), way.missed);
}

// Clicks alternate between two spots; the ways take turns.
void Measure(const char* target, WitnessProcess& witness, std::vector<Way>& ways, int clicks)
{
    for (int i = 0; i < clicks; ++i) {
        for (Way& way : ways) {
            const int x = i % 2 == 0 ? 400 : 1200;
            const qint64 start = NowUs();
            way.input->Click(x, 500);
            if (const std::optional<qint64> pressed = witness.NextPress(kArrivalPatienceMs))
                way.ms.push_back(double(*pressed - start) / 1000.0);
            else
                ++way.missed;
        }
    }
    for (const Way& way : ways)
        Print(target, way);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--witness") == 0)
        return RunWitness(argc, argv);

    // Our own connections go through Xwayland, as the program's do.
    qputenv("QT_QPA_PLATFORM", "xcb");
    X11Backend::Opened xwayland = X11Backend::Open();
    X11Backend::Opened forPortal = X11Backend::Open();
    if (!xwayland.backend || !forPortal.backend) {
        std::fprintf(stderr, "ClickPathBench: %s\n", qPrintable(xwayland.error + forPortal.error));
        return 1;
    }
    QCoreApplication app(argc, argv);
    PortalBackend portal(std::move(forPortal.backend));
    if (!PortalSession::Available(QDBusConnection::sessionBus())) {
        std::fprintf(stderr, "ClickPathBench: the desktop offers no remote-desktop portal\n");
        return 1;
    }

    std::printf("Click to arrival in the target window, %d clicks per way and target (a portal click holds\n"
                "its press until the compositor has moved the pointer focus, 100 ms after a move):\n",
                kClicks);
    {
        WitnessProcess x11(u"xcb"_s);
        if (!x11.Ready())
            return 1;
        // The first portal click asks the desktop; the user allows it.
        QProcess user;
        user.start(QStringLiteral(ORVANTA_PORTAL_USER), {u"allow"_s});
        portal.platform().input.Click(800, 500);
        if (!user.waitForFinished(60000) || user.exitCode() != 0) {
            std::fprintf(stderr, "ClickPathBench: the permission was not given\n");
            return 1;
        }
        x11.NextPress(kArrivalPatienceMs);
        std::vector<Way> ways{{"portal", &portal.platform().input, {}, 0},
                              {"Xwayland (XTEST)", &xwayland.backend->platform().input, {}, 0}};
        Measure("X11 window", x11, ways, kClicks);
    }
    {
        WitnessProcess wayland(u"wayland"_s);
        if (!wayland.Ready())
            return 1;
        // XTEST through Xwayland never reaches a Wayland window: a few tries
        // show it, each costing the whole patience.
        std::vector<Way> portalWay{{"portal", &portal.platform().input, {}, 0}};
        Measure("Wayland window", wayland, portalWay, kClicks);
        std::vector<Way> xtestWay{{"Xwayland (XTEST)", &xwayland.backend->platform().input, {}, 0}};
        Measure("Wayland window", wayland, xtestWay, 2);
    }
    return 0;
}
