#pragma once

// The main window on the fake backend, with helpers to prepare and inspect
// the files of its settings folder.

#include "FileBytes.h"
#include "FormFixture.h"
#include "IniFile.h"
#include "ListFile.h"


class PersistenceFixture : public FormFixture {
protected:
    static constexpr int WindowColumns = 8;

    QString PathOf(const QString& name) const { return SettingsFolder() + name; }

    void WriteBytes(const QString& name, const QByteArray& bytes) const { WriteFileBytes(PathOf(name), bytes); }
    QByteArray ReadBytes(const QString& name) const { return ReadFileBytes(PathOf(name)); }

    void WriteSettings(const QByteArray& text) const { WriteBytes(QStringLiteral("Einstellungen.ini"), text); }

    QString Setting(const QString& section, const QString& key) const
    {
        return IniFile(PathOf(QStringLiteral("Einstellungen.ini"))).ReadString(section, key, QStringLiteral("<none>"));
    }

    void WriteList(const QString& name, int columns, const ListRows& rows) const
    {
        WriteBytes(name, FormatListFile(columns, rows));
    }

    ListRows ReadList(const QString& name, int columns) const { return LoadListFile(PathOf(name), columns); }

    QStringList FolderEntries() const
    {
        return QDir(SettingsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Ends the program's window the way the next start would see it.
    void CloseForm()
    {
        form->Show();
        form->Close();
        ASSERT_FALSE(form->Showing()) << errors.join(u'\n').toStdString();
        form.reset();
    }
};

// A window table row with every cell set.
inline std::vector<CellValue> WindowRow(const QString& number, const QString& message)
{
    return {number, QStringLiteral("X:1Y:2"), QString(), QStringLiteral("X:-5Y:7"), std::nullopt, std::nullopt,
            message, QStringLiteral("True")};
}
