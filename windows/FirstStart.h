#pragma once

#include "core/Layout.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brodilo::journal {
class Database;
}

namespace brodilo::windows {

// Which journal the program opens: a local file, the server named in the settings, or none.
struct JournalChoice
{
    enum class Kind { None, Local, Server };
    Kind kind = Kind::None;
    QString path; // the local file
};

// The first start of an installed program with no journal: a journal is never made silently.
// The window offers a new empty journal in the user's data folder, an existing vino.fdb (copied
// in after a check, or used where it stands) or a journal on a Firebird server. "Продолжить"
// carries the choice out; a failure is told and the window stays open.
class TFirstStartForm : public QDialog
{
    Q_OBJECT
public:
    // newJournal: the journal a new one or a copy becomes; offered: a journal known from an
    // earlier run (the build-folder program's), put in the file field.
    TFirstStartForm(const QString &newJournal, const QString &offered, QWidget *parent = nullptr);
    ~TFirstStartForm() override;

    // A line above the choices (why the window is shown again, say).
    void setNote(const QString &text);

    QRadioButton *RbNew() const { return m_new; }
    QRadioButton *RbExisting() const { return m_existing; }
    QRadioButton *RbServer() const { return m_server; }
    QLineEdit *EdFile() const { return m_file; }
    QPushButton *BtnBrowse() const { return m_browse; }
    QRadioButton *RbCopy() const { return m_copy; }
    QRadioButton *RbInPlace() const { return m_inPlace; }
    QLineEdit *EdServer() const { return m_connection; }
    QLineEdit *EdUser() const { return m_user; }
    QPushButton *BtnOk() const { return m_ok; }
    QPushButton *BtnCancel() const { return m_cancel; }

    JournalChoice choice() const { return m_choice; }

    // Tests: the file dialog of "Обзор…" (returns the chosen file, empty for none).
    using FileChooser = std::function<QString(QWidget *parent, const QString &folder)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // Shows the window modally; tests answer it in the hook instead of a person.
    static JournalChoice ask(
        const QString &newJournal, const QString &offered, const QString &note, QWidget *parent);
    using Hook = std::function<void(TFirstStartForm &form)>;
    static Hook setShownHook(Hook hook);

    void accept() override;

private:
    void updateEnabled();
    void browse();
    JournalChoice carryOut();

    QString m_newJournal;
    QLabel *m_note = nullptr;
    QRadioButton *m_new = nullptr;
    QRadioButton *m_existing = nullptr;
    QRadioButton *m_server = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QRadioButton *m_copy = nullptr;
    QRadioButton *m_inPlace = nullptr;
    QLineEdit *m_connection = nullptr;
    QLineEdit *m_user = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    JournalChoice m_choice;
    FileChooser m_chooser;
};

// The settings values of the local journal: "journalfile" is the file last used;
// "journalfilechosen" says that the user chose it for the installed program (a build-folder run
// records its own journal without that mark, and the installed program only offers it).
QString storedJournalFile(bool *chosen = nullptr);
void storeJournalFile(const QString &path, bool chosen);

// The installed program's journal: the one chosen before, else the user's vino.fdb, else what
// the first-start window gives (nothing when it was cancelled).
JournalChoice installedJournal(const layout::Folders &folders, QWidget *parent);
// The same where no window is needed: the chosen journal or the user's vino.fdb, when the file
// is there; empty otherwise.
QString installedJournalWithoutAsking(const layout::Folders &folders);

// Points the connection at the installed program's journal and opens it; with no journal chosen
// it says so (throws) and the program goes on with empty lists.
void connectInstalledJournal(
    journal::Database &db, const layout::Folders &folders, QWidget *parent);

// After a build-folder run opened its journal: "journalfile" records it, unless the user chose
// another one for the installed program.
void recordBuildJournal(const QString &path);

// Checks that a file is a sound journal: it opens, holds the batches and the fruits, and the
// engine's validation finds no damage. Throws brodilo::Error with the reason, naming the file
// as shownAs when given (a copy is checked under the original's name).
void checkJournalFile(const QString &path, const QString &shownAs = QString());

} // namespace brodilo::windows
