/*
 * Text-to-number and text-to-truth-value conversions that throw EConvertError on bad input,
 * locale-aware time formatting, and a shared random engine. StrToInt and StrToBool check every
 * character themselves instead of relying on Qt's lenient parsers. The random engine gives the
 * same sequence on every run until Randomize seeds it.
 */
#include "Rtl.h"

#include "Errors.h"

#include <QLocale>
#include <chrono>
#include <random>

int StrToInt(const QString& text)
{
    // Only a sign at the very start is accepted; an empty text or a lone sign is rejected.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        throw EConvertError::InvalidInteger(text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw EConvertError::InvalidInteger(text);
        value = value * 10 + (c - u'0');
        // Stopping one past INT32_MAX keeps the 64-bit sum from overflowing on long inputs and
        // still lets "-2147483648" through: 2147483648 is not greater than the limit, and negating
        // it gives INT32_MIN.
        if (value > qint64(INT32_MAX) + 1)
            throw EConvertError::InvalidInteger(text);
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        throw EConvertError::InvalidInteger(text);
    return static_cast<int>(value);
}

bool StrToBool(const QString& text)
{
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // Only plain decimal numbers count, not the forms toDouble also takes.
    static const QString digits = QStringLiteral("0123456789");
    bool sawDigit = false;
    bool sawPoint = false;
    // A second point, a space or an exponent falls through to the digit test and throws; "-0.0"
    // passes and gives false, while "." alone throws because it has no digit.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 0 && (c == u'+' || c == u'-'))
            continue;
        if (c == u'.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        if (!digits.contains(c))
            throw EConvertError::InvalidBoolean(text);
        sawDigit = true;
    }
    if (!sawDigit)
        throw EConvertError::InvalidBoolean(text);
    return text.toDouble() != 0.0;
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QChar TimeSeparator()
{
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Scans from the first hour letter to the first character that is not a letter, space or
    // quote; "HH:mm" gives ':' and "h.mm" gives '.'.
    const qsizetype h = format.indexOf(u'h', 0, Qt::CaseInsensitive);
    if (h >= 0) {
        for (qsizetype i = h; i < format.size(); ++i) {
            const QChar c = format[i];
            if (!c.isLetter() && !c.isSpace() && c != u'\'')
                return c;
        }
    }
    return u':';
}

QString FormatTimeOfDay(const QTime& time)
{
    const QChar sep = TimeSeparator();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    // For 9:05:03.007 with ':' this gives "09:05:03:007".
    return two(time.hour()) + sep + two(time.minute()) + sep + two(time.second()) + sep +
           QStringLiteral("%1").arg(time.msec(), 3, 10, QChar(u'0'));
}

namespace {
std::mt19937& generator()
{
    static std::mt19937 engine;
    return engine;
}
} // namespace

void Randomize()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the high half of the tick count into the low half so the 32-bit seed varies even when
    // only the high bits change.
    generator().seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

int RandomRange(int from, int to)
{
    // Equal bounds would give an empty range, which the distribution cannot take.
    if (from == to)
        return from;
    const qint64 low = std::min(from, to);
    const qint64 high = std::max(from, to);
    // Half-open: RandomRange(5, 2) picks from 2, 3 and 4.
    std::uniform_int_distribution<qint64> pick(low, high - 1);
    return static_cast<int>(pick(generator()));
}
