/*
 * Keeps an INI file as its lines in memory and rewrites the file whole. The constructor decodes
 * the file as UTF-8, and Parse splits it into preamble lines and sections: each section is a
 * header line followed by its own lines, and entries carry their trimmed key. Reads go through
 * FindEntry, which takes the first section and then the first entry whose names match without
 * regard to case, and decode the text after '='. Writes edit or insert one line and set m_dirty.
 * UpdateFile and the destructor turn the lines back into text with Serialize and replace the file
 * in one step.
 */
#include "IniFile.h"

#include "Errors.h"
#include "posix/AtomicFile.h"
#include "posix/RegularFile.h"

#include <QStringDecoder>
#include <climits>
#include <optional>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs, as the Windows functions strip: other white space
// (no-break spaces, form feeds) belongs to the value.
QStringView TrimBlanks(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The value as written after '=': blanks around it do not count, and one
// pair of matching quotes around it is removed.
QStringView DecodeValue(QStringView raw)
{
    QStringView value = TrimBlanks(raw);
    // Both ends must hold the same quote character, so "'x\"" keeps both of its quotes. A single
    // quote character alone is too short for the test and stays as it is.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

// Keys hold no '=', so the first one in an entry line ends the key.
QStringView EntryValue(const QString& line)
{
    return DecodeValue(QStringView(line).sliced(line.indexOf(u'=') + 1));
}

// Quotes the values DecodeValue would change otherwise.
QString EncodeValue(const QString& value)
{
    // A value that starts with a quote is quoted as well. For example, 'a' is written as "'a'" in
    // double quotes, and the reader strips only the outer pair, so the inner quotes come back.
    if (value.isEmpty())
        return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front()))
        return u'"' + value + u'"';
    return value;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<int> ParseInteger(QStringView text)
{
    // Hex needs at least one digit after the prefix. A bare "0x" falls through to the decimal path
    // and fails there at the 'x'.
    if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X"))) {
        quint64 value = 0;
        for (const QChar c : text.sliced(2)) {
            const int digit = HexDigit(c.unicode());
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            // The test after each digit stops at 32 bits, so the 64-bit value never overflows. For
            // example, 0xFFFFFFFF is quint32 4294967295, which reads back as int -1.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return int(quint32(value));
    }
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // One beyond INT_MAX is let through so that "-2147483648" can reach INT_MIN. The same
        // magnitude without a minus sign is refused by the INT_MAX test after the sign is applied.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// A name or value a line can hold so that it reads back as written.
bool FitsInLine(const QString& text)
{
    return !text.contains(u'\n') && !text.contains(u'\r');
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    // m_readFailure keeps the reason for a failed read, and parsing goes on with whatever bytes
    // came back.
    const FileContents file = ReadRegularFile(path, MaxFileSize);
    m_readFailure = file.failure;
    // The mark is kept in the text, so that Parse() sees it and it is written back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(file.bytes);
    Parse(text);
}

IniFile::~IniFile()
{
    // A destructor must not throw; callers that need to know use UpdateFile().
    try {
        UpdateFile();
    } catch (...) {
    }
}

void IniFile::Parse(QStringView text)
{
    // A leading mark is remembered and taken off, so it neither joins the first line's text nor is
    // written twice. Serialize puts it back in front.
    if (text.startsWith(u'\uFEFF')) {
        m_bom = true;
        text = text.sliced(1);
    }
    // CR, LF and CRLF all end a line, so no line holds either character and
    // writing lines back with one kind of line end reads back the same.
    bool firstBreak = true;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        // CR followed by LF is one line end, and a CR or LF alone is one too. For example,
        // "a\r\nb\nc" gives the lines a, b and c, with start advancing past two characters and
        // then one.
        const bool crlf = text.sliced(end).startsWith(u"\r\n");
        start = end + (crlf ? 2 : 1);
        // Only the first line end sets the style used for the whole file when it is written back.
        // A file with no line end at all is written with LF.
        if (firstBreak && end < text.size()) {
            m_crlf = crlf;
            firstBreak = false;
        }

        const QStringView trimmed = TrimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            QStringView name = trimmed.sliced(1);
            const qsizetype close = name.indexOf(u']');
            if (close >= 0)
                name.truncate(close);
            // The name ends at the first ']', or at the line end when there is none. The header
            // line itself is kept verbatim as the section's first line, so text after ']' survives
            // a rewrite.
            m_sections.push_back({TrimBlanks(name).toString(), {{line.toString(), {}, false}}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line without '=' gets an empty key and isEntry false, so it is only carried as text;
        // blank lines and comments take this path. Lines before any header keep only their text.
        Line entry{line.toString(), TrimBlanks(line.first(qMax(equals, 0))).toString(), equals >= 0};
        if (m_sections.empty())
            m_preamble.push_back(entry.text);
        else
            m_sections.back().lines.push_back(std::move(entry));
    }
}

QString IniFile::Serialize() const
{
    // Every line, the last included, is followed by a line end, so a file whose last line had none
    // gains one when it is written.
    const QString lineEnd = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    if (m_bom)
        text += u'\uFEFF';
    for (const QString& line : m_preamble)
        text += line + lineEnd;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines)
            text += line.text + lineEnd;
    }
    return text;
}

qsizetype IniFile::SectionIndex(QStringView name) const
{
    name = TrimBlanks(name);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // The first matching section wins, so a later section with the same name is never read or
        // written.
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

qsizetype IniFile::EntryIndex(const Section& section, QStringView key)
{
    key = TrimBlanks(key);
    for (size_t i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.isEntry && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

const IniFile::Line* IniFile::FindEntry(const QString& section, const QString& key) const
{
    const qsizetype s = SectionIndex(section);
    if (s < 0)
        return nullptr;
    const Section& found = m_sections[size_t(s)];
    const qsizetype e = EntryIndex(found, key);
    return e < 0 ? nullptr : &found.lines[size_t(e)];
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Text that is no integer, such as "true", gives def. So does a missing key, because the empty
    // default does not parse.
    const std::optional<int> value = ParseInteger(ReadString(section, key, {}));
    return value ? *value != 0 : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    return ParseInteger(ReadString(section, key, {})).value_or(def);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Line* entry = FindEntry(section, key);
    QString value = entry ? EntryValue(entry->text).toString() : def;
    // For example, a value of 2050 units is cut to 2047. If index 2046 is then a high surrogate,
    // its low half was cut off, so it goes too and 2046 units remain.
    if (value.size() > MaxStringLength) {
        value.truncate(MaxStringLength);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    Write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    Write(section, key, QString::number(value));
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Write(section, key, value);
}

void IniFile::Write(const QString& section, const QString& key, const QString& value)
{
    const QStringView sectionName = TrimBlanks(section);
    const QStringView keyName = TrimBlanks(key);
    // All of these tests run before the file test and before any change, so a refused write leaves
    // the object as it was. The '[' test uses the trimmed key, so a key of "  [x" is refused as
    // well.
    const bool fits = FitsInLine(section) && !section.contains(u']') && FitsInLine(key) && !key.contains(u'=')
        && !keyName.startsWith(u'[') && FitsInLine(value);
    if (!fits)
        throw EIniFileException::CannotWrite(
            m_path, QStringLiteral("Abschnitt, Schlüssel oder Wert passt nicht in eine Zeile"));
    // Only a passed test is remembered. A failing one throws, and the test runs again at the next
    // write.
    if (!m_checkedWritable) {
        if (const FileFailure failure = CheckFileReplaceable(m_path))
            throw EIniFileException::CannotWrite(m_path, *failure);
        m_checkedWritable = true;
    }

    qsizetype s = SectionIndex(sectionName);
    if (s < 0) {
        m_sections.push_back({sectionName.toString(), {{u'[' + sectionName + u']', {}, false}}});
        s = qsizetype(m_sections.size()) - 1;
    }
    std::vector<Line>& lines = m_sections[size_t(s)].lines;
    const qsizetype e = EntryIndex(m_sections[size_t(s)], keyName);
    if (e >= 0) {
        Line& line = lines[size_t(e)];
        // An equal value returns without setting m_dirty, so writing a value already present
        // causes no file write. A changed line is rebuilt from the trimmed key, which drops the
        // original spacing around the key.
        if (EntryValue(line.text) == value)
            return;
        line.text = line.key + u'=' + EncodeValue(value);
    } else {
        // After the section's last entry, so blank lines and comments that
        // end the section stay between it and the next one.
        auto last = lines.end();
        // The scan stops at lines[0], the header, which is never an entry. Example: for header,
        // "a=1", a blank line and a comment, last steps back over the comment and the blank line,
        // and the new entry lands right after "a=1".
        while (last - 1 != lines.begin() && !(last - 1)->isEntry)
            --last;
        lines.insert(last, {keyName + u'=' + EncodeValue(value), keyName.toString(), true});
    }
    m_dirty = true;
}

void IniFile::UpdateFile()
{
    // m_dirty clears only after the replacement succeeded, so after a failure the changes stay
    // pending for the next call or the destructor.
    if (!m_dirty)
        return;
    if (const FileFailure failure = ReplaceFileAtomically(m_path, Serialize().toUtf8()))
        throw EIniFileException::CannotWrite(m_path, *failure);
    m_dirty = false;
}
