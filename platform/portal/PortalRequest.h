#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// One call of a portal method that answers later through a Request object
// (an answer may wait for the user to decide in a dialog of the desktop).
class PortalRequest : public QObject {
    Q_OBJECT
public:
    // The desktop's portal on the session bus.
    static inline const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");

    struct Answer {
        // 0 success, 1 cancelled by the user, 2 ended otherwise.
        uint code = 2;
        QVariantMap results;
    };

    // Calls interface.method on the portal with args followed by options
    // (the request's token is added to them) and waits for the answer. User
    // input to the program's own windows is held back meanwhile, so no
    // handler runs nested in the wait. Throws EPortalError when the call
    // fails or the portal goes away before it answers.
    static Answer Call(QDBusConnection bus, const QString& interface, const QString& method,
                       const QVariantList& args, QVariantMap options);

private Q_SLOTS:
    void onResponse(uint code, const QVariantMap& results);

private:
    PortalRequest() = default;
    Answer m_answer;
    bool m_answered = false;
};
