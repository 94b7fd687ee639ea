#pragma once

#include "journal/Database.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brodilo::windows {

// The login window of a journal on a server: user name, password (never shown) and role.
// The password lives in this window only while it is open and in the connection's memory;
// it is never written to the settings, a log or the screen.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);
    ~TLoginForm() override;

    void setDatabaseName(const QString &name); // shown so the user knows where the login goes
    void setUserName(const QString &user);
    void setRole(const QString &role);
    QString userName() const;
    QString password() const;
    QString role() const;

    QLineEdit *EdUser() const { return m_user; }
    QLineEdit *EdPassword() const { return m_password; }
    QLineEdit *EdRole() const { return m_role; }
    QPushButton *BtnOk() const { return m_ok; }
    QPushButton *BtnCancel() const { return m_cancel; }

    // Shows the window modally with `user` and `role` filled in; on "Ок" returns true with the
    // three values. The password field is emptied when the window closes.
    static bool ask(
        QWidget *parent, const QString &database, QString &user, QString &password, QString &role);

    // Replaces the modal showing (tests fill the window and answer); returns the previous one.
    // An empty handler restores exec().
    using Handler = std::function<bool(TLoginForm &form)>;
    static Handler setHandler(Handler handler);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateOk();

    QLabel *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_role = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// The connection's login prompt (AutoReconnect's second try) through TLoginForm.
journal::Database::LoginPrompt loginPrompt(const journal::Database *db, QWidget *parent);

// The journal on a server: when "Software\Kvelmar\Brodilo" holds the string "database" (a
// connection string such as "host/3050:/srv/vino/vino.fdb"), points `db` there with the user
// name from "user" (SYSDBA when absent), installs the login prompt and asks for the password
// once. Returns false (and changes nothing) for the embedded journal. A value of the wrong kind
// raises the store's error.
bool configureServerJournal(journal::Database &db, QWidget *parent);
// True when the settings name a server journal (configureServerJournal would ask).
bool serverJournalSet();

} // namespace brodilo::windows
