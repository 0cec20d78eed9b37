// Recording a screen position into a click cell.
#include "TForm1.h"

#include "Application.h"
#include "PointerOverlay.h"
#include "Tools/Tools.h"

#include <optional>

using namespace Qt::StringLiterals;

void TForm1::Btn_AufnehmenClick()
{
    CheckMinimiert.SetChecked(true);
    SaveGeometry();
    GB_Hauptfenster.SetVisible(false);
    GB_Aufnahme.SetVisible(true);
    SetAutoSize(true);

    Node row = TabelleFenster.FocusedNode();
    if (!row)
        row = TabelleFenster.Add();
    // The loop keeps this target: the table's focus is not read again.
    const TreeListColumn* column = TabelleFenster.FocusedColumn();
    if (const int click = ClickNumber(column)) {
        AufnahmeLaeuft = true;
        LblAufnahmeClick.SetCaption(u"Click "_s + QString::number(click));
        SetCellInt(row, TabelleFensterNummer, TabelleFenster.Count());
        SetCellBool(row, TabelleFensterAktiv, true);
        const auto show = [&](Point cursor) {
            const QString position = u"X:"_s + QString::number(cursor.x) + u"Y:"_s + QString::number(cursor.y);
            // Rewriting an unchanged text would only repaint; the cell and
            // the field still always hold the same text.
            if (GetCellText(row, *column) != position)
                SetCellText(row, *column, position);
            if (EditTextAufnahmePosition.Text() != position)
                EditTextAufnahmePosition.SetText(position);
        };
        // Where the pointer cannot be read over other windows, it is read
        // over a see-through layer of ours; a click there ends the recording
        // as a click into another application does, Escape as the stop button.
        std::optional<PointerOverlay> overlay;
        Point overlayPoint;
        if (!m_platform.cursor.PositionReadable()) {
            overlayPoint = m_platform.cursor.GetCursorPos();
            overlay.emplace(m_app, PointerOverlay::Events{[&](Point at) { overlayPoint = at; },
                                                          [&](Point at) {
                                                              show(at);
                                                              ApplicationDeactivate();
                                                          },
                                                          [this] { Btn_StopAufnahmeClick(); }});
            overlay->Show(QRect(Left(), Top(), Width(), Height()));
        }
        do {
            show(overlay ? overlayPoint : m_platform.cursor.GetCursorPos());
            m_app.ProcessMessages();
            // Rest until the pointer moves instead of spinning: the cell
            // follows at once, and clicks on our own window are still seen
            // within 10 ms (bench/RecordingBench measures both).
            if (AufnahmeLaeuft)
                m_platform.cursor.WaitForMove(10);
        } while (AufnahmeLaeuft);
    }

    CloseRecordingView();
    m_platform.windows.SetForegroundWindow(Handle());
}

void TForm1::CloseRecordingView()
{
    RestoreGeometry();
    GB_Hauptfenster.SetVisible(true);
    GB_Aufnahme.SetVisible(false);
}

void TForm1::Btn_StopAufnahmeClick()
{
    AufnahmeLaeuft = false;
    Pause(m_platform.clock, 30);
    const TreeListColumn* column = TabelleFenster.FocusedColumn();
    if (column)
        SetCellText(TabelleFenster.FocusedNode(), *column, QString());
    CloseRecordingView();
}

void TForm1::ApplicationDeactivate()
{
    if (!AufnahmeLaeuft)
        return;
    AufnahmeLaeuft = false;
    Pause(m_platform.clock, 100);
    m_platform.windows.SetForegroundWindow(Handle());
    Pause(m_platform.clock, 100);
    m_platform.windows.SetForegroundWindow(Handle());
}
