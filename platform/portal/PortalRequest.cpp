/*
 * Performs one asynchronous portal call. It picks a fresh handle token, predicts the Request
 * object path from that token and the caller's bus name, and subscribes to that path's Response
 * signal. Only then does it make the call. It then spins a local event loop until onResponse
 * stores the answer or the portal service leaves the bus.
 */
#include "PortalRequest.h"
#include "PortalError.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace {
const QString kRequest = u"org.freedesktop.portal.Request"_s;
}

PortalRequest::Answer PortalRequest::Call(QDBusConnection bus, const QString& interface, const QString& method,
                                          const QVariantList& args, QVariantMap options)
{
    // The static counter gives each call in this process a new token; for example, the third call
    // ends in 3.
    static unsigned counter = 0;
    const QString token = u"orvanta%1"_s.arg(++counter);
    options.insert(u"handle_token"_s, token);
    // A unique bus name such as ":1.42" becomes "1_42", the form the predicted request path uses.
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString expected = Path + u"/request/"_s + sender + u'/' + token;

    PortalRequest request;
    // Subscribed before the call: the answer may come before the reply.
    const auto listen = [&](const QString& path) {
        bus.connect(Service, path, kRequest, u"Response"_s, &request, SLOT(onResponse(uint, QVariantMap)));
    };
    listen(expected);

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, interface, method);
    call.setArguments(args + QVariantList{options});
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw EPortalError(u"Desktop-Portal, %1: %2"_s.arg(method, reply.errorMessage()));
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    // When the reply names a different path, that path is subscribed too, so an answer on either
    // one reaches onResponse.
    if (path != expected)
        listen(path);

    QDBusServiceWatcher watcher(Service, bus, QDBusServiceWatcher::WatchForUnregistration);
    bool portalGone = false;
    connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &request, [&] { portalGone = true; });
    QEventLoop loop;
    // There is no timeout: only an answer or the service's unregistration ends this wait.
    while (!request.m_answered && !portalGone)
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    bus.disconnect(Service, expected, kRequest, u"Response"_s, &request, SLOT(onResponse(uint, QVariantMap)));
    bus.disconnect(Service, path, kRequest, u"Response"_s, &request, SLOT(onResponse(uint, QVariantMap)));
    if (portalGone)
        throw EPortalError(u"Desktop-Portal, %1: der Dienst hat sich beendet, ohne zu antworten"_s.arg(method));
    return request.m_answer;
}

void PortalRequest::onResponse(uint code, const QVariantMap& results)
{
    m_answer = {code, results};
    m_answered = true;
}
