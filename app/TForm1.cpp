#include "TForm1.h"

#include "Application.h"

using namespace Qt::StringLiterals;

TForm1::TForm1(Application& app, const Platform& platform, const QString& settingsFolder)
    : Form(app, platform.windows),
      GB_Hauptfenster(*this, nullptr, u"GB_Hauptfenster"_s, u" Fenster "_s),
      TabelleFenster(*this, &GB_Hauptfenster, u"TabelleFenster"_s),
      TabelleFensterNummer(TabelleFenster.AddColumn(u"TabelleFensterNummer"_s, u"Nummer"_s, 48, ColumnEditor::Text)),
      TabelleFensterClick1(TabelleFenster.AddColumn(u"TabelleFensterClick1"_s, u"Click 1"_s, 70, ColumnEditor::ReadOnly)),
      TabelleFensterClick2(TabelleFenster.AddColumn(u"TabelleFensterClick2"_s, u"Click 2"_s, 70, ColumnEditor::ReadOnly)),
      TabelleFensterClick3(TabelleFenster.AddColumn(u"TabelleFensterClick3"_s, u"Click 3"_s, 70, ColumnEditor::ReadOnly)),
      TabelleFensterClick4(TabelleFenster.AddColumn(u"TabelleFensterClick4"_s, u"Click 4"_s, 70, ColumnEditor::ReadOnly)),
      TabelleFensterClick5(TabelleFenster.AddColumn(u"TabelleFensterClick5"_s, u"Click 5"_s, 70, ColumnEditor::ReadOnly)),
      TabelleFensterNachricht(TabelleFenster.AddColumn(u"TabelleFensterNachricht"_s, u"Nachricht"_s, 445, ColumnEditor::Memo)),
      TabelleFensterAktiv(TabelleFenster.AddColumn(u"TabelleFensterAktiv"_s, u"Aktiv"_s, 100, ColumnEditor::CheckBox)),
      Btn_Neu(*this, &GB_Hauptfenster, u"Btn_Neu"_s, u"Neu"_s),
      Btn_Loeschen(*this, &GB_Hauptfenster, u"Btn_Loeschen"_s, u"Löschen"_s),
      Btn_Aufnehmen(*this, &GB_Hauptfenster, u"Btn_Aufnehmen"_s, u"Aufnehmen"_s),
      Btn_Start(*this, &GB_Hauptfenster, u"Btn_Start"_s, u"Start"_s),
      Btn_Minimieren(*this, &GB_Hauptfenster, u"Btn_Minimieren"_s, u"Minimieren"_s),
      MemoDebug(*this, &GB_Hauptfenster, u"MemoDebug"_s),
      cxLabel1(*this, &GB_Hauptfenster, u"cxLabel1"_s, u"Wartezeit:"_s, 592, 448),
      EditSpinWartezeit(*this, &GB_Hauptfenster, u"EditSpinWartezeit"_s),
      cxGroupBox12(*this, &GB_Hauptfenster, u"cxGroupBox12"_s, u" Tipp Verzögerung "_s),
      cxLabel3(*this, &cxGroupBox12, u"cxLabel3"_s, u"Key down Key up:"_s, 9, 12),
      cxLabel4(*this, &cxGroupBox12, u"cxLabel4"_s, u"Key > Key:"_s, 9, 30),
      EditSpinKeyDownKeyUpDelay(*this, &cxGroupBox12, u"EditSpinKeyDownKeyUpDelay"_s),
      EditSpinKey2KeyDelay(*this, &cxGroupBox12, u"EditSpinKey2KeyDelay"_s),
      Check_ImmerImVordergrund(*this, &GB_Hauptfenster, u"Check_ImmerImVordergrund"_s, u"Immer im Vordergrund"_s),
      GB_PreisEinsetzen(*this, &GB_Hauptfenster, u"GB_PreisEinsetzen"_s, u" Preis Einsetzen %P "_s),
      EditSpin_Von(*this, &GB_PreisEinsetzen, u"EditSpin_Von"_s),
      EditSpin_Bis(*this, &GB_PreisEinsetzen, u"EditSpin_Bis"_s),
      cxLabel192(*this, &GB_PreisEinsetzen, u"cxLabel192"_s, u"Von:"_s, 8, 16),
      cxLabel193(*this, &GB_PreisEinsetzen, u"cxLabel193"_s, u"Bis:"_s, 8, 34),
      Btn_PreisVonBis01(*this, &GB_PreisEinsetzen, u"Btn_PreisVonBis01"_s, u"1K-2K"_s),
      cxButton2(*this, &GB_PreisEinsetzen, u"cxButton2"_s, u"2K-3K"_s),
      cxButton3(*this, &GB_PreisEinsetzen, u"cxButton3"_s, u"3K-4K"_s),
      cxButton4(*this, &GB_PreisEinsetzen, u"cxButton4"_s, u"4K-5K"_s),
      cxButton5(*this, &GB_PreisEinsetzen, u"cxButton5"_s, u"5K-6K"_s),
      cxButton6(*this, &GB_PreisEinsetzen, u"cxButton6"_s, u"6K-7K"_s),
      cxButton7(*this, &GB_PreisEinsetzen, u"cxButton7"_s, u"8K-9K"_s),
      cxButton8(*this, &GB_PreisEinsetzen, u"cxButton8"_s, u"9K-10K"_s),
      Btn_NachrichtSetzen(*this, &GB_Hauptfenster, u"Btn_NachrichtSetzen"_s, u"Nachricht setzen"_s),
      cxGroupBox2(*this, &GB_Hauptfenster, u"cxGroupBox2"_s, u" Profile "_s),
      Tabelle_Profile(*this, &cxGroupBox2, u"Tabelle_Profile"_s),
      Tabelle_ProfileProfilName(Tabelle_Profile.AddColumn(u"Tabelle_ProfileProfilName"_s, u"Name"_s, 111, ColumnEditor::Text)),
      EditText_ProfilName(*this, &cxGroupBox2, u"EditText_ProfilName"_s),
      Btn_ProfilSave(*this, &cxGroupBox2, u"Btn_ProfilSave"_s, u"Save"_s),
      GB_Aufnahme(*this, nullptr, u"GB_Aufnahme"_s, QString()),
      Btn_StopAufnahme(*this, &GB_Aufnahme, u"Btn_StopAufnahme"_s, u"Aufnahme Stop"_s),
      LblAufnahmeClick(*this, &GB_Aufnahme, u"LblAufnahmeClick"_s, u"Click 1"_s, 48, 112),
      EditTextAufnahmePosition(*this, &GB_Aufnahme, u"EditTextAufnahmePosition"_s),
      GB_Minimiert(*this, nullptr, u"GB_Minimiert"_s, QString()),
      Btn_StartMinimiert(*this, &GB_Minimiert, u"Btn_StartMinimiert"_s, u"Start"_s),
      cxButton10(*this, &GB_Minimiert, u"cxButton10"_s, u"Maximieren"_s),
      cxGroupBox1(*this, &GB_Minimiert, u"cxGroupBox1"_s, u" Preis Einsetzen %P "_s),
      EditSpinVonMinimiert(*this, &cxGroupBox1, u"EditSpinVonMinimiert"_s),
      EditSpinBisMinimiert(*this, &cxGroupBox1, u"EditSpinBisMinimiert"_s),
      cxLabel2(*this, &cxGroupBox1, u"cxLabel2"_s, u"Von:"_s, 8, 16),
      cxLabel5(*this, &cxGroupBox1, u"cxLabel5"_s, u"Bis:"_s, 8, 34),
      cxButton1(*this, &cxGroupBox1, u"cxButton1"_s, u"1K-2K"_s),
      cxButton9(*this, &cxGroupBox1, u"cxButton9"_s, u"2K-3K"_s),
      cxButton11(*this, &cxGroupBox1, u"cxButton11"_s, u"3K-4K"_s),
      cxButton12(*this, &cxGroupBox1, u"cxButton12"_s, u"4K-5K"_s),
      cxButton13(*this, &cxGroupBox1, u"cxButton13"_s, u"5K-6K"_s),
      cxButton14(*this, &cxGroupBox1, u"cxButton14"_s, u"6K-7K"_s),
      cxButton15(*this, &cxGroupBox1, u"cxButton15"_s, u"8K-9K"_s),
      cxButton16(*this, &cxGroupBox1, u"cxButton16"_s, u"9K-10K"_s),
      CheckMinimiert(*this, &GB_Minimiert, u"CheckMinimiert"_s, u"Minimiert"_s),
      EditText_ProfilMinimiert(*this, &GB_Minimiert, u"EditText_ProfilMinimiert"_s),
      m_app(app),
      m_platform(platform),
      m_settingsFolder(settingsFolder)
{
    layOut();
    wireEvents();
    // The create event: an error in it is shown, and the window still opens.
    app.Dispatch([this] { FormCreate(); });
}

namespace {
constexpr int EditHeight = 21;
// The price fields stand 18 pixels apart.
constexpr int PriceEditHeight = 18;
} // namespace

void TForm1::layOut()
{
    SetClientSize(1002, 474);
    SetLeft(498);
    SetTop(197);

    GB_Hauptfenster.AlignToClient();
    GB_Aufnahme.SetBounds(8, 67, 140, 180);
    GB_Aufnahme.SetVisible(false);
    GB_Minimiert.SetBounds(168, 16, 140, 324);
    GB_Minimiert.SetVisible(false);

    // A label stands level with the field it names: the toolkit centres a
    // field's text, so the label takes the field's top and height.
    const auto level = [](Label& label, const Control& field) {
        label.SetBounds(label.Left(), field.Top(), label.Width(), field.Height());
    };
    const Anchors bottomLeft = Anchor::Left | Anchor::Bottom;
    const Anchors bottomRight = Anchor::Right | Anchor::Bottom;
    TabelleFenster.SetBounds(16, 16, 970, 305);
    TabelleFenster.SetAnchors(Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    Btn_Neu.SetBounds(915, 398, 75, 25);
    Btn_Neu.SetAnchors(bottomRight);
    Btn_Loeschen.SetBounds(915, 422, 75, 25);
    Btn_Loeschen.SetAnchors(bottomRight);
    Btn_Aufnehmen.SetBounds(915, 446, 75, 25);
    Btn_Aufnehmen.SetAnchors(bottomRight);
    Btn_Start.SetBounds(16, 349, 105, 88);
    Btn_Start.SetAnchors(bottomLeft);
    Btn_Minimieren.SetBounds(32, 443, 75, 25);
    Btn_Minimieren.SetAnchors(bottomLeft);
    MemoDebug.SetBounds(136, 327, 305, 144);
    MemoDebug.SetAnchors(bottomLeft);
    cxGroupBox2.SetBounds(447, 327, 139, 144);
    cxGroupBox2.SetAnchors(bottomLeft);
    Tabelle_Profile.SetBounds(2, 18, 135, 96);
    EditText_ProfilName.SetBounds(4, 120, 86, EditHeight);
    Btn_ProfilSave.SetBounds(92, 121, 35, 20);
    // The toolkit's check mark takes a few pixels more than the design's 134.
    Check_ImmerImVordergrund.SetBounds(592, 327, 140, 19);
    Check_ImmerImVordergrund.SetAnchors(bottomLeft);
    GB_PreisEinsetzen.SetBounds(592, 347, 265, 65);
    GB_PreisEinsetzen.SetAnchors(bottomLeft);
    EditSpin_Von.SetBounds(40, 15, 47, PriceEditHeight);
    EditSpin_Bis.SetBounds(40, 33, 47, PriceEditHeight);
    level(cxLabel192, EditSpin_Von);
    level(cxLabel193, EditSpin_Bis);
    const std::pair<Button*, QPoint> fullPresets[] = {
        {&Btn_PreisVonBis01, {93, 16}}, {&cxButton2, {133, 16}}, {&cxButton3, {173, 16}}, {&cxButton4, {213, 16}},
        {&cxButton5, {93, 35}},         {&cxButton6, {133, 35}}, {&cxButton7, {173, 35}}, {&cxButton8, {213, 35}},
    };
    for (const auto& [button, place] : fullPresets)
        button->SetBounds(place.x(), place.y(), 41, 20);
    Btn_NachrichtSetzen.SetBounds(592, 416, 87, 25);
    Btn_NachrichtSetzen.SetAnchors(bottomLeft);
    EditSpinWartezeit.SetBounds(656, 447, 57, EditHeight);
    EditSpinWartezeit.SetAnchors(bottomLeft);
    level(cxLabel1, EditSpinWartezeit);
    cxLabel1.SetAnchors(bottomLeft);
    cxGroupBox12.SetBounds(724, 418, 185, 53);
    cxGroupBox12.SetAnchors(bottomRight);
    cxGroupBox12.SetVisible(false);
    EditSpinKeyDownKeyUpDelay.SetBounds(128, 11, 54, PriceEditHeight);
    EditSpinKey2KeyDelay.SetBounds(128, 29, 54, PriceEditHeight);
    level(cxLabel3, EditSpinKeyDownKeyUpDelay);
    level(cxLabel4, EditSpinKey2KeyDelay);

    Btn_StopAufnahme.SetBounds(20, 10, 100, 100);
    LblAufnahmeClick.SetFont(13, true);
    EditTextAufnahmePosition.SetBounds(20, 135, 100, EditHeight);

    Btn_StartMinimiert.SetBounds(20, 10, 100, 100);
    cxButton10.SetBounds(30, 115, 80, 25);
    CheckMinimiert.SetBounds(37, 251, 72, 19);
    CheckMinimiert.SetVisible(false);
    cxGroupBox1.SetBounds(20, 146, 100, 148);
    EditSpinVonMinimiert.SetBounds(40, 15, 47, PriceEditHeight);
    EditSpinBisMinimiert.SetBounds(40, 33, 47, PriceEditHeight);
    level(cxLabel2, EditSpinVonMinimiert);
    level(cxLabel5, EditSpinBisMinimiert);
    const std::pair<Button*, QPoint> compactPresets[] = {
        {&cxButton1, {10, 60}},  {&cxButton9, {50, 60}},  {&cxButton11, {10, 79}}, {&cxButton12, {50, 79}},
        {&cxButton13, {10, 98}}, {&cxButton14, {50, 98}}, {&cxButton15, {10, 117}}, {&cxButton16, {50, 117}},
    };
    for (const auto& [button, place] : compactPresets)
        button->SetBounds(place.x(), place.y(), 40, 20);
    EditText_ProfilMinimiert.SetBounds(28, 300, 86, EditHeight);
    EditText_ProfilMinimiert.SetReadOnly(true);

    // Keyboard order of the full view, then of the two small panels.
    Control* fullOrder[] = {&TabelleFenster, &Btn_Neu, &Btn_Aufnehmen, &Btn_Loeschen, &Btn_Start,
                                  &EditSpinWartezeit, &MemoDebug, &cxGroupBox12, &Btn_Minimieren,
                                  &Check_ImmerImVordergrund, &GB_PreisEinsetzen, &Btn_NachrichtSetzen, &cxGroupBox2};
    for (size_t i = 1; i < std::size(fullOrder); ++i)
        fullOrder[i]->SetTabOrderAfter(*fullOrder[i - 1]);
    EditTextAufnahmePosition.SetTabOrderAfter(Btn_StopAufnahme);
    cxButton10.SetTabOrderAfter(Btn_StartMinimiert);
    cxGroupBox1.SetTabOrderAfter(cxButton10);
    EditText_ProfilMinimiert.SetTabOrderAfter(cxGroupBox1);
}

void TForm1::wireEvents()
{
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnShow = [this] { FormShow(); };
    TabelleFenster.OnDblClick = [this] { TabelleFensterDblClick(); };
    Tabelle_Profile.OnDblClick = [this] { Tabelle_ProfileDblClick(); };
    Btn_Neu.OnClick = [this] { Btn_NeuClick(); };
    Btn_Loeschen.OnClick = [this] { Btn_LoeschenClick(); };
    Btn_Aufnehmen.OnClick = [this] { Btn_AufnehmenClick(); };
    Btn_Start.OnClick = [this] { Btn_StartClick(); };
    Btn_StartMinimiert.OnClick = [this] { Btn_StartClick(); };
    Btn_Minimieren.OnClick = [this] { Btn_MinimierenClick(); };
    cxButton10.OnClick = [this] { Btn_MaximierenClick(); };
    Btn_NachrichtSetzen.OnClick = [this] { Btn_NachrichtSetzenClick(); };
    Btn_ProfilSave.OnClick = [this] { Btn_ProfilSaveClick(); };
    Btn_StopAufnahme.OnClick = [this] { Btn_StopAufnahmeClick(); };
    Check_ImmerImVordergrund.OnChange = [this] { Check_ImmerImVordergrundPropertiesChange(); };
    EditSpin_Von.OnChange = [this] { EditSpin_VonPropertiesChange(); };
    EditSpin_Bis.OnChange = [this] { EditSpin_BisPropertiesChange(); };
    EditSpinVonMinimiert.OnChange = [this] { EditSpinVonMinimiertPropertiesChange(); };
    EditSpinBisMinimiert.OnChange = [this] { EditSpinBisMinimiertPropertiesChange(); };
    for (Button* preset : {&Btn_PreisVonBis01, &cxButton2, &cxButton3, &cxButton4, &cxButton5, &cxButton6, &cxButton7,
                           &cxButton8, &cxButton1, &cxButton9, &cxButton11, &cxButton12, &cxButton13, &cxButton14,
                           &cxButton15, &cxButton16})
        preset->OnClick = [this, preset] { Btn_PreisVonBis01Click(*preset); };
}
