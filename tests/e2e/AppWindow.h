#pragma once

// A program nobody here wrote, started beside the test, with its window:
// found by its title and ended with the test.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

class AppWindow {
public:
    // `title` is a regular expression; Window() stays empty when no visible
    // window matches within `timeoutMs`.
    AppWindow(const QString& program, const QStringList& arguments, const QString& title,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
              int timeoutMs = 10000);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    const QString& Window() const { return m_window; }

protected:
    QProcess m_process;
    QString m_window;
};

} // namespace e2e
