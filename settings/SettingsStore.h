#pragma once

#include <QString>

#include <memory>

namespace brodilo::settings {

// The per-user settings store: a tree of keys with integer and string values, kept in
// $XDG_CONFIG_HOME/brodilo/user.reg in the text form of a registry export. One short-lived
// object per handler: it reads the file when a key is opened and rewrites it atomically on
// each write. Failures throw brodilo::Error with the texts
//   "Failed to get data for '%s'", "Invalid data type for '%s'", "Failed to set data for '%s'".
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore(); // closes the key

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // The store file in use ($XDG_CONFIG_HOME/brodilo/user.reg).
    static QString storePath();

    bool OpenKey(const QString &path, bool canCreate);
    bool ValueExists(const QString &name) const;
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;
    QString ReadString(const QString &name) const;
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    void WriteString(const QString &name, const QString &value);
    void CloseKey();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brodilo::settings
