#include "X11AnswerWatch.h"

#include "Session.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xproto.h>

std::unique_ptr<IAnswerCount> X11AnswerWatch::Watch(WId window)
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    // Sway keeps a floating X11 window where it put it and sends no word
    // about a move it ignores.
    const bool answersMoves = DetectSession(QProcessEnvironment::systemEnvironment()) != Session::Wlroots;
    return std::make_unique<X11AnswerWatch>(window, answersMoves);
}

X11AnswerWatch::X11AnswerWatch(WId window, bool answersMoves) : m_window(window), m_answersMoves(answersMoves)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11AnswerWatch::~X11AnswerWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11AnswerWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_configure_notify_event_t*>(message);
    // The top bit marks events sent by the window manager itself.
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY && event->window == m_window)
        ++m_answers;
    return false;
}
