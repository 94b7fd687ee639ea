#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brodilo::settings {

// The store file's contents: keys in file order, each with its values in file order, in the
// text form of a registry export. Entries that were read and not changed keep their original
// text, and value kinds we do not know are kept as text, so a rewrite changes only what was
// written.
struct RegValue
{
    enum class Kind { Dword, String, Hex, Unknown, Comment };

    QString name; // empty = the key's default value ("@")
    Kind kind = Kind::Comment;
    quint32 dword = 0;
    QString text; // String
    int hexType = -1; // Hex: -1 for "hex:", otherwise the n of "hex(n):"
    QByteArray bytes; // Hex
    QString original; // the entry's text as read; empty once changed

    bool isValue() const { return kind != Kind::Comment; }
    // The data length the value would have in the registry, strings in a one-byte code page.
    qsizetype dataLength() const;
    std::optional<qint32> integer() const;
    std::optional<QString> string() const;

    void setInteger(qint32 value);
    void setString(const QString &value); // line breaks and other controls go in hex form
};

struct RegKey
{
    QString path; // without a leading "\", as first written
    QList<RegValue> entries;

    RegValue *find(const QString &name);
    const RegValue *find(const QString &name) const;
};

struct RegFile
{
    QStringList leading; // header and comments before the first key
    QList<RegKey> keys;

    // Throws nothing; returns false with a line number and reason when the text is not a
    // registry export of ours.
    bool parse(const QByteArray &data, QString *why);
    QByteArray serialize() const;

    RegKey *findKey(const QString &path);
    bool keyExists(const QString &path) const; // also when only sub-keys are stored
    RegKey &createKey(const QString &path);

    static QString normalizedPath(const QString &path);
    static bool samePath(const QString &a, const QString &b);
};

} // namespace brodilo::settings
