#pragma once

// What the playback end-to-end tests share: the real program with a window
// table and a wait time of the test's choosing, its "Start" pressed as the
// user does, and zenity entry dialogs as targets.

#include "EntryDialog.h"
#include "ListFile.h"
#include "OrvantaProcess.h"

#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace e2e {

// The settings a run of the program reads: the window table (Nummer,
// Click 1 .. Click 5, Nachricht, Aktiv), "Wartezeit:", and the window's place
// at the top of the screen, `left` pixels from its left edge.
void WriteRunSettings(const QString& folder, const ListRows& rows, int waitMs, int left);

class PlaybackE2E : public ::testing::Test {
protected:
    // Rows: Nummer, Click 1 .. Click 5, Nachricht, Aktiv. The window opens at
    // the top-left corner so that targets below it stay uncovered.
    void WriteSettings(const ListRows& rows, int waitMs);

    static std::vector<CellValue> Row(const QString& number, const QString& click1, const QString& click3,
                                      const QString& message);

    // Clicks "Start" as the user does; the place the pointer stood at.
    std::pair<int, int> PressStart();

    // The memo's text, copied out of it as the user would.
    QString MemoText();

    OrvantaProcess orvanta;
};

} // namespace e2e
