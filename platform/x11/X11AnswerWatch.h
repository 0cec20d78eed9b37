#pragma once

#include "Services.h"

#include <QAbstractNativeEventFilter>

// Counts the ConfigureNotify events of one window that reach the toolkit's
// own connection: the window manager's answers to its configure requests.
class X11AnswerWatch final : public IAnswerCount, public QAbstractNativeEventFilter {
public:
    // Null unless the toolkit itself talks X11: then its events pass here.
    static std::unique_ptr<IAnswerCount> Watch(WId window);

    X11AnswerWatch(WId window, bool answersMoves);
    ~X11AnswerWatch() override;
    X11AnswerWatch(const X11AnswerWatch&) = delete;
    X11AnswerWatch& operator=(const X11AnswerWatch&) = delete;

    unsigned Answers() const override { return m_answers; }
    bool AnswersMoves() const override { return m_answersMoves; }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    WId m_window;
    bool m_answersMoves;
    unsigned m_answers = 0;
};
