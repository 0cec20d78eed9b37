#pragma once

#include <QString>
#include <optional>
#include <vector>

// Settings in an INI file: "[Section]" lines, each followed by "Key=Value"
// lines. Sections and keys are found without regard to letter case, and
// blanks (spaces, tabs) around names and values do not count. The file is
// UTF-8; its order of sections and keys, its comments and other lines stay as
// they are, and CRLF line ends stay CRLF.
//
// The file is read once, when the object is made; reads see the writes made
// through the object since. Writes are gathered and reach the disk as one
// atomic replacement of the whole file, in UpdateFile() or the destructor.
// The first write checks that the file can be written at all and throws
// EIniFileException there, so a refused file fails before anything else of
// the caller's happens.
class IniFile {
public:
    // A missing file reads as empty. So does one that cannot be read, that is
    // no regular file (a folder, a pipe, a device) or that is larger than
    // MaxFileSize; ReadFailure() then says why.
    explicit IniFile(const QString& path);
    // Writes pending changes; a failure here goes unreported, so callers that
    // must know call UpdateFile() first.
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The value read as an integer: 0 is false, any other integer true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // A decimal number with an optional sign, or "0x"/"0X" and hexadecimal
    // digits for a 32-bit pattern ("0xFFFFFFFF" is -1). Any other text, and a
    // number beyond 32 bits, gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // At most MaxStringLength UTF-16 code units come back, like the fixed
    // buffer of the Windows functions this class replaces; a cut that would
    // split a surrogate pair drops its first half as well.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Each write throws EIniFileException::CannotWrite when the file cannot be
    // written, or when the value, section or key cannot be held in a line:
    // texts holding CR or LF, a section holding ']', a key holding '=' or
    // beginning with '['. A refused write changes nothing.
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Any text without CR and LF reads back unchanged, blanks at its ends and
    // enclosing quotes included (such values are written in double quotes,
    // which the reader removes, as the Windows functions do).
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Writes pending changes now; throws EIniFileException::CannotWrite.
    void UpdateFile();

    const std::optional<QString>& ReadFailure() const { return m_readFailure; }

    static constexpr qsizetype MaxStringLength = 2047;
    // Far beyond any settings file, and still read in a moment.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

private:
    struct Line {
        QString text;
        QString key; // without blanks; meaningful only when isEntry
        bool isEntry = false;
    };
    struct Section {
        QString name;
        std::vector<Line> lines; // the header line first
    };

    void Parse(QStringView text);
    QString Serialize() const;
    // Positions in m_sections and in a section's lines; -1 when absent.
    qsizetype SectionIndex(QStringView name) const;
    static qsizetype EntryIndex(const Section& section, QStringView key);
    // The entry's line, or nullptr.
    const Line* FindEntry(const QString& section, const QString& key) const;
    void Write(const QString& section, const QString& key, const QString& value);

    QString m_path;
    std::optional<QString> m_readFailure;
    // Lines before the first section header; nothing reads them.
    std::vector<QString> m_preamble;
    std::vector<Section> m_sections;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_checkedWritable = false;
    bool m_dirty = false;
};
