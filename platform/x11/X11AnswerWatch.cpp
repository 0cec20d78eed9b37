#include "X11AnswerWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xproto.h>

std::unique_ptr<IAnswerCount> X11AnswerWatch::Watch(WId window)
{
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    return std::make_unique<X11AnswerWatch>(window);
}

X11AnswerWatch::X11AnswerWatch(WId window) : m_window(window)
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
