#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>

// A physical user of a headless mutter: pointer and keyboard through mutter's
// own remote-desktop interface (org.gnome.Mutter.RemoteDesktop), eyes through
// a screen cast of its monitor. Independent of the portal under test.
class MutterUser : public QObject {
    Q_OBJECT
public:
    // Starts the session on the monitor with the connector name (headless
    // mutter names its virtual monitor "Meta-0"). Throws std::runtime_error.
    explicit MutterUser(const QString& connector = QStringLiteral("Meta-0"));
    ~MutterUser() override;

    // Moves there, gives the compositor time to hand the pointer to the
    // window under it, and clicks.
    void Click(int x, int y, int times = 1);
    // Without a wait, for a caller that knows when the move has arrived.
    void Move(int x, int y);
    // Clicks where the pointer is.
    void Buttons(int times = 1);
    // Press and release of each keysym in order, releases in reverse order.
    void Keys(const QList<int>& keysyms);
    // The monitor's picture without the pointer.
    QImage Screenshot();

private Q_SLOTS:
    void onStreamAdded(uint node);

private:
    void Call(const QString& method, const QVariantList& args);

    QDBusConnection m_bus;
    QString m_session;
    QString m_stream;
    uint m_node = 0;
};
