#pragma once

#include "TreeList.h"

#include <QString>
#include <cstdint>

class IClock;
class IStopSignal;
class IniFile;
class Memo;

// Cell access. An absent row (null) is allowed everywhere: setters do
// nothing, getters give the empty text or false.
void SetCellText(const Node& row, const TreeListColumn& column, const QString& text);
QString GetCellText(const Node& row, const TreeListColumn& column);
void SetCellBool(const Node& row, const TreeListColumn& column, bool value);
bool GetCellBool(const Node& row, const TreeListColumn& column);
void SetCellInt(const Node& row, const TreeListColumn& column, int value);
// The first row whose cell reads exactly as the text, or null.
Node FindNodeByText(const TreeList& table, const TreeListColumn& column, const QString& text);

// Text extraction on UTF-16 code units, positions counted from 1. Every
// search is exact and case-sensitive; an empty marker is never found.
QString TextBefore(const QString& text, const QString& marker);
QString TextAfter(const QString& text, const QString& marker);
QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker);
qsizetype PosFrom(const QString& substring, const QString& text, qsizetype index);

// Appends "<hh:nn:ss:zzz>: text" to the memo when enabled.
void LogLine(Memo& memo, const QString& text, bool enabled);

// Waits ms milliseconds while the user interface stays responsive: the
// window's handlers run inside the wait. A stop, when one is given, ends the
// wait at once.
void Pause(IClock& clock, std::uint32_t ms, IStopSignal* stop = nullptr);

// The stored layout (position, width, visibility) of every column.
void LoadColumnLayout(TreeList& table, const IniFile& ini);
void SaveColumnLayout(const TreeList& table, IniFile& ini);
