// Writes the seed inputs of the fuzz targets into <folder>/ListFileFuzz and
// <folder>/IniFileFuzz. List files come from our own writer, so the seeds
// follow the format as it is now.
#include "ListFile.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns true only if the file opened and all bytes were written. Truncate lets a second run
// replace an earlier seed with the same number.
bool WriteSeed(const QString& folder, int number, const QByteArray& bytes)
{
    QFile file(folder + u"/seed-"_s + QString::number(number));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: FuzzSeeds <corpus folder>\n");
        // A wrong argument count exits with 2, while a failed folder or file exits with 1.
        return 2;
    }
    const QString root = QFile::decodeName(argv[1]);
    const QString listFolder = root + u"/ListFileFuzz"_s;
    const QString iniFolder = root + u"/IniFileFuzz"_s;
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(listFolder) || !QDir().mkpath(iniFolder))
        return 1;

    const QByteArray lists[] = {
        FormatListFile(3, {}),
        FormatListFile(3, {{u"Ziel"_s, std::nullopt, u""_s}, {u"äöü €"_s, u"😀"_s, u"x"_s}}),
        FormatListFile(1, {{u"a"_s}, {std::nullopt}}),
        FormatListFile(4, {{u"1"_s, u"2"_s, u"3"_s, u"4"_s}}),
    };
    // The INI seeds include a hex value, a quoted value, a byte order mark with CRLF lines, an
    // empty section, a key before any section, sections differing only in case, blanks around
    // names, a line without '=' and an unclosed bracket.
    const QByteArray inis[] = {
        "[Main]\nWidth=640\nHeight=0x1E0\nVisible=1\nName=\"  quoted  \"\n",
        "\xEF\xBB\xBF; comment\r\n[Fenster]\r\nTitel=Grüße €\r\n\r\n[Leer]\r\n",
        "preamble=1\n[A]\nx=-5\n[a]\nX=7\n[ B ]\n  k  =  'v'  \nbroken line\n[C\nz=abc\n",
    };
    bool written = true;
    for (size_t i = 0; i < std::size(lists); ++i)
        written = WriteSeed(listFolder, int(i), lists[i]) && written;
    for (size_t i = 0; i < std::size(inis); ++i)
        written = WriteSeed(iniFolder, int(i), inis[i]) && written;
    return written ? 0 : 1;
}
