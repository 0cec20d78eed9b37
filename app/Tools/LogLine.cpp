/*
 * Timestamped lines for the debug memo; nothing is written when disabled.
 */
#include "Tools.h"

#include "Controls.h"
#include "Rtl.h"

void LogLine(Memo& memo, const QString& text, bool enabled)
{
    if (!enabled)
        return;
    memo.AppendLine(u'<' + FormatTimeOfDay(QTime::currentTime()) + u">: " + text);
}
