#pragma once

// Texts in tests: readable failure output, and the message of an error a
// call raises.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

// The message of the E that fn raises; empty when it raises none.
template <typename E, typename Fn>
QString MessageOf(Fn fn)
{
    try {
        fn();
    } catch (const E& e) {
        return e.Message();
    }
    return {};
}
