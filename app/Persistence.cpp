// Settings file, list files and profiles.
#include "TForm1.h"

#include "Errors.h"
#include "Files.h"
#include "IniFile.h"
#include "ListFile.h"
#include "Tools/Tools.h"

using namespace Qt::StringLiterals;

namespace {
const QString SettingsFile = u"Einstellungen.ini"_s;
const QString WindowListFile = u"FensterPositionen.txt"_s;
const QString ProfileListFile = u"Profile.txt"_s;
// The fail-safe switch has no control; it lives in a section of its own.
const QString PlaybackSection = u"Wiedergabe"_s;
const QString FailSafeKey = u"AbbruchDurchBenutzereingabe"_s;

void saveTable(const TreeList& table, const QString& path)
{
    SaveListFile(path, table.ColumnCount(), table.Rows());
}

void loadTable(TreeList& table, const QString& path)
{
    // Every check passes before the table is touched.
    table.SetRows(LoadListFile(path, table.ColumnCount()));
}

// Profile names become file names in the settings folder: nothing may lead
// out of it or over the program's own files.
bool isValidProfileName(const QString& name)
{
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    for (const QString& own : {SettingsFile, WindowListFile, ProfileListFile})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}
} // namespace

QString TForm1::SettingsFolder()
{
    return m_settingsFolder.isEmpty() ? DefaultSettingsFolder(m_platform.folders) : m_settingsFolder;
}

QString TForm1::DefaultSettingsFolder(IFolders& folders)
{
    return folders.CommonAppData() + u"/Orvanta/"_s;
}

InputPath TForm1::InputPathSetting(const QString& settingsFolder)
{
    const IniFile ini(settingsFolder + SettingsFile);
    const QString value = ini.ReadString(u"Wayland"_s, u"Eingabe"_s, QString()).toLower();
    if (value == u"portal"_s)
        return InputPath::Portal;
    if (value == u"xwayland"_s)
        return InputPath::Xwayland;
    return InputPath::Automatic;
}

void TForm1::LoadSettings()
{
    RemoveLeftoversOfSaves(SettingsFolder());
    const QString path = SettingsFolder() + SettingsFile;
    const IniFile ini(path);
    // Read as empty: the save at start must not write the defaults over it.
    if (ini.ReadFailure())
        SetAsideUnreadable(path, *ini.ReadFailure());
    for (Component* component : Components()) {
        if (auto* check = dynamic_cast<CheckBox*>(component))
            check->SetChecked(ini.ReadBool(u"Checkboxen"_s, check->Name(), false));
        if (auto* spin = dynamic_cast<SpinEdit*>(component))
            spin->SetValue(ini.ReadInteger(u"Editfelder"_s, spin->Name(), 100));
        if (auto* edit = dynamic_cast<TextEdit*>(component))
            edit->SetText(ini.ReadString(u"Editfelder"_s, edit->Name(), QString()));
        if (auto* table = dynamic_cast<TreeList*>(component))
            LoadColumnLayout(*table, ini);
    }
    LoadListFiles();
    m_failSafe = ini.ReadBool(PlaybackSection, FailSafeKey, true);
    SetHeight(ini.ReadInteger(u"Hauptfenster"_s, u"Height"_s, 462));
    SetTop(ini.ReadInteger(u"Hauptfenster"_s, u"Top"_s, 100));
    SetLeft(ini.ReadInteger(u"Hauptfenster"_s, u"Left"_s, 350));
}

void TForm1::LoadListFiles()
{
    // Each file on its own: one that fails to load is set aside, so that
    // the save at start cannot write an empty table over the user's data.
    const std::pair<TreeList*, QString> lists[] = {{&TabelleFenster, WindowListFile}, {&Tabelle_Profile, ProfileListFile}};
    for (const auto& [table, name] : lists) {
        const QString path = SettingsFolder() + name;
        if (!FileExists(path))
            continue;
        try {
            loadTable(*table, path);
        } catch (const Exception& e) {
            SetAsideUnreadable(path, e.Message());
        }
    }
}

void TForm1::SetAsideUnreadable(const QString& path, const QString& reason)
{
    const QString aside = SetFileAside(path, u"unlesbar"_s);
    const QString read = u"Die Datei \"%1\" konnte nicht gelesen werden (%2). Das Programm startet ohne ihren Inhalt"_s
                             .arg(path, reason);
    m_unreadFiles.append(aside.isEmpty() ? read + u"; sie ließ sich nicht beiseitelegen."_s
                                         : read + u"; sie ist unverändert als \"%1\" aufbewahrt."_s.arg(aside));
}

void TForm1::SaveSettings()
{
    const QString folder = SettingsFolder();
    if (!DirectoryExists(folder))
        CreateDirectory(folder);
    IniFile ini(folder + SettingsFile);
    for (Component* component : Components()) {
        if (auto* check = dynamic_cast<CheckBox*>(component))
            ini.WriteBool(u"Checkboxen"_s, check->Name(), check->Checked());
        if (auto* spin = dynamic_cast<SpinEdit*>(component))
            ini.WriteInteger(u"Editfelder"_s, spin->Name(), spin->Value());
        if (auto* edit = dynamic_cast<TextEdit*>(component))
            ini.WriteString(u"Editfelder"_s, edit->Name(), edit->Text());
        if (auto* table = dynamic_cast<TreeList*>(component))
            SaveColumnLayout(*table, ini);
    }
    SaveListFiles();
    ini.WriteBool(PlaybackSection, FailSafeKey, m_failSafe);
    ini.WriteInteger(u"Hauptfenster"_s, u"Height"_s, Height());
    ini.WriteInteger(u"Hauptfenster"_s, u"Top"_s, Top());
    ini.WriteInteger(u"Hauptfenster"_s, u"Left"_s, Left());
    ini.UpdateFile();
}

void TForm1::SaveListFiles()
{
    saveTable(TabelleFenster, SettingsFolder() + WindowListFile);
    saveTable(Tabelle_Profile, SettingsFolder() + ProfileListFile);
}

void TForm1::Btn_ProfilSaveClick()
{
    const QString name = EditText_ProfilName.Text();
    if (!isValidProfileName(name))
        throw Exception(u"Der Profilname \"%1\" ist nicht erlaubt: Er darf nicht leer, \".\" oder \"..\" sein, "
                         "keine Schrägstriche, Backslashes oder Steuerzeichen enthalten und nicht wie eine Datei "
                         "des Programms heißen"_s.arg(name));
    Node row = FindNodeByText(Tabelle_Profile, Tabelle_ProfileProfilName, name);
    if (!row)
        row = Tabelle_Profile.Add();
    SetCellText(row, Tabelle_ProfileProfilName, name);
    saveTable(TabelleFenster, SettingsFolder() + name);
    EditText_ProfilMinimiert.SetText(name);
}

void TForm1::Tabelle_ProfileDblClick()
{
    const Node row = Tabelle_Profile.FocusedNode();
    if (!row)
        return;
    const QString name = GetCellText(row, Tabelle_ProfileProfilName);
    const QString path = SettingsFolder() + name;
    if (!isValidProfileName(name) || !FileExists(path))
        return;
    loadTable(TabelleFenster, path);
    EditText_ProfilName.SetText(name);
    EditText_ProfilMinimiert.SetText(name);
}
