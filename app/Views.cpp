// Start, close and the three views of the main window.
#include "TForm1.h"

#include "Application.h"

#include <utility>

using namespace Qt::StringLiterals;

void TForm1::FormCreate()
{
    // The loaded settings are written straight back as soon as they are read.
    LoadSettings();
    SaveSettings();
    SetCaption(u"Orvanta "_s + u" V0.0.3"_s);
    // The compact and recording panels sit at the window's top-left corner whenever they are
    // shown.
    GB_Minimiert.SetTop(0);
    GB_Minimiert.SetLeft(0);
    GB_Aufnahme.SetTop(0);
    GB_Aufnahme.SetLeft(0);
    m_app.OnDeactivate = [this] { ApplicationDeactivate(); };
    // Holding right Ctrl at start puts the window at the primary monitor's corner.
    if (m_platform.keys.RightControlDown()) {
        const Point corner = m_platform.windows.PrimaryMonitorCorner();
        SetTop(corner.y);
        SetLeft(corner.x);
    }
    // These positions are set after the settings are loaded, so they are the ones in effect once
    // creation ends.
    TabelleFensterClick3.SetPosition(3);
    TabelleFensterClick4.SetPosition(4);
    TabelleFensterClick5.SetPosition(5);
}

void TForm1::FormShow()
{
    // Told once, and only now that the window is there to tell it over.
    if (!m_unreadFiles.isEmpty())
        m_app.ShowException(std::exchange(m_unreadFiles, {}).join(u"\n\n"_s));
}

void TForm1::FormCloseQuery(bool& canClose)
{
    // Settings are saved on every close request, and closing is never refused.
    SaveSettings();
    canClose = true;
}

void TForm1::SaveGeometry()
{
    FensterHohe = Height();
    Fensterbreite = Width();
    FensterTop = Top();
    FensterLeft = Left();
}

void TForm1::RestoreGeometry()
{
    // Auto-size first, or the saved size would not hold.
    SetAutoSize(false);
    SetHeight(FensterHohe);
    SetWidth(Fensterbreite);
    SetTop(FensterTop);
    SetLeft(FensterLeft);
}

void TForm1::Btn_MinimierenClick()
{
    // CheckMinimiert records which view is showing.
    CheckMinimiert.SetChecked(true);
    // The geometry must be saved before auto-size shrinks the window to the compact panel;
    // Btn_MaximierenClick restores it.
    SaveGeometry();
    GB_Hauptfenster.SetVisible(false);
    GB_Minimiert.SetVisible(true);
    GB_Aufnahme.SetVisible(false);
    SetAutoSize(true);
    SetCaption(EditText_ProfilName.Text());
}

void TForm1::Btn_MaximierenClick()
{
    CheckMinimiert.SetChecked(false);
    RestoreGeometry();
    GB_Hauptfenster.SetVisible(true);
    GB_Minimiert.SetVisible(false);
    GB_Aufnahme.SetVisible(false);
    SetCaption(u"Orvanta V0.2"_s);
}

void TForm1::Check_ImmerImVordergrundPropertiesChange()
{
    SetStayOnTop(Check_ImmerImVordergrund.Checked());
}
