#pragma once

#include <QString>
#include <QTime>

// The run-time library's conversions and helpers the program relies on.

// An optional sign followed by decimal digits, within the 32-bit signed
// range; anything else throws EConvertError naming the text.
int StrToInt(const QString& text);

// "True"/"False" in any letter case; a decimal number is false for zero and
// true otherwise; anything else throws EConvertError.
bool StrToBool(const QString& text);
QString BoolToStr(bool value);

// The time separator of the user's locale settings.
QChar TimeSeparator();
// The time of day as "hh:nn:ss:zzz" with the locale's time separator.
QString FormatTimeOfDay(const QTime& time);

// A fresh seed from the clock for the random generator.
void Randomize();
// Uniform over the half-open range between the bounds, in either order;
// equal bounds give that bound.
int RandomRange(int from, int to);
