#include "windows/Main.h"

#include "app/Application.h"
#include "calc/Gravity.h"
#include "core/Guarded.h"
#include "core/Layout.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/ListIndex.h"
#include "journal/Reposition.h"
#include "journal/Statements.h"
#include "report/BatchCardReport.h"
#include "settings/ZeStorage.h"
#include "skins/SkinManager.h"
#include "skins/StartupStyle.h"
#include "widgets/DBGrid.h"
#include "widgets/DBText.h"
#include "widgets/DataSource.h"
#include "widgets/HintPause.h"
#include "windows/FirstStart.h"
#include "windows/ListIndexStep.h"
#include "windows/LoginDialog.h"
#include "windows/ProgressStep.h"
#include "windows/Windows.h"

#include "journal/FermentLog.h"
#include "windows/BackupCommands.h"
#include "windows/JournalExchange.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace brodilo::windows {

namespace {

using namespace Qt::StringLiterals;

// The fruit list the card reads: the directory's statements, as it has always had them, without
// the key drawing of the directory window's own data set (journal::setFruitStatements).
void setFruitListStatements(journal::DataSet &ds)
{
    ds.setSelectSql(journal::sql::fruitList());
    ds.setInsertSql(journal::sql::fruitInsert());
    ds.setUpdateSql(journal::sql::fruitUpdate());
    ds.setDeleteSql(journal::sql::fruitDelete());
    ds.setRefreshSql(journal::sql::fruitRefresh());
    ds.setAutoCommit(true);
}

QString &journalPathOverride()
{
    static QString path;
    return path;
}

const QString NullToIntegerText = u"Could not convert variant of type (Null) into type (Integer)"_s;

QFont boldFont(const QFont &base, qreal pointDelta = 0)
{
    QFont font = base;
    font.setBold(true);
    if (pointDelta != 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + pointDelta);
    return font;
}

// A group of the details panel: its caption in the window's font made bold, at the designed
// least height, with a grid inside.
std::pair<QGroupBox *, QGridLayout *> detailsGroup(const QString &title, const QString &name,
    const QFont &windowFont, int minHeight, const QMargins &margins)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    box->setFont(boldFont(windowFont));
    box->setMinimumHeight(minHeight);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(margins);
    return { box, grid };
}

// A caption and the label bound to a batch field beside it.
struct BoundRow
{
    const char *caption; // translated where shown
    const char16_t *name;
    const char16_t *field;
};

// The details are bold throughout: set on each label, so that no style's font rule for
// labels takes it away.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(boldFont(parent->font()));
    return label;
}

QFrame *line(QFrame::Shape shape, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(tr("Бродило"));
    // The designed "MS Sans Serif" is not on Linux; DejaVu Sans keeps the layout's widths.
    if (QFont::substitute(u"MS Sans Serif"_s) == u"MS Sans Serif"_s)
        QFont::insertSubstitution(u"MS Sans Serif"_s, u"DejaVu Sans"_s);
    QFont designed(u"MS Sans Serif"_s);
    designed.setPointSize(8);
    // Cyrillic and Latin need no shaping: without it the list and the details are laid out in
    // a third of the time (scripts that need shaping are still shaped).
    designed.setStyleStrategy(QFont::PreferNoShaping);
    setFont(designed);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    createComponents();
    beginConnect();
    createPanels();
    createMenu();
    // The reminders of the log in the status line, for the rows the list has read.
    m_reminders = new windows::BatchReminders(m_suslo, m_grid, statusBar(), this);
    // A parent's font does not reach its children while a style sheet is on (the skin manager
    // starts with one), so every control is given the designed font itself.
    for (QWidget *child : findChildren<QWidget *>())
        if (!child->testAttribute(Qt::WA_SetFont))
            child->setFont(designed);

    // The designed placement: client 755 x 582 at 233,148 (the stored one replaces it).
    resize(755, 582);
    move(233, 148);
    applyMinimumSize();

    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
    m_reminders->stopWorker();
    // The day's backup is made while the connection is still there.
    guarded([&] { m_backup->automaticBackupAtEnd(); });
    // The components go in dependency order: the controls and the card read the data sets,
    // the data sets use the connection. Destroying the connection commits the transaction.
    delete takeCentralWidget();
    delete m_report;
    delete m_dataSource1;
    delete m_dataSource2;
    delete m_printSuslo;
    delete m_plod;
    delete m_suslo;
    delete m_db1;
}

void TForm1::setJournalPath(const QString &path)
{
    journalPathOverride() = path;
}

QString TForm1::journalPath()
{
    const QString &path = journalPathOverride();
    return path.isEmpty() ? journal::Database::executableJournalPath() : path;
}

void TForm1::setWindows(windows::TPlodForm *plodForm, windows::TEdVinoForm *edVinoForm,
    windows::TOptionsForm *optionsForm, windows::TAboutZel *aboutZel)
{
    m_plodForm = plodForm;
    m_edVinoForm = edVinoForm;
    m_optionsForm = optionsForm;
    m_aboutZel = aboutZel;
}

void TForm1::createComponents()
{
    m_db1 = new journal::Database(this);
    m_db1->setObjectName(u"db1"_s);
    m_db1->setAutoReconnect(true);
    m_transaction = m_db1->defaultTransaction();

    m_suslo = new journal::DataSet(this);
    m_suslo->setObjectName(u"FIBDSSuslo"_s);
    m_suslo->setDatabase(m_db1);
    m_suslo->setDataSetId(1);
    journal::setBatchStatements(*m_suslo, false);

    m_plod = new journal::DataSet(this);
    m_plod->setObjectName(u"FIBDSPlod"_s);
    m_plod->setDatabase(m_db1);
    m_plod->setDataSetId(2);
    setFruitListStatements(*m_plod);

    m_printSuslo = new journal::DataSet(this);
    m_printSuslo->setObjectName(u"FIBDSPrintSuslo"_s);
    m_printSuslo->setDatabase(m_db1);
    m_printSuslo->setDataSetId(3);
    journal::setBatchStatements(*m_printSuslo, true);
    m_printSuslo->setMaster(m_suslo, u"id"_s, u"ID"_s);

    m_dataSource1 = new widgets::DataSource(this);
    m_dataSource1->setObjectName(u"DataSource1"_s);
    m_dataSource1->setDataSet(m_suslo);
    m_dataSource2 = new widgets::DataSource(this);
    m_dataSource2->setObjectName(u"DataSource2"_s);
    m_dataSource2->setDataSet(m_plod);

    m_zeStorage = new settings::TZeStorage(this);
    m_zeStorage->setObjectName(u"ZeStorage1"_s);
    m_zeStorage->setRegPath(settings::Folder::MainPlace);
    m_zeStorage->setActive(true);

    // The stored style decides the look at start: nothing is applied before it is read.
    m_skinManager = new skins::SkinManager(this, skins::SkinManager::Start::Held);
    m_skinManager->setObjectName(u"sSkinManager1"_s);

    m_report = new report::BatchCardReport(m_plod, m_printSuslo, this);
    m_report->setObjectName(u"frxReport1"_s);
}

widgets::DBText *TForm1::boundLabel(const QString &objectName, const QString &field)
{
    auto *label = new widgets::DBText;
    label->setObjectName(objectName);
    label->setDataSource(m_dataSource1);
    label->setDataField(field);
    label->setFont(boldFont(font()));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TForm1::createPanels()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"ClientArea"_s);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *panel1 = new QFrame(central);
    panel1->setObjectName(u"Panel1"_s);
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1->setFixedWidth(345);
    panel1->setAutoFillBackground(true);
    QPalette listPalette = panel1->palette();
    listPalette.setColor(QPalette::Window, QColor(237, 245, 255));
    panel1->setPalette(listPalette);
    auto *listLayout = new QVBoxLayout(panel1);
    listLayout->setContentsMargins(8, 8, 8, 8);

    m_grid = new widgets::DBGrid(panel1);
    m_grid->setObjectName(u"sDBGrid1"_s);
    m_grid->setAccessibleName(tr("Партии вина"));
    m_grid->setDataSource(m_dataSource1);
    m_grid->addColumn(u"NAME"_s, QString(), 191);
    m_grid->addColumn(u"DATABEG"_s, QString(), 116);
    m_grid->setReadOnly(true);
    m_grid->setIndicator(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &widgets::DBGrid::rowDoubleClicked, this, &TForm1::EditRecordButtonClick);
    listLayout->addWidget(m_grid);
    row->addWidget(panel1);

    auto *panel2 = new QFrame(central);
    panel2->setObjectName(u"Panel2"_s);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *details = new QVBoxLayout(panel2);
    details->setContentsMargins(12, 12, 10, 8);
    details->setSpacing(14);

    m_susloGroup = createSusloGroup();
    details->addWidget(m_susloGroup);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(createAddedGroup(), 205);
    lower->addWidget(createStagesGroup(), 170);
    details->addLayout(lower);

    auto makeButton
        = [&](const QString &name, const QString &text, QSize size, void (TForm1::*command)()) {
              auto *button = new QPushButton(text, panel2);
              button->setObjectName(name);
              button->setMinimumSize(size);
              button->setAutoDefault(false);
              connect(button, &QPushButton::clicked, this, command);
              return button;
          };
    auto *buttons = new QGridLayout;
    buttons->setContentsMargins(28, 12, 0, 0);
    buttons->setHorizontalSpacing(13);
    buttons->setVerticalSpacing(6);
    buttons->addWidget(
        makeButton(u"sButton1"_s, tr("Добавить"), { 75, 25 }, &TForm1::InsertRecordButtonClick), 0,
        0);
    buttons->addWidget(
        makeButton(u"sButton2"_s, tr("Изменить"), { 75, 25 }, &TForm1::EditRecordButtonClick), 0,
        1);
    buttons->addWidget(
        makeButton(u"sButton3"_s, tr("Удалить"), { 75, 25 }, &TForm1::DeleteRecordButtonClick), 0,
        2);
    buttons->addWidget(
        makeButton(u"sButton4"_s, tr("Печать"), { 75, 25 }, &TForm1::sButton4Click), 1, 0);
    QPushButton *exitButton
        = makeButton(u"ExitsButton"_s, tr("Выход"), { 89, 56 }, &TForm1::ExitButtonClick);
    exitButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    buttons->addWidget(exitButton, 0, 3, 2, 1);
    buttons->setColumnStretch(4, 1);
    details->addLayout(buttons);
    details->addStretch(1);
    row->addWidget(panel2, 1);

    setCentralWidget(central);
}

QGroupBox *TForm1::createSusloGroup()
{
    const auto [box, grid] = detailsGroup(
        tr("Характеристики сусла"), u"sGroupBox1"_s, font(), 269, { 16, 10, 11, 10 });
    grid->setHorizontalSpacing(8);
    const BoundRow rows[] = {
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Название вина:"), u"DBText1", u"NAME" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Название плода:"), u"DBText2", u"MPLOD" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Сахар в ягодах, %:"), u"DBText3",
            u"SHUGARPLOD" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Кислотность ягод, %:"), u"DBText4",
            u"KISLOTAPLOD" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Количество ягод, л:"), u"DBText5",
            u"PLODVOLUME" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Количество сока, л:"), u"DBText6",
            u"SUSLOVOLUME" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Кислотность вина, %:"), u"DBText7",
            u"KISLOTAVINO" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Градус:"), u"DBText8", u"GRADUS" },
    };
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(caption(tr(row.caption), box), r, 0);
        widgets::DBText *value
            = boundLabel(QString::fromUtf16(row.name), QString::fromUtf16(row.field));
        value->setMinimumWidth(200);
        grid->addWidget(value, r, 2);
        ++r;
    }
    grid->addWidget(line(QFrame::VLine, box), 0, 1, r, 1);
    grid->setColumnStretch(2, 1);
    return box;
}

QGroupBox *TForm1::createAddedGroup()
{
    const auto [box, grid]
        = detailsGroup(tr("Добавлено:"), u"GroupBox3"_s, font(), 159, { 12, 8, 11, 8 });
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto value = [&](const char16_t *name, const char16_t *field) {
        widgets::DBText *label = boundLabel(QString::fromUtf16(name), QString::fromUtf16(field));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a computed amount's display form (15 digits), so that none is clipped.
        label->setMinimumWidth(
            qMax(50, QFontMetrics(label->font()).horizontalAdvance(u"00,0000000000000"_s)));
        return label;
    };
    auto date = [&](const char16_t *name, const char16_t *field) {
        widgets::DBText *label = boundLabel(QString::fromUtf16(name), QString::fromUtf16(field));
        label->setFont(boldFont(font(), -1));
        return label;
    };
    // Water, the two portions with their days, then the totals, set off by two lines.
    grid->addWidget(caption(tr("Вода:"), box), 0, 0, 1, 2);
    grid->addWidget(value(u"DBText9", u"WATER"), 0, 2);
    grid->addWidget(line(QFrame::HLine, box), 1, 0, 1, 3);
    grid->addWidget(caption(tr("Сахар, кг:"), box), 2, 0);
    grid->addWidget(date(u"DBText10", u"DATABEG"), 2, 1);
    grid->addWidget(value(u"DBText11", u"SHUGARFIRST"), 2, 2);
    grid->addWidget(caption(tr("Сахар, кг:"), box), 3, 0);
    grid->addWidget(date(u"DBText12", u"DATALAST"), 3, 1);
    grid->addWidget(value(u"DBText13", u"SHUGARLAST"), 3, 2);
    grid->addWidget(line(QFrame::HLine, box), 4, 0, 1, 3);
    grid->addWidget(caption(tr("Всего сахара, кг:"), box), 5, 0, 1, 2);
    grid->addWidget(value(u"DBText14", u"SHUGARALL"), 5, 2);
    grid->addWidget(caption(tr("Всего сусла, л:"), box), 6, 0, 1, 2);
    grid->addWidget(value(u"DBText15", u"SUSLOFINAL"), 6, 2);
    grid->setColumnStretch(2, 1);
    return box;
}

QGroupBox *TForm1::createStagesGroup()
{
    const auto [box, grid]
        = detailsGroup(tr("Этапы:"), u"GroupBox4"_s, font(), 159, { 12, 8, 8, 8 });
    grid->setHorizontalSpacing(6);
    const BoundRow rows[] = {
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Поставлено\nна брожение:"), u"DBText16",
            u"DATABEG" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Снято с\nосадка:"), u"DBText17",
            u"DATAOSADOK" },
        { QT_TRANSLATE_NOOP("brodilo::windows::TForm1", "Разлито\nв бутыли:"), u"DBText18",
            u"DATAEND" },
    };
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(caption(tr(row.caption), box), r, 0);
        grid->addWidget(
            boundLabel(QString::fromUtf16(row.name), QString::fromUtf16(row.field)), r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

void TForm1::createMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);
    bar->setNativeMenuBar(false);

    auto item = [&](QMenu *menu, const QString &name, const QString &text, QList<QKeySequence> keys,
                    void (TForm1::*command)()) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        return action;
    };

    QMenu *vino = bar->addMenu(tr("Вино"));
    vino->setObjectName(u"N1"_s);
    item(vino, u"InsertRecordButton"_s, tr("Добавить"), { QKeySequence(Qt::Key_Insert) },
        &TForm1::InsertRecordButtonClick);
    // "Enter" is the main keyboard's Return and the keypad's Enter alike.
    item(vino, u"EditRecordButton"_s, tr("Изменить"),
        { QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return) },
        &TForm1::EditRecordButtonClick);
    item(vino, u"DeleteRecordButton"_s, tr("Удалить"), { QKeySequence(Qt::Key_Delete) },
        &TForm1::DeleteRecordButtonClick);
    vino->addSeparator();
    item(vino, u"PlodSprButton"_s, tr("Справочник плодов"), {}, &TForm1::PlodSprButtonClick);
    vino->addSeparator();
    item(vino, u"FermentLogButton"_s, tr("Журнал брожения…"), { QKeySequence(Qt::Key_F5) },
        &TForm1::FermentLogButtonClick);

    QMenu *service = bar->addMenu(tr("Сервис"));
    service->setObjectName(u"N2"_s);
    QAction *options
        = item(service, u"OptionsButton"_s, tr("Настройка..."), {}, &TForm1::OptionsButtonClick);
    // Backups of the journal follow the options; a restore swaps the file under the lists.
    m_backup = new BackupCommands(
        m_db1, this, [this] { FormClose(); },
        [this] {
            m_suslo->reopenFetchAll();
            m_plod->reopenFetchAll();
        },
        this);
    m_backup->setObjectName(u"BackupCommands"_s);
    m_backup->addTo(service, options);
    item(service, u"CalculatorsButton"_s, tr("Калькуляторы…"), {}, &TForm1::CalculatorsButtonClick);
    // The whole journal out, and into it while it is empty; the lists show what came in.
    auto *exchange = new JournalExchangeCommands(
        m_db1, this,
        [this] {
            m_suslo->reopenFetchAll();
            m_plod->reopenFetchAll();
        },
        this);
    exchange->addTo(service);

    QMenu *help = bar->addMenu(tr("Справка"));
    help->setObjectName(u"N3"_s);
    item(help, u"AboutButton"_s, tr("О программе"), {}, &TForm1::AboutButtonClick);
}

// Each step is guarded by itself: a bad stored placement or style must not keep the journal
// from being connected.
void TForm1::FormCreate()
{
    guarded([&] { m_zeStorage->LoadPlace(); });
    widgets::setHintHidePause(7000);
    guarded([&] { skins::applyStoredStyle(*m_skinManager); });
    m_skinManager->releaseApplying();
    // An attach under way is taken by finishStart(), when the window is first activated.
    if (m_connectPending)
        return;
    // A journal that could not be opened has said so: the first activation does not ask the
    // engine again (the same message twice); the next command's window does.
    m_journalFailedAtStart = !guarded([&] { connectJournal(); });
    // Before the list is read: a journal made elsewhere may lack the list's date index.
    if (m_db1->connected())
        ensureListIndex(*m_db1, nullptr);
}

// The engine needs several milliseconds to attach and to read the list's table the first
// time; that runs while the windows are built and shown. Only a journal reached without asking
// the user anything goes this way: a server journal asks for its password, and an installed
// program's first start for its journal, in the connection step.
void TForm1::beginConnect()
{
    QString path;
    try {
        if (windows::serverJournalSet())
            return;
        const layout::Folders folders = layout::current();
        if (folders.installed && journalPathOverride().isEmpty()) {
            path = installedJournalWithoutAsking(folders);
        } else {
            path = journalPath();
            m_recordBuildJournal = journalPathOverride().isEmpty();
        }
        // A journal file that is not there is told in the connection step, before the window
        // appears; any other failure of the attach is told when the window first activates.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return;
        m_db1->setDatabaseName(path);
        // Asked on the attaching thread; whatever fails there is asked again after the take-over.
        m_db1->beginOpen(
            [found = m_found](Firebird::IAttachment *attachment, Firebird::ITransaction *tr) {
                found->indexWanted = journal::listIndexWanted(attachment, tr);
                found->indexAsked = true;
                found->logPresent = journal::probeLogSchema(attachment, tr).present;
                found->logAsked = true;
            });
    } catch (const std::exception &) {
        return; // the connection step meets the same and says it in its turn
    }
    m_connectPending = true;
}

void TForm1::finishStart()
{
    if (!std::exchange(m_connectPending, false))
        return;
    m_journalFailedAtStart = !guarded([&] {
        m_db1->finishOpen();
        // The installed program offers this journal on its first start.
        if (m_recordBuildJournal)
            guarded([&] { recordBuildJournal(journalPath()); });
    });
    if (!m_db1->connected())
        return;
    if (!m_found->indexAsked)
        ensureListIndex(*m_db1, nullptr);
    else if (m_found->indexWanted)
        addListIndex(*m_db1, nullptr);
    if (m_makeLog)
        guarded([&] { prepareFermentLog(); });
}

void TForm1::setFermentLogMaker(std::function<windows::TFermentLogForm *()> make)
{
    m_makeLog = std::move(make);
    m_logForm = nullptr;
    m_logStatus = {};
    // With the attach still under way, finishStart() does it.
    if (m_makeLog && !m_connectPending)
        guarded([&] { prepareFermentLog(); });
}

windows::TFermentLogForm *TForm1::fermentLogForm()
{
    if (!m_logForm && m_makeLog) {
        m_logForm = m_makeLog();
        if (m_logForm)
            m_logForm->setLogStatus(m_logStatus);
    }
    return m_logForm;
}

// The log's tables are made at the first start that needs them; whatever stops that is told
// when the log is opened, and the rest of the program goes on as before.
void TForm1::prepareFermentLog()
{
    if (!m_makeLog || !m_db1->connected())
        return;
    journal::LogSchemaStatus status;
    bool present = std::exchange(m_found->logAsked, false) && m_found->logPresent;
    if (!present) {
        try {
            present = journal::hasLogSchema(*m_db1);
        } catch (const std::exception &) { } // told by the step itself
    }
    if (present) {
        status.state = journal::LogSchemaStatus::Present;
    } else {
        // The backup before the change reads the whole journal: on a large one that takes
        // seconds, and the user is told what is happening.
        runWithProgress(this, u"LogUpgrade"_s,
            tr("Журнал готовится к записям о брожении: сначала делается его резервная копия, "
               "затем добавляются новые таблицы.\nЭто делается один раз; записи журнала не "
               "меняются."),
            [&] { status = journal::ensureLogSchema(*m_db1); });
    }
    m_logStatus = status;
    if (m_logForm)
        m_logForm->setLogStatus(status);
    m_reminders->setActive(m_logStatus.available());
}

void TForm1::connectJournal()
{
    if (m_db1->connected())
        m_db1->close();
    // A journal shared on a server ("database" and "user" in the settings) is reached there,
    // with the password asked in the login window and kept in memory only.
    if (windows::configureServerJournal(*m_db1, this)) {
        m_db1->open();
        return;
    }
    // An installed program keeps its journal in the user's folder, chosen on the first start.
    const layout::Folders folders = layout::current();
    if (folders.installed && journalPathOverride().isEmpty()) {
        connectInstalledJournal(*m_db1, folders, this);
        return;
    }
    m_db1->setDatabaseName(journalPath());
    m_db1->open();
    // The installed program offers this journal on its first start.
    if (journalPathOverride().isEmpty())
        guarded([&] { recordBuildJournal(journalPath()); });
}

void TForm1::FormActivate()
{
    finishStart();
    if (std::exchange(m_journalFailedAtStart, false))
        return;
    if (!m_suslo->active())
        m_suslo->open();
    if (!m_plod->active())
        m_plod->open();
}

void TForm1::FormClose()
{
    // The reminders' worker lets go of its connection first; a read under way is cancelled.
    m_reminders->stopWorker();
    if (m_plod->active())
        m_plod->close();
    if (m_suslo->active())
        m_suslo->close();
    if (m_printSuslo->active())
        m_printSuslo->close();
}

void TForm1::FormDestroy()
{
    guarded([&] { m_zeStorage->SavePlace(); });
}

bool TForm1::event(QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest) {
        // The details' texts changed what they need: the minimum follows.
        const bool result = QMainWindow::event(e);
        applyMinimumSize();
        return result;
    }
    if (e->type() == QEvent::WindowActivate && m_activationArmed && !m_inActivation) {
        m_activationArmed = false;
        m_inActivation = true;
        guarded([&] { FormActivate(); });
        m_inActivation = false;
    }
    return QMainWindow::event(e);
}

void TForm1::showEvent(QShowEvent *e)
{
    m_activationArmed = true;
    QMainWindow::showEvent(e);
    applyMinimumSize();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    guarded([&] { FormClose(); });
    e->accept();
    emit closed();
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // While the window is being shown the platform may report its frame before the placement
    // keeper has corrected the restored size for it; the bound follows at the showing.
    if (isVisible())
        FormResize();
}

void TForm1::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    // The frame is known once the window manager has framed the window.
    if (isVisible())
        applyMinimumSize();
}

void TForm1::FormResize()
{
    applyMinimumSize();
}

// The bounds are outer sizes; Qt's minimum size is the client's, so the frame is taken off.
// Each bound holds by itself, and a size of exactly the bound stays.
void TForm1::applyMinimumSize()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    QSize minimum(qMax(0, MinOuterWidth - frame.width()), qMax(0, MinOuterHeight - frame.height()));
    // The details never get squeezed below what their texts need.
    if (layout())
        minimum = minimum.expandedTo(layout()->minimumSize());
    const QSize before = minimumSize();
    if (before == minimum)
        return;
    const QSize old = size();
    setMinimumSize(minimum);
    // A size that only the bound made (before the frame was known) follows the bound.
    if (old.width() < minimum.width())
        m_widenedByBound.setWidth(minimum.width());
    if (old.height() < minimum.height())
        m_widenedByBound.setHeight(minimum.height());
    QSize sized = size();
    if (m_widenedByBound.width() > minimum.width() && sized.width() == m_widenedByBound.width())
        sized.setWidth(minimum.width());
    if (m_widenedByBound.height() > minimum.height() && sized.height() == m_widenedByBound.height())
        sized.setHeight(minimum.height());
    if (sized != size() && windowState() == Qt::WindowNoState) {
        if (sized.width() != size().width())
            m_widenedByBound.setWidth(sized.width());
        if (sized.height() != size().height())
            m_widenedByBound.setHeight(sized.height());
        resize(sized);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_grid) {
        if (e->type() == QEvent::ShortcutOverride) {
            // Insert, Enter and Delete are the window's command keys, not the list's.
            const auto *key = static_cast<QKeyEvent *>(e);
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                switch (key->key()) {
                case Qt::Key_Insert:
                case Qt::Key_Delete:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    e->ignore();
                    return true;
                default:
                    break;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

template <typename Window> void TForm1::showModal(Window *window)
{
    m_activationArmed = true;
    window->exec();
    // The closing window hands the activation back: let it run after this command if the
    // window system has not delivered it yet.
    m_activationArmed = true;
    QTimer::singleShot(0, this, [this] {
        if (m_activationArmed && isActiveWindow() && !m_inActivation) {
            m_activationArmed = false;
            m_inActivation = true;
            guarded([&] { FormActivate(); });
            m_inActivation = false;
        }
    });
}

void TForm1::rereadAndReposition(int savedRecNo)
{
    journal::RereadAndReposition(*m_suslo, savedRecNo);
}

void TForm1::InsertRecordButtonClick()
{
    guarded([&] {
        if (!m_edVinoForm)
            return;
        m_edVinoForm->setMode(RecordMode::Add);
        const int saved = m_suslo->recNo();
        showModal(m_edVinoForm);
        rereadAndReposition(saved);
    });
}

void TForm1::EditRecordButtonClick()
{
    guarded([&] { editOrDelete(RecordMode::Change); });
}

void TForm1::DeleteRecordButtonClick()
{
    guarded([&] { editOrDelete(RecordMode::Delete); });
}

void TForm1::editOrDelete(RecordMode mode)
{
    if (!m_edVinoForm)
        return;
    m_edVinoForm->setMode(mode);
    const int saved = m_suslo->recNo();
    if (!m_suslo->active() || m_suslo->currentRow() < 0 || m_suslo->isNull(u"id"_s))
        throw Error(NullToIntegerText.toStdString());
    m_edVinoForm->setRecordId(m_suslo->asInteger(u"id"_s));
    showModal(m_edVinoForm);
    rereadAndReposition(saved);
}

void TForm1::PlodSprButtonClick()
{
    guarded([&] {
        if (!m_plodForm)
            return;
        const int saved = m_suslo->recNo();
        showModal(m_plodForm);
        // Re-read so that renamed fruits show in MPLOD; FIBDSPlod keeps its rows.
        rereadAndReposition(saved);
    });
}

void TForm1::OptionsButtonClick()
{
    guarded([&] {
        if (!m_optionsForm)
            return;
        showModal(m_optionsForm);
        m_susloGroup->repaint();
    });
}

void TForm1::sButton4Click()
{
    guarded([&] {
        QVariant fruitId;
        if (m_suslo->active() && m_suslo->currentRow() >= 0)
            fruitId = m_suslo->value(u"plodid"_s);
        m_report->ShowBatchCard(fruitId);
    });
}

void TForm1::AboutButtonClick()
{
    guarded([&] {
        if (m_aboutZel)
            showModal(m_aboutZel);
    });
}

void TForm1::CalculatorsButtonClick()
{
    guarded([&] {
        if (!m_calculators) {
            m_calculators = new windows::TCalculatorsForm(this);
            m_calculators->setFont(font());
        }
        m_calculators->setDefaults(calculatorDefaults());
        showModal(m_calculators);
    });
}

// The current batch's volume, acidity and strength, where it has them.
windows::CalculatorDefaults TForm1::calculatorDefaults() const
{
    windows::CalculatorDefaults d;
    if (!m_suslo->active() || m_suslo->currentRow() < 0)
        return d;
    auto number = [this](const QString &field) -> std::optional<double> {
        if (m_suslo->fieldIndex(field) < 0 || m_suslo->isNull(field))
            return std::nullopt;
        return m_suslo->asDouble(field);
    };
    d.volumeL = number(u"vinovolume"_s);
    if (!d.volumeL || *d.volumeL <= 0)
        d.volumeL = number(u"suslofinal"_s);
    if (const auto acidity = number(u"kislotavino"_s))
        d.acidityGramsPerL = *acidity * 10; // stored in per cent
    d.strength = number(u"gradus"_s);
    if (m_makeLog && m_logStatus.available() && !m_suslo->isNull(u"id"_s)) {
        // Hydrometer readings only: a refractometer's needs the alcohol correction.
        const int batch = m_suslo->asInteger(u"id"_s);
        auto reading = [&](const char *order) -> std::optional<double> {
            journal::DataSet ds;
            ds.setDatabase(m_db1);
            ds.setSelectSql(u"SELECT FIRST 1 \"VALUE\", UNIT FROM READING WHERE SUSLOID = :SUSLOID "
                            "AND \"VALUE\" IS NOT NULL AND UNIT IS NOT NULL AND REFRACTO = 0 "
                            "ORDER BY TAKEN %1, ID %1"_s.arg(QLatin1StringView(order)));
            ds.setParam(u"susloid"_s, batch);
            ds.open();
            if (ds.isEmpty())
                return std::nullopt;
            const int unit = windows::readingUnitOf(ds.asString(u"unit"_s));
            if (unit < 0)
                return std::nullopt;
            return calc::toSg(ds.asDouble(u"value"_s), calc::GravityUnit(unit));
        };
        d.originalGravity = reading("ASC");
        d.gravity = reading("DESC");
    }
    return d;
}

void TForm1::FermentLogButtonClick()
{
    guarded([&] {
        if (!m_makeLog)
            return;
        if (!m_logStatus.available())
            prepareFermentLog(); // the journal may have been opened since the start
        windows::TFermentLogForm *log = fermentLogForm();
        if (!log)
            return;
        const int saved = m_suslo->recNo();
        log->setBatch(m_suslo, true);
        if (!log->prepareShow())
            return;
        showModal(log);
        // A stage date the log filled in shows in the details.
        rereadAndReposition(saved);
    });
}

void TForm1::ExitButtonClick()
{
    guarded([&] { close(); });
}

} // namespace brodilo::windows
