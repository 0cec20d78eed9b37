// The program killed with SIGKILL at random moments while it saves: every
// file it leaves is a whole one, of a save that had begun, and the next start
// loads all of them.
//
// The test runs this executable again as a child that saves the main window
// in a loop, each save one numbered generation in every file, and says on its
// standard output when a generation begins and when it is done.
#include "Application.h"
#include "Errors.h"
#include "FakePlatform.h"
#include "FileBytes.h"
#include "IniFile.h"
#include "ListFile.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char* const FolderVariable = "ORVANTA_CRASH_FOLDER";
constexpr int Rows = 3000;
constexpr int WindowColumns = 8;

ListRows WindowRows(int generation)
{
    const QString number = QString::number(generation);
    ListRows rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        rows.push_back({number, u"X:10Y:20"_s, u"X:-30Y:40"_s, std::nullopt, std::nullopt, std::nullopt,
                        u"Nachricht %1 mit etwas Text, damit das Speichern dauert"_s.arg(i), u"True"_s});
    return rows;
}

TEST(CrashChild, SavesUntilKilled)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of CrashTest.SavesKilledAtRandom";
    FakePlatform fake;
    fake.appDataFolder = folder;
    Application app;
    QStringList errors;
    app.ShowError = [&](const QString& text) { errors.append(text); };
    TForm1 form(app, fake.platform());
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The wait time carries the generation of the settings file.
    for (int generation = form.EditSpinWartezeit.Value() + 1;; ++generation) {
        std::printf("begin %d\n", generation);
        std::fflush(stdout);
        const QString name = u"gen "_s + QString::number(generation);
        form.EditSpinWartezeit.SetValue(generation);
        form.EditText_ProfilName.SetText(name);
        form.TabelleFenster.SetRows(WindowRows(generation));
        form.Tabelle_Profile.SetRows({{name}});
        form.Close();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        std::printf("done %d\n", generation);
        std::fflush(stdout);
    }
}

// The rows of a list file; a file that does not load fails the test.
ListRows Load(const QString& path, int columns)
{
    try {
        return LoadListFile(path, columns);
    } catch (const Exception& e) {
        ADD_FAILURE() << path.toStdString() << ": " << e.Message().toStdString();
        return {};
    }
}

// Checks every file that is there: it loads, holds one generation whole, and
// that generation is one whose save had begun and is not older than the last
// save that was done.
void CheckFiles(const QString& folder, int done, int begun)
{
    auto check = [&](const QString& file, int generation) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_GE(generation, done) << "a finished save was lost";
        EXPECT_LE(generation, begun);
    };
    if (QFileInfo::exists(folder + u"Einstellungen.ini"_s)) {
        const IniFile ini(folder + u"Einstellungen.ini"_s);
        const int generation = ini.ReadInteger(u"Editfelder"_s, u"EditSpinWartezeit"_s, -1);
        EXPECT_EQ(ini.ReadString(u"Editfelder"_s, u"EditText_ProfilName"_s, {}), u"gen "_s + QString::number(generation));
        EXPECT_EQ(ini.ReadInteger(u"Hauptfenster"_s, u"Left"_s, -1), 350);
        check(u"Einstellungen.ini"_s, generation);
    }
    if (QFileInfo::exists(folder + u"FensterPositionen.txt"_s)) {
        const ListRows rows = Load(folder + u"FensterPositionen.txt"_s, WindowColumns);
        ASSERT_FALSE(rows.empty());
        const int generation = rows[0][0]->toInt();
        EXPECT_EQ(rows, WindowRows(generation));
        check(u"FensterPositionen.txt"_s, generation);
    }
    if (QFileInfo::exists(folder + u"Profile.txt"_s)) {
        const ListRows rows = Load(folder + u"Profile.txt"_s, 1);
        ASSERT_EQ(rows.size(), 1u);
        check(u"Profile.txt"_s, rows[0][0]->mid(4).toInt());
    }
}

class CrashTest : public ::testing::Test {
protected:
    // Generation 0, as a child would have saved it.
    void SetUp() override
    {
        WriteFileBytes(Folder() + u"Einstellungen.ini"_s,
                       "[Editfelder]\nEditSpinWartezeit=0\nEditText_ProfilName=gen 0\n[Hauptfenster]\nLeft=350\n");
        SaveListFile(Folder() + u"FensterPositionen.txt"_s, WindowColumns, WindowRows(0));
        SaveListFile(Folder() + u"Profile.txt"_s, 1, {{u"gen 0"_s}});
    }

    QString Folder() const { return dir.path() + u"/Orvanta/"_s; }

    // Starts the child and kills it at a random moment: at times while it
    // starts (loading, then saving what it loaded), at times in its loop.
    void RunAndKill(bool inLoop)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FolderVariable), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=CrashChild.*"_s});
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray lines;
        QRandomGenerator* random = QRandomGenerator::global();
        if (inLoop) {
            while (!lines.contains("\ndone ") && child.waitForReadyRead(10000))
                lines += child.readAllStandardOutput();
            ASSERT_TRUE(lines.contains("\ndone ")) << lines.toStdString() << child.readAllStandardError().toStdString();
            QThread::msleep(random->bounded(40));
        } else {
            QThread::msleep(50 + random->bounded(300));
        }
        ASSERT_EQ(child.state(), QProcess::Running) << lines.toStdString() << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(5000));
        lines += child.readAllStandardOutput();
        for (const QByteArray& line : lines.split('\n')) {
            if (line.startsWith("begin "))
                begun = std::max(begun, line.mid(6).toInt());
            if (line.startsWith("done "))
                done = std::max(done, line.mid(5).toInt());
        }
    }

    QTemporaryDir dir;
    // The newest generation whose save a child began, and finished.
    int begun = 0;
    int done = 0;
};

TEST_F(CrashTest, SavesKilledAtRandomLeaveWholeFiles)
{
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        RunAndKill(run % 3 != 0);
        if (HasFailure())
            return;
        CheckFiles(Folder(), done, begun);
    }
    EXPECT_GT(done, 20) << "the children got to save";
    EXPECT_TRUE(QDir(Folder()).entryList({u"*.unlesbar-*"_s}).isEmpty()) << "a start found a file it could not load";
}

} // namespace
