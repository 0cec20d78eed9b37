#pragma once

#include "Backend.h"
#include "Controls.h"
#include "Form.h"
#include "Services.h"
#include "TreeList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Application;

// The main window: three panels (full view, recording view, compact view),
// the window table and the profile list. Members are declared in creation
// order, which is also the order the settings walk the components in.
class TForm1 : public Form {
public:
    // The settings and list files live in settingsFolder when it is given,
    // else in DefaultSettingsFolder.
    TForm1(Application& app, const Platform& platform, const QString& settingsFolder = {});

    static QString DefaultSettingsFolder(IFolders& folders);
    // The way input takes on a Wayland desktop as the settings file asks it
    // ("[Wayland]", "Eingabe=portal" or "Eingabe=xwayland"), read before the
    // backend opens; any other value lets the program decide.
    static InputPath InputPathSetting(const QString& settingsFolder);

    // Handlers, by subsystem. Views:
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void Btn_MinimierenClick();
    void Btn_MaximierenClick();
    void Check_ImmerImVordergrundPropertiesChange();
    // Window table commands:
    void Btn_NeuClick();
    void Btn_LoeschenClick();
    void Btn_NachrichtSetzenClick();
    void TabelleFensterDblClick();
    int AusTabelleCurserPositionXoderY(const QString& axis, const Node& row, const TreeListColumn& column);
    // Recording:
    void Btn_AufnehmenClick();
    void Btn_StopAufnahmeClick();
    // Playback:
    void Btn_StartClick();
    void Btn_PreisVonBis01Click(const Button& sender);
    void EditSpin_VonPropertiesChange();
    void EditSpin_BisPropertiesChange();
    void EditSpinVonMinimiertPropertiesChange();
    void EditSpinBisMinimiertPropertiesChange();
    int RandomDivisibleBy100(int min, int max);
    // Persistence:
    void Btn_ProfilSaveClick();
    void Tabelle_ProfileDblClick();

    // The full view.
    GroupBox GB_Hauptfenster;
    TreeList TabelleFenster;
    TreeListColumn& TabelleFensterNummer;
    TreeListColumn& TabelleFensterClick1;
    TreeListColumn& TabelleFensterClick2;
    TreeListColumn& TabelleFensterClick3;
    TreeListColumn& TabelleFensterClick4;
    TreeListColumn& TabelleFensterClick5;
    TreeListColumn& TabelleFensterNachricht;
    TreeListColumn& TabelleFensterAktiv;
    Button Btn_Neu;
    Button Btn_Loeschen;
    Button Btn_Aufnehmen;
    Button Btn_Start;
    Button Btn_Minimieren;
    Memo MemoDebug;
    Label cxLabel1;
    SpinEdit EditSpinWartezeit;
    GroupBox cxGroupBox12;
    Label cxLabel3;
    Label cxLabel4;
    SpinEdit EditSpinKeyDownKeyUpDelay;
    SpinEdit EditSpinKey2KeyDelay;
    CheckBox Check_ImmerImVordergrund;
    GroupBox GB_PreisEinsetzen;
    SpinEdit EditSpin_Von;
    SpinEdit EditSpin_Bis;
    Label cxLabel192;
    Label cxLabel193;
    Button Btn_PreisVonBis01;
    Button cxButton2;
    Button cxButton3;
    Button cxButton4;
    Button cxButton5;
    Button cxButton6;
    Button cxButton7;
    Button cxButton8;
    Button Btn_NachrichtSetzen;
    GroupBox cxGroupBox2;
    TreeList Tabelle_Profile;
    TreeListColumn& Tabelle_ProfileProfilName;
    TextEdit EditText_ProfilName;
    Button Btn_ProfilSave;

    // The recording view.
    GroupBox GB_Aufnahme;
    Button Btn_StopAufnahme;
    Label LblAufnahmeClick;
    TextEdit EditTextAufnahmePosition;

    // The compact view.
    GroupBox GB_Minimiert;
    Button Btn_StartMinimiert;
    Button cxButton10;
    GroupBox cxGroupBox1;
    SpinEdit EditSpinVonMinimiert;
    SpinEdit EditSpinBisMinimiert;
    Label cxLabel2;
    Label cxLabel5;
    Button cxButton1;
    Button cxButton9;
    Button cxButton11;
    Button cxButton12;
    Button cxButton13;
    Button cxButton14;
    Button cxButton15;
    Button cxButton16;
    CheckBox CheckMinimiert;
    TextEdit EditText_ProfilMinimiert;

    // The full view's geometry while a smaller view is shown.
    std::int32_t FensterHohe = 0;
    std::int32_t Fensterbreite = 0;
    std::int32_t FensterTop = 0;
    std::int32_t FensterLeft = 0;
    // True exactly while a recording loop runs.
    bool AufnahmeLaeuft = false;

private:
    void layOut();
    void wireEvents();
    void SaveGeometry();
    void RestoreGeometry();
    // 1 to 5 for the columns "Click 1" to "Click 5", 0 for any other or none.
    int ClickNumber(const TreeListColumn* column) const;
    void ApplicationDeactivate();
    void CloseRecordingView();
    void MouseClickAt(int x, int y);
    void PasteText(const QString& text);
    void Wait();
    // Ends the run when the user has stopped it.
    void StopPoint();
    // What a run has done so far, for its summary line.
    struct RunTally {
        int rows = 0;
        int fetched = 0;
        // The number of the row whose paste is still to be counted.
        std::optional<QString> awaiting;
    };
    void RunRows(RunTally& tally);
    // Counts the awaited paste; `warn` notes a row whose message no
    // application fetched.
    void CountFetch(RunTally& tally, bool warn);
    // The summary line, and the buttons ready for the next run. Not after an
    // error: the run ends where it occurs.
    void EndRun(RunTally& tally, const QString& how);
    void SetStartCaptions(const QString& caption);
    // The position clicked; none when the cell is empty.
    std::optional<Point> ClickStep(int row, const TreeListColumn& column);
    // Whether the keys may go out: false when the window under the click
    // did not become the active one.
    bool ActivateTarget(const Point& lastClick);
    QString SettingsFolder();
    void LoadSettings();
    void SaveSettings();
    void LoadListFiles();
    void SaveListFiles();
    // Keeps a file that failed to load out of the save's way and notes it
    // for the user.
    void SetAsideUnreadable(const QString& path, const QString& reason);

    Application& m_app;
    Platform m_platform;
    // Chosen on the command line; empty for the usual folder.
    QString m_settingsFolder;
    // What the user is told once the window is shown.
    QStringList m_unreadFiles;
    // Whether the user's own mouse and keyboard stop a run.
    bool m_failSafe = true;
    // Runs going on, nested ones included.
    int m_runs = 0;
};
