/*
 * Builds the extractors on positions counted from 1, where 0 means not found.
 */
#include "Tools.h"

namespace {
// Position from 1 of the first occurrence, 0 when none; never finds "".
qsizetype Pos(const QString& substring, const QString& text)
{
    if (substring.isEmpty())
        return 0;
    return text.indexOf(substring, 0, Qt::CaseSensitive) + 1;
}
} // namespace

QString TextBefore(const QString& text, const QString& marker)
{
    const qsizetype p = Pos(marker, text);
    return p > 0 ? text.left(p - 1) : QString();
}

QString TextAfter(const QString& text, const QString& marker)
{
    const qsizetype p = Pos(marker, text);
    // For example "X:1Y:40" with marker "Y:" gives p = 4, so mid(5) gives "40".
    return p > 0 ? text.mid(p - 1 + marker.size()) : QString();
}

qsizetype PosFrom(const QString& substring, const QString& text, qsizetype index)
{
    // An index of 0 or less finds nothing. An index past the end searches an empty tail and also
    // finds nothing.
    if (index <= 0)
        return 0;
    const QString tail = index <= text.size() ? text.mid(index - 1) : QString();
    const qsizetype p = Pos(substring, tail);
    return p != 0 ? index + p - 1 : 0;
}

QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker)
{
    const qsizetype p = Pos(startMarker, text);
    if (p == 0)
        return {};
    // For "X:1024Y:768", p = 1, i = 3 and j = 7, so mid(2, 4) gives "1024". A missing end marker
    // makes j 0, which is below i, so the result is empty.
    const qsizetype i = p + startMarker.size();
    const qsizetype j = PosFrom(endMarker, text, i);
    return j >= i ? text.mid(i - 1, j - i) : QString();
}
