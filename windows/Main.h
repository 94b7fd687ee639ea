#pragma once

#include "journal/FermentLog.h"
#include "windows/WindowsFwd.h"

#include <QMainWindow>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace brodilo::journal {
class Database;
class DataSet;
class Transaction;
} // namespace brodilo::journal

namespace brodilo::widgets {
class DataSource;
class DBGrid;
class DBText;
} // namespace brodilo::widgets

namespace brodilo::settings {
class TZeStorage;
}

namespace brodilo::skins {
class SkinManager;
}

namespace brodilo::report {
class BatchCardReport;
}

namespace brodilo::windows {

class BackupCommands;

// The main window: the journal list beside the details of the current batch, and every
// command of the program. It owns the connection, the transaction, its three data sets, the
// placement keeper, the skin manager and the batch card; they live exactly as long as it does.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override; // FormDestroy, then the components (commit, disconnect)

    // The windows created after this one; each is shown modally by a command. Any may be
    // null while it does not exist yet: its command then does nothing.
    void setWindows(windows::TPlodForm *plodForm, windows::TEdVinoForm *edVinoForm,
        windows::TOptionsForm *optionsForm, windows::TAboutZel *aboutZel);

    // The fermentation log window, opened by "Журнал брожения…" (F5) for the current batch.
    // Its maker is given at start: the log's tables are made then where the journal lacks them;
    // the window itself (its chart is costly) is made when first opened, by fermentLogForm().
    void setFermentLogMaker(std::function<windows::TFermentLogForm *()> make);
    windows::TFermentLogForm *fermentLogForm();
    const journal::LogSchemaStatus &logStatus() const { return m_logStatus; }

    // The journal file used by the connection step; by default the executable's folder +
    // "/vino.fdb". Tests point it at a temporary journal before the window is created.
    static void setJournalPath(const QString &path);
    static QString journalPath();

    // The journal is attached on a worker thread while the windows of the start are made and
    // the main window is shown; this takes the outcome: a failure is told as the connection
    // step's, and the steps that need the journal before its lists open follow. The first
    // activation calls it before the lists open; later calls do nothing.
    void finishStart();

    journal::Database *db1() const { return m_db1; }
    journal::Transaction *pFIBTransaction1() const { return m_transaction; }
    journal::DataSet *FIBDSSuslo() const { return m_suslo; }
    journal::DataSet *FIBDSPlod() const { return m_plod; }
    journal::DataSet *FIBDSPrintSuslo() const { return m_printSuslo; }
    widgets::DataSource *DataSource1() const { return m_dataSource1; }
    widgets::DBGrid *sDBGrid1() const { return m_grid; }
    settings::TZeStorage *ZeStorage1() const { return m_zeStorage; }
    skins::SkinManager *sSkinManager1() const { return m_skinManager; }
    report::BatchCardReport *frxReport1() const { return m_report; }
    BackupCommands *backupCommands() const { return m_backup; }
    windows::BatchReminders *reminders() const { return m_reminders; }

    // The commands (buttons, menu items, keys, double click).
    void InsertRecordButtonClick();
    void EditRecordButtonClick();
    void DeleteRecordButtonClick();
    void PlodSprButtonClick();
    void OptionsButtonClick();
    void sButton4Click();
    void AboutButtonClick();
    void CalculatorsButtonClick();
    void ExitButtonClick();
    void FermentLogButtonClick();

    // The outer (frame included) minimum size of the window.
    static constexpr int MinOuterWidth = 784;
    static constexpr int MinOuterHeight = 580;

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createComponents();
    void createPanels();
    void createMenu();
    QGroupBox *createSusloGroup();
    QGroupBox *createAddedGroup();
    QGroupBox *createStagesGroup();
    widgets::DBText *boundLabel(const QString &objectName, const QString &field);

    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    void FormResize();
    void beginConnect();
    void connectJournal();
    void prepareFermentLog();

    windows::CalculatorDefaults calculatorDefaults() const;
    void editOrDelete(RecordMode mode);
    // Runs one modal window of a command; the window's closing re-arms activation.
    template <typename Window> void showModal(Window *window);
    void rereadAndReposition(int savedRecNo);
    void applyMinimumSize();

    journal::Database *m_db1 = nullptr;
    journal::Transaction *m_transaction = nullptr;
    journal::DataSet *m_suslo = nullptr;
    journal::DataSet *m_plod = nullptr;
    journal::DataSet *m_printSuslo = nullptr;
    widgets::DataSource *m_dataSource1 = nullptr;
    widgets::DataSource *m_dataSource2 = nullptr;
    settings::TZeStorage *m_zeStorage = nullptr;
    skins::SkinManager *m_skinManager = nullptr;
    report::BatchCardReport *m_report = nullptr;
    BackupCommands *m_backup = nullptr;

    widgets::DBGrid *m_grid = nullptr;
    QGroupBox *m_susloGroup = nullptr;

    // Created after this window and destroyed before it (main.cpp), so plain pointers.
    windows::TPlodForm *m_plodForm = nullptr;
    windows::TEdVinoForm *m_edVinoForm = nullptr;
    windows::TOptionsForm *m_optionsForm = nullptr;
    windows::TAboutZel *m_aboutZel = nullptr;
    // Made on first use: it is not one of the windows the start-up creates.
    windows::TCalculatorsForm *m_calculators = nullptr;
    std::function<windows::TFermentLogForm *()> m_makeLog;
    windows::TFermentLogForm *m_logForm = nullptr;
    journal::LogSchemaStatus m_logStatus;
    windows::BatchReminders *m_reminders = nullptr;

    // Activation opens the lists once per showing and again after one of our modal windows
    // closed, never because a message box that the opening raised itself has closed.
    bool m_activationArmed = true;
    bool m_inActivation = false;
    bool m_journalFailedAtStart = false;
    // What the attaching thread found, read once the attach is taken over.
    struct StartFindings
    {
        bool indexAsked = false;
        bool indexWanted = false;
        bool logAsked = false;
        bool logPresent = false;
    };
    std::shared_ptr<StartFindings> m_found = std::make_shared<StartFindings>();
    bool m_connectPending = false; // begun by beginConnect, taken by finishStart
    bool m_recordBuildJournal = false;
    // The size the minimum bound widened the window to (0 where it did not).
    QSize m_widenedByBound{ 0, 0 };
};

} // namespace brodilo::windows
