#include "Form.h"

#include "Application.h"
#include "Control.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& form) : m_form(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_form.closeRequested())
            event->accept();
        else
            event->ignore();
    }

private:
    Form& m_form;
};

namespace {
// How long the window manager gets to answer before we go on without it;
// a busy desktop can take a good while.
constexpr int AnswerTimeoutMs = 3000;
// Some window managers draw no frame at all.
constexpr int FrameTimeoutMs = 200;

// Handles the window system's events, not the user's, until the condition
// holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

// How each outer value goes into a rectangle and comes out, in the order of
// Form::Outer.
void (QRect::*const applyOuter[])(int) = {&QRect::setHeight, &QRect::setWidth, &QRect::moveTop, &QRect::moveLeft};
int (QRect::*const readOuter[])() const = {&QRect::height, &QRect::width, &QRect::top, &QRect::left};

QFont windowFont(const QString& family)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
} // namespace

Form::Form(Application& app, IWindowSystem& windows)
    : m_app(app), m_windows(windows), m_widget(std::make_unique<FormWidget>(*this))
{
    m_widget->setFont(windowFont(windows.FontFamily()));
    m_widget->setWindowTitle(QStringLiteral("Form1"));
    // Asked to end, the program closes as through the close box: the close
    // request saves, and a refused close keeps it running.
    m_app.OnEndRequest = [this] { Close(); };
}

Form::~Form()
{
    m_app.OnEndRequest = nullptr;
}

void Form::Register(Component& component)
{
    m_components.push_back(&component);
}

QString Form::Caption() const { return m_widget->windowTitle(); }
void Form::SetCaption(const QString& caption) { m_widget->setWindowTitle(caption); }

QMargins Form::frame() const
{
    const QWindow* window = m_widget->windowHandle();
    return m_framed && window ? window->frameMargins() : QMargins();
}

namespace {
// The toolkit places windows in logical pixels, which a scale factor
// (QT_SCALE_FACTOR, a high-resolution screen) makes larger than the
// display's own; every other screen position of the program is in the
// display's pixels. Qt scales about the screen's top-left corner.
QRect scaled(const QRect& r, const QScreen* screen, bool toDevice)
{
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    const qreal by = toDevice ? factor : 1.0 / factor;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint corner = origin + ((r.topLeft() - origin) * by);
    return QRect(corner, QSize(qRound(r.width() * by), qRound(r.height() * by)));
}
} // namespace

QRect Form::outer() const
{
    return scaled(m_widget->geometry().marginsAdded(frame()), m_widget->screen(), true);
}

bool Form::Showing() const
{
    return m_widget->isVisible();
}

int Form::Height() const { return outerValue(Outer::Height); }
int Form::Width() const { return outerValue(Outer::Width); }
int Form::Top() const { return outerValue(Outer::Top); }
int Form::Left() const { return outerValue(Outer::Left); }

int Form::outerValue(Outer what) const
{
    const auto index = static_cast<std::size_t>(what);
    // Exactly as set, although the toolkit may not hold it at a scale.
    if (m_pending[index])
        return *m_pending[index];
    return (outer().*readOuter[index])();
}

void Form::SetHeight(int height) { change(Outer::Height, height); }
void Form::SetWidth(int width) { change(Outer::Width, width); }
void Form::SetTop(int top) { change(Outer::Top, top); }
void Form::SetLeft(int left) { change(Outer::Left, left); }

void Form::change(Outer what, int value)
{
    const auto index = static_cast<std::size_t>(what);
    if (!m_framed)
        m_pending[index] = value;
    QRect r = outer();
    (r.*applyOuter[index])(value);
    place(r);
}

void Form::forgetPendingSize()
{
    m_pending[static_cast<std::size_t>(Outer::Height)].reset();
    m_pending[static_cast<std::size_t>(Outer::Width)].reset();
}

void Form::place(const QRect& deviceRect)
{
    const QRect outerRect = scaled(deviceRect, m_widget->screen(), false);
    if (!m_framed) {
        // Set before the window is first shown, the place counts for the
        // frame's corner, which is where the window manager then puts it.
        m_widget->move(outerRect.topLeft());
        m_widget->resize(std::max(0, outerRect.width()), std::max(0, outerRect.height()));
        return;
    }
    // A window manager may draw another frame once the size hints change
    // (no resize handle on a fixed-size window): then once more with it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QMargins margins = frame();
        const QRect client = outerRect.marginsRemoved(margins);
        const QRect wanted(client.topLeft(), QSize(std::max(0, client.width()), std::max(0, client.height())));
        if (wanted == m_widget->geometry())
            return;
        const bool moveOnly = wanted.size() == m_widget->size();
        const unsigned answers = answerCount();
        m_widget->setGeometry(wanted);
        if (moveOnly && m_watch && !m_watch->AnswersMoves())
            return;
        awaitAnswer(answers);
        if (frame() == margins)
            return;
    }
}

unsigned Form::answerCount() const
{
    return m_watch ? m_watch->Answers() : 0;
}

void Form::awaitAnswer(unsigned answersBefore)
{
    // The window manager may move or size the window otherwise than asked
    // (openbox keeps a growing window on the screen); the next request must
    // start from where the window really is.
    if (m_watch)
        waitFor([&] { return m_watch->Answers() != answersBefore; }, AnswerTimeoutMs);
}

void Form::SetClientSize(int width, int height)
{
    forgetPendingSize();
    m_widget->resize(width, height);
}

int Form::ClientWidth() const { return m_widget->width(); }
int Form::ClientHeight() const { return m_widget->height(); }

void Form::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (on) {
        AdjustSize();
    } else {
        m_widget->setMinimumSize(0, 0);
        m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void Form::AdjustSize()
{
    if (!m_autoSize)
        return;
    QRect panels;
    for (QObject* child : m_widget->children()) {
        auto* panel = qobject_cast<QWidget*>(child);
        if (panel && !panel->isHidden())
            panels |= panel->geometry();
    }
    forgetPendingSize();
    const QSize size(std::max(0, panels.right() + 1), std::max(0, panels.bottom() + 1));
    if (size == m_widget->size())
        return;
    const unsigned answers = answerCount();
    m_widget->setFixedSize(size);
    awaitAnswer(answers);
}

void Form::SetStayOnTop(bool on)
{
    if (m_stayOnTop == on)
        return;
    m_stayOnTop = on;
    m_windows.SetStayOnTop(Handle(), on);
}

WId Form::Handle() const { return m_widget->winId(); }
QWidget* Form::ClientWidget() const { return m_widget.get(); }

void Form::Show()
{
    m_watch = m_windows.WatchAnswers(Handle());
    m_widget->show();
    // The window manager tells its frame only once it has taken the window
    // in and shown it (asked earlier, Qt guesses it from the window tree);
    // outer values set before that are applied then.
    if (m_watch) {
        const QWindow* window = m_widget->windowHandle();
        waitFor([&] { return window->isExposed() || !m_widget->isVisible(); }, AnswerTimeoutMs);
        waitFor([&] { return !window->frameMargins().isNull(); }, FrameTimeoutMs);
    }
    m_framed = true;
    applyPending();
    if (OnShow)
        m_app.Dispatch(OnShow);
}

void Form::applyPending()
{
    QRect r = outer();
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i])
            (r.*applyOuter[i])(*std::exchange(m_pending[i], std::nullopt));
    place(r);
}

void Form::Close()
{
    m_widget->close();
}

void Form::CloseNow()
{
    m_closing = true;
    m_widget->close();
}

bool Form::closeRequested()
{
    if (m_closing)
        return true;
    bool canClose = false;
    m_app.Dispatch([&] {
        bool allowed = true;
        if (OnCloseQuery)
            OnCloseQuery(allowed);
        canClose = allowed;
    });
    if (!canClose)
        return false;
    // A long operation is still running: the window goes when it returns.
    if (m_app.HandlerDepth() > 0) {
        m_app.WhenIdle([this] { CloseNow(); });
        return false;
    }
    return true;
}
