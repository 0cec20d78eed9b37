#pragma once

// The main window on the fake backend, with the means to end a recording the
// way the user does: after some cycles, "Aufnahme Stop" is clicked or the
// application loses the focus, both handled in the recording's own pump.

#include "FormFixture.h"
#include "Tools/Tools.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <initializer_list>
#include <utility>
#include <vector>

class RecordingFixture : public FormFixture {
public:
    enum class End { Deactivate, Stop };

protected:

    RecordingFixture()
    {
        fake.onCall = [this](const QString& call) {
            if (call == u"SetForegroundWindow")
                foregroundTicks.push_back(fake.ticks);
            if (call != u"GetCursorPos")
                return;
            ++cycles;
            ++m_cycle;
            if (m_cycle <= static_cast<int>(path.size()))
                fake.cursor = path[static_cast<size_t>(m_cycle - 1)];
            if (onCycle)
                onCycle(m_cycle);
            // The end runs in this cycle's pump: the next reading of the
            // cursor belongs to the next recording.
            if (m_cycle == endAfter || m_cycle == MaxCycles) {
                EXPECT_LT(m_cycle, MaxCycles) << "the recording does not end";
                m_cycle = 0;
                Post([this] { EndNow(); });
            }
        };
    }

    // The main window, shown as the user sees it.
    TForm1& Create()
    {
        TForm1& f = CreateForm();
        f.Show();
        fake.calls.clear();
        return f;
    }

    // Runs in the next pump, as a queued event of the window system does.
    static void Post(std::function<void()> action)
    {
        QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
    }

    // Ends the next recording in the pump of its given cycle.
    void EndAfter(int cycle, End how)
    {
        endAfter = cycle;
        end = how;
    }

    void EndNow()
    {
        deactivatedAt = fake.ticks;
        if (end == End::Stop)
            form->Btn_StopAufnahme.Click();
        else
            app.Dispatch(app.OnDeactivate);
    }

    Node AddRow(std::initializer_list<std::pair<TreeListColumn*, QString>> cells)
    {
        Node row = form->TabelleFenster.Add();
        for (const auto& [column, text] : cells)
            SetCellText(row, *column, text);
        return row;
    }

    void Focus(const Node& row, TreeListColumn* column)
    {
        if (row)
            row->SetFocused(true);
        form->TabelleFenster.SetFocusedColumn(column);
    }

    QString Cell(int row, const TreeListColumn& column) const
    {
        return GetCellText(form->TabelleFenster.Items(row), column);
    }

    // The window's outer geometry: height, width, top, left.
    std::vector<int> Geometry() const { return {form->Height(), form->Width(), form->Top(), form->Left()}; }

    void SetGeometry(int height, int width, int top, int left)
    {
        form->SetHeight(height);
        form->SetWidth(width);
        form->SetTop(top);
        form->SetLeft(left);
    }

    static constexpr int MaxCycles = 1000;
    // Where the cursor stands in each cycle of a recording; it stays at the
    // last place.
    std::vector<Point> path;
    // Called at the start of every cycle, before the cursor is read, with
    // the cycle's number in its recording.
    std::function<void(int cycle)> onCycle;
    // Cycles of all recordings so far.
    int cycles = 0;
    int endAfter = 1;
    End end = End::Deactivate;
    std::uint32_t deactivatedAt = 0;
    std::vector<std::uint32_t> foregroundTicks;

private:
    int m_cycle = 0;
};
