#pragma once

#include <QApplication>
#include <QLockFile>
#include <QString>

namespace brodilo::app {

// The application object. notify() is only the last backstop: every handler of ours runs
// guarded already, so an error reaching it is a handler that forgot the guard.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Under Wayland the program runs on XWayland: window placement needs real screen positions.
// Call before the application object exists; an explicit QT_QPA_PLATFORM wins.
void choosePlatform();

// Qt's own texts (buttons, file and print dialogs) in Russian.
void installQtTranslations(QCoreApplication &app);

// The application's default error handler: a critical message box titled "Бродило".
void installMessageBoxErrorHandler();

// How long the program's hints (tool tips) stay visible, in milliseconds. A window may keep
// its own pause by setting the property "hintHidePause" on itself.
void setHintHidePause(int msec);
int hintHidePause();

// Ends the program in order (the main window closes, data sets close, the transaction
// commits) when the session sends SIGTERM, SIGHUP or SIGINT. Call after the journal was first
// attached: the engine installs handlers of its own that shut it down but leave the process
// running, and these replace them.
void closeOnTerminationSignals(QWidget *mainWindow);

// One running program per user. The lock lives in the user's runtime folder; a lock left by
// a crashed run is recognised as stale (its process is gone) and taken over.
class SingleInstanceLock
{
public:
    SingleInstanceLock();
    explicit SingleInstanceLock(const QString &lockFilePath);
    bool tryLock();
    void unlock();
    QString path() const { return m_path; }
    static QString defaultPath();
    static QString alreadyRunningText() { return QStringLiteral("Бродило уже запущено"); }

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace brodilo::app
