/*
 * Covers every screen with a frameless, always-on-top, faintly tinted window that catches the
 * pointer, leaving one rectangle uncovered. Moves, left clicks and Escape on these windows are
 * handed to the Events callbacks through Application::Dispatch. Each window holds a reference to
 * the PointerOverlay's own Events, and the overlay deletes any window still alive when it is
 * destroyed.
 */
#include "PointerOverlay.h"

#include "Application.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

class OverlayWindow : public QWidget {
public:
    OverlayWindow(Application& app, const PointerOverlay::Events& events) : m_app(app), m_events(events)
    {
        setObjectName(QStringLiteral("PointerOverlay"));
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A faint tint says "recording" and leaves the targets readable.
        QPainter(this).fillRect(rect(), QColor(0, 90, 200, 40));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const Point at = ScreenPoint(event);
        m_app.Dispatch([&] { m_events.moved(at); });
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const Point at = ScreenPoint(event);
        m_app.Dispatch([&] { m_events.clicked(at); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            m_app.Dispatch(m_events.cancelled);
    }

private:
    // Device pixels of the whole desktop, the units the run clicks in.
    Point ScreenPoint(const QMouseEvent* event) const
    {
        // globalPosition is in the toolkit's scaled pixels, and multiplying by this window's ratio
        // gives device pixels. For example, (100.4, 50.6) at ratio 2 gives (201, 101).
        const QPointF p = event->globalPosition() * devicePixelRatioF();
        return {qRound(p.x()), qRound(p.y())};
    }

    Application& m_app;
    const PointerOverlay::Events& m_events;
};

}

PointerOverlay::PointerOverlay(Application& app, Events events) : m_app(app), m_events(std::move(events)) {}

PointerOverlay::~PointerOverlay()
{
    // Windows delete themselves when closed, and a QPointer to such a window becomes null.
    // Deleting null does nothing, so only windows still open are deleted here.
    for (const QPointer<QWidget>& window : m_windows)
        delete window.data();
}

void PointerOverlay::Show(const QRect& keepFree)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* window = new OverlayWindow(m_app, m_events);
        const QRect area = screen->geometry();
        window->setGeometry(area);
        // keepFree is in desktop coordinates and the mask is in the window's own, so the rectangle
        // is shifted by the screen's corner. For example, a screen at (1920, 0) and keepFree at
        // (2000, 100) leave a hole at (80, 100).
        window->setMask(QRegion(0, 0, area.width(), area.height()).subtracted(keepFree.translated(-area.topLeft())));
        window->show();
        m_windows.append(window);
    }
    if (!m_windows.isEmpty()) {
        // Only the first window takes focus, and Escape reaches keyPressEvent only in the window
        // that has focus.
        m_windows.first()->activateWindow();
        m_windows.first()->setFocus();
    }
}
