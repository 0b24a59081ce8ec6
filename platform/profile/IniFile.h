#pragma once
// A profile (INI) file read and written in place: sections and keys without regard to case,
// a missing file, section or key reads as the default, and writing one key keeps every other
// line of the file as it stands (comments, order, other sections, line ends). The file is read
// afresh by every call, so two objects on one path always agree. Text is Windows 1252.
#include <QString>
#include <QStringList>

namespace zuk {

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& fileName() const { return m_path; }

    // The value after "key=", blanks around it removed; `fallback` when missing.
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    // A value that is not a whole number ("12 ans", "") reads as `fallback`; "0x1F" and "$1F" are hex.
    int readInteger(const QString& section, const QString& key, int fallback = 0) const;
    bool sectionExists(const QString& section) const;
    // The keys of a section in file order, as written.
    QStringList readSection(const QString& section) const;

    // Replaces the key's value, or adds the key at the end of its section, or adds the section
    // at the end of the file; creates the file when missing. Throws InOutError on failure.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

private:
    QString m_path;
};

} // namespace zuk
