// Arbitrary bytes as an INI file. Reading must never fail; a value written
// must read back from the rewritten file, and every other value read before
// must read the same after.
#include "Errors.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString g_path;

struct Lookup {
    QString section;
    QString key;
};

// Names roughly as the file's lines give them, so that most lookups hit.
// Without blanks at their ends, two of them name the same entry exactly when
// they are equal but for letter case.
std::vector<Lookup> Lookups(const QString& text)
{
    std::vector<Lookup> lookups;
    QString section;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size() && lookups.size() < 64; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'['))
            section = line.mid(1).section(u']', 0, 0).trimmed();
        else if (line.contains(u'='))
            lookups.push_back({section, line.section(u'=', 0, 0).trimmed()});
    }
    lookups.push_back({u"Fuzz"_s, u"Key"_s});
    return lookups;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every input is written to the disk; memory-backed if there is one.
    const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    QByteArray folder = QFile::encodeName(base + u"/IniFileFuzz-XXXXXX"_s);
    if (!::mkdtemp(folder.data()))
        std::abort();
    g_path = QFile::decodeName(folder) + u"/fuzz.ini"_s;
    std::atexit([] { QDir(QFileInfo(g_path).path()).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const std::vector<Lookup> lookups = Lookups(QString::fromUtf8(bytes));
    // The last name the file gives, and a value from its last line.
    const Lookup target = lookups.size() > 1 ? lookups[lookups.size() - 2] : lookups.back();
    QString value = QString::fromUtf8(bytes).section(u'\n', -1).left(200);
    if (!value.isEmpty() && value.back().isHighSurrogate())
        value.chop(1);

    std::vector<QString> before;
    bool written = true;
    {
        IniFile ini(g_path);
        for (const Lookup& lookup : lookups) {
            before.push_back(ini.ReadString(lookup.section, lookup.key, u"\u0001default"_s));
            ini.ReadInteger(lookup.section, lookup.key, 0);
            ini.ReadBool(lookup.section, lookup.key, false);
        }
        try {
            ini.WriteString(target.section, target.key, value);
            ini.UpdateFile();
        } catch (const EIniFileException&) {
            written = false;
        }
    }
    if (!written)
        return 0;
    const IniFile reread(g_path);
    for (size_t i = 0; i < lookups.size(); ++i) {
        const Lookup& lookup = lookups[i];
        const QString now = reread.ReadString(lookup.section, lookup.key, u"\u0001default"_s);
        const bool isTarget = lookup.section.compare(target.section, Qt::CaseInsensitive) == 0
            && lookup.key.compare(target.key, Qt::CaseInsensitive) == 0;
        if (now != (isTarget ? value : before[i]))
            __builtin_trap();
    }
    return 0;
}
