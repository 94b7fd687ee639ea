#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace brodilo::journal {

// Backup, restore and validation of a journal through the engine's service manager, in the
// engine's own backup format. The journal may stay attached by the program during a backup
// (an online backup); a restore always writes a new file and never touches the journal itself.
// Failures throw DatabaseError (our Russian first line, then the engine's text).

// One line of the engine's verbose output, for a progress window.
using ServiceProgress = std::function<void(const QString &line)>;

// The account the service manager is attached with. The embedded engine checks no password;
// for a journal on a server (a connection string "host/3050:/path") these are the user's own.
struct ServiceLogin
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

void backupJournal(const QString &journal, const QString &backupFile,
    const ServiceProgress &progress = {}, const ServiceLogin &login = {});

// Restores `backupFile` into the new file `newJournal`; refuses a path where a file exists.
void restoreJournal(const QString &backupFile, const QString &newJournal,
    const ServiceProgress &progress = {}, const ServiceLogin &login = {});

// The engine's full validation (what "gfix -v -full" does). Returns the lines that report
// damage, empty when the file is sound; throws when the file cannot be validated at all
// (which for a journal means it is not sound either). Needs the file not attached elsewhere.
QStringList validateJournal(const QString &journal, const ServiceLogin &login = {});

// Restores the backup into a new file beside the journal and validates it. Returns the new
// file's path; on any failure the half-made file is removed and the journal is untouched.
QString restoreBeside(
    const QString &backupFile, const QString &journal, const ServiceProgress &progress = {});

// Puts the restored file in place of the journal, keeping the previous one as "<journal>.bak"
// (an older .bak is replaced). Nothing may hold the journal attached.
void swapInRestored(const QString &restored, const QString &journal);

// "vino-YYYY-MM-DD.fbk": the default name of a backup made on `day`.
QString defaultBackupName(const QDate &day);

// $XDG_DATA_HOME/brodilo/backups (default ~/.local/share/brodilo/backups).
QString automaticBackupFolder();

// The automatic backup at program end: at most one a day into automaticBackupFolder(), the
// newest `keep` kept. Returns the file made, empty when today's backup already exists.
QString automaticBackup(const QString &journal, const QDate &today, int keep = 10);

} // namespace brodilo::journal
