#include "core/Guarded.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/NewJournal.h"
#include "journal/Statements.h"
#include "report/BatchCardReport.h"
#include "report/engine/Engine.h"
#include "report/io/TemplateIO.h"
#include "report/preview/PageSetupDialog.h"
#include "report/preview/PreviewWindow.h"
#include "tests/support/CardJournal.h"
#include "tests/support/PreparedItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brodilo;
using namespace brodilo::report;
using namespace Qt::StringLiterals;

namespace {

// A template that prints the batch's name and the fruit's name, marked so that tests can tell
// one file from another.
QByteArray smallTemplate(const QString &mark, const QString &rootAttrs = QString())
{
    return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.12\" "_s + rootAttrs
        + u"><Datasets><item DataSet=\"frxDBDataset1\" DataSetName=\"IBTable1\"/>"
          "<item DataSet=\"frxDBDataset2\" DataSetName=\"IBTable2\"/></Datasets>"
          "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"40\" Top=\"0\">"
          "<TfrxMemoView Name=\"Batch\" Width=\"400\" Height=\"20\" Text=\""_s
        + mark
        + u" [ibtable1.&#34;NAME&#34;]\"/>"
          "<TfrxMemoView Name=\"Fruit\" Top=\"20\" Width=\"400\" Height=\"20\" "
          "Text=\"Плод=[IBTable2.&#34;NAME&#34;]\"/>"
          "</TfrxReportTitle></TfrxReportPage></TfrxReport>"_s)
        .toUtf8();
}

QString itemText(const PreparedReport &r, const QString &name)
{
    const PreparedItem *it = testing::findItem(r, name);
    return it ? it->text : u"<none>"_s;
}

} // namespace

class TestReportCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_startDir;
    std::unique_ptr<journal::Database> m_db;
    std::unique_ptr<journal::DataSet> m_list, m_plod, m_print;
    std::unique_ptr<BatchCardReport> m_report;
    QStringList m_errors;
    QStringList m_engineMessages;
    // What the preview showed, read before it is closed.
    bool m_previewShown = false;
    QString m_previewStatus;
    bool m_previewMaximized = false;
    double m_previewZoom = 0;
    bool m_printOpenDuringPreview = false;

    QString workDir() const { return m_tmp.filePath(u"work"_s); }

    void writeTemplate(const QByteArray &content)
    {
        QFile f(QDir(workDir()).filePath(u"note.fr3"_s));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    void addBatch(const QString &name, const QVariant &plodId, const QDate &start)
    {
        testing::addBatch(
            *m_db, { { u"NAME"_s, name }, { u"PLODID"_s, plodId }, { u"DATABEG"_s, start } });
    }

    void print(const QVariant &fruitId)
    {
        m_previewShown = false;
        m_previewStatus.clear();
        m_report->ShowBatchCard(fruitId);
    }

    // The usual hook: note what the preview shows, then close it.
    void installStandardHook()
    {
        m_report->setPreviewShownHook([this](QWidget *w) {
            auto *preview = qobject_cast<PreviewWindow *>(w);
            QVERIFY(preview);
            m_previewShown = preview->isVisible();
            m_previewStatus = preview->statusText();
            m_previewMaximized = preview->isMaximized() || preview->isFullScreen();
            m_previewZoom = preview->pageView()->zoom();
            m_printOpenDuringPreview = m_print->active();
            preview->close();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        testing::useTemporaryConfigAndLock(m_tmp);
        QVERIFY(QDir().mkpath(workDir()));
        m_startDir = QDir::currentPath();
        setErrorHandler([this](const QString &t) { m_errors.append(t); });

        m_db = testing::openNewJournal(m_tmp.filePath(u"vino.fdb"_s));
        addBatch(u"Крыжовенное"_s, 1, QDate(2026, 7, 1));
        addBatch(u"Без плода"_s, 999, QDate(2026, 8, 1));
        addBatch(u"Плод не указан"_s, QVariant(), QDate(2026, 9, 1));

        const testing::CardDataSets sets = testing::openCardDataSets(m_db.get(), nullptr);
        m_list.reset(sets.list);
        m_plod.reset(sets.plod);
        m_print.reset(sets.print);

        m_report = std::make_unique<BatchCardReport>(m_plod.get(), m_print.get(), nullptr);
        m_report->setMessagesHandler([this](const QStringList &m) { m_engineMessages += m; });
        installStandardHook();
    }

    void init()
    {
        QVERIFY(QDir::setCurrent(workDir()));
        QFile::remove(QDir(workDir()).filePath(u"note.fr3"_s));
        m_errors.clear();
        m_engineMessages.clear();
        m_list->locate(u"NAME"_s, u"Крыжовенное"_s);
    }

    void cleanupTestCase()
    {
        m_report.reset();
        m_print.reset();
        m_plod.reset();
        m_list.reset();
        m_db.reset();
        QDir::setCurrent(m_startDir);
        setErrorHandler({});
    }

    void componentName() { QCOMPARE(m_report->objectName(), u"frxReport1"_s); }

    void missingTemplateShowsAnEmptyPreviewWithoutMessage()
    {
        print(1);
        QVERIFY(m_previewShown);
        QVERIFY(m_report->lastPrepared().pages.empty());
        QVERIFY(m_report->lastTemplate().isEmpty());
        QVERIFY2(m_previewStatus.contains(u"note.fr3"_s), qPrintable(m_previewStatus));
        QVERIFY(m_previewStatus.contains(QDir::toNativeSeparators(workDir())));
        QVERIFY(m_errors.isEmpty());
        QVERIFY(m_engineMessages.isEmpty());
        // the batch was open while the preview showed, and is closed after it
        QVERIFY(m_printOpenDuringPreview);
        QVERIFY(!m_print->active());
    }

    void cardShowsTheCurrentBatchAndItsFruit_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("fruit");
        QTest::newRow("fruit found") << u"Крыжовенное"_s << u"Плод=Крыжовник"_s;
        QTest::newRow("fruit missing") << u"Без плода"_s << u"Плод="_s;
        QTest::newRow("fruit null") << u"Плод не указан"_s << u"Плод="_s;
    }

    void cardShowsTheCurrentBatchAndItsFruit()
    {
        QFETCH(QString, batch);
        QFETCH(QString, fruit);
        writeTemplate(smallTemplate(u"A"_s));
        // the fruit list stands on another fruit before the print
        QVERIFY(m_plod->locate(u"ID"_s, 2));
        QVERIFY(m_list->locate(u"NAME"_s, batch));
        print(m_list->value(u"PLODID"_s));
        QVERIFY(m_errors.isEmpty());
        QVERIFY(m_previewShown);
        QCOMPARE(itemText(m_report->lastPrepared(), u"Batch"_s), u"A "_s + batch);
        QCOMPARE(itemText(m_report->lastPrepared(), u"Fruit"_s), fruit);
        QVERIFY(!m_print->active());
        QVERIFY(m_plod->active()); // the fruit list stays open
    }

    void fruitAddedDuringTheRunIsFound()
    {
        writeTemplate(smallTemplate(u"A"_s));
        // another data set adds and commits a fruit, as the fruit directory does
        journal::DataSet dir;
        dir.setDatabase(m_db.get());
        journal::setFruitStatements(dir);
        dir.setAutoCommit(true);
        dir.open();
        dir.append();
        dir.setValue(u"NAME"_s, u"Ирга"_s);
        dir.setValue(u"KISLOTA"_s, 0.5);
        dir.setValue(u"SHUGAR"_s, 12.0);
        dir.post();
        const QVariant id = dir.value(u"ID"_s);
        dir.close();
        print(id);
        QCOMPARE(itemText(m_report->lastPrepared(), u"Fruit"_s), u"Плод=Ирга"_s);
        QCOMPARE(m_plod->value(u"ID"_s), id);
    }

    void twoPrintsReadTheFileAgain()
    {
        writeTemplate(smallTemplate(u"Первый"_s));
        print(1);
        QCOMPARE(itemText(m_report->lastPrepared(), u"Batch"_s), u"Первый Крыжовенное"_s);
        writeTemplate(smallTemplate(u"Второй"_s));
        print(1);
        QCOMPARE(itemText(m_report->lastPrepared(), u"Batch"_s), u"Второй Крыжовенное"_s);
        // and a template deleted in between leaves nothing of the earlier one
        QFile::remove(QDir(workDir()).filePath(u"note.fr3"_s));
        print(1);
        QVERIFY(m_report->lastPrepared().pages.empty());
        QVERIFY(m_report->lastTemplate().isEmpty());
    }

    void previewIgnoresTheTemplatesWindowSettings()
    {
        writeTemplate(smallTemplate(u"A"_s,
            u"PreviewOptions.Maximized=\"True\" PreviewOptions.Zoom=\"2,5\" "
            "PreviewOptions.OutlineVisible=\"True\" PreviewOptions.ThumbnailVisible=\"True\" "
            "PrintOptions.Copies=\"3\""_s));
        print(1);
        QVERIFY(m_previewShown);
        QVERIFY(!m_previewMaximized);
        QCOMPARE(m_previewZoom, 1.0);
        QVERIFY(m_report->lastPrepared().outlineVisible);
        QVERIFY(m_report->lastPrepared().thumbnailVisible);
        QCOMPARE(m_report->lastPrepared().print.copies, 3);
        QCOMPARE(m_report->lastPrepared().print.printer, u"По умолчанию"_s);
        // the next template without print settings starts from the defaults again
        writeTemplate(smallTemplate(u"B"_s));
        print(1);
        QCOMPARE(m_report->lastPrepared().print.copies, 1);
        QVERIFY(!m_report->lastPrepared().outlineVisible);
    }

    void pageSettingsInThePreviewBuildTheCardAgain()
    {
        writeTemplate(smallTemplate(u"A"_s));
        bool landscape = false;
        QString batch;
        m_report->setPreviewShownHook([&](QWidget *w) {
            auto *preview = qobject_cast<PreviewWindow *>(w);
            PageSettings settings;
            settings.paperMm = QSizeF(297, 210);
            settings.landscape = true;
            preview->applyPageSettings(settings);
            landscape = !preview->report().pages.empty() && preview->report().pages[0].landscape;
            batch = itemText(preview->report(), u"Batch"_s);
            preview->close();
        });
        print(1);
        installStandardHook();
        QVERIFY(landscape);
        QCOMPARE(batch, u"A Крыжовенное"_s); // the batch is still there while the preview is open
        QVERIFY(m_engineMessages.isEmpty());
        QVERIFY(!m_print->active());
    }

    void damagedTemplateGoesToTheEnginesMessage()
    {
        writeTemplate(QByteArray(
            "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
            "<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"20\" Text=\"[Nonsense(1)]\"/>"));
        print(1);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(!m_engineMessages.isEmpty());
        QVERIFY(m_previewShown);
        QVERIFY(!m_print->active());
    }

    void unreadableTemplateIsAFileErrorAndNoPreview()
    {
        // a folder of that name cannot be read as a file, even by root
        QVERIFY(QDir(workDir()).mkdir(u"note.fr3"_s));
        print(1);
        QDir(workDir()).rmdir(u"note.fr3"_s);
        QVERIFY(!m_previewShown);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(u"note.fr3"_s), qPrintable(m_errors[0]));
        QVERIFY(!m_print->active());
    }

    void changeToExecutableFolderFindsTheShippedTemplate()
    {
        QCOMPARE(QDir::currentPath(), workDir());
        BatchCardReport::ChangeToExecutableFolder();
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
        BatchCardReport::ChangeToExecutableFolder(); // again: nothing further changes
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
        print(1);
        QVERIFY(m_errors.isEmpty());
        QVERIFY2(m_engineMessages.isEmpty(), qPrintable(m_engineMessages.join(u'\n')));
        QCOMPARE(int(m_report->lastPrepared().pages.size()), 1);
        QCOMPARE(itemText(m_report->lastPrepared(), u"WineName"_s), u"Крыжовенное"_s);
        QVERIFY(m_previewStatus.isEmpty() || !m_previewStatus.contains(u"не найден"_s));
    }

    void templateQueriesReadThroughTheirOwnConnection()
    {
        const QString path = m_tmp.filePath(u"vino.fdb"_s);
        const QString xml
            = u"<TfrxReport><TfrxDataPage Name=\"Data\">"
              "<TfrxFIBDatabase Name=\"FIBDatabase1\" DatabaseName=\"%1\" LoginPrompt=\"False\" "
              "Params.Text=\"user_name=SYSDBA&#13;&#10;lc_ctype=WIN1251\"/>"
              "<TfrxFIBDatabase Name=\"Missing\" DatabaseName=\"%2\"/>"
              "<TfrxFIBQuery Name=\"FIBQuery1\" UserName=\"Fruits\" Database=\"FIBDatabase1\" "
              "SQL.Text=\"select name, shugar, cast('2026-01-02' as date) as d from plod order by "
              "name\"/>"
              "<TfrxFIBQuery Name=\"FIBQuery2\" UserName=\"Bad\" Database=\"FIBDatabase1\" "
              "SQL.Text=\"delete from plod\"/>"
              "<TfrxFIBQuery Name=\"FIBQuery3\" UserName=\"Sneaky\" Database=\"FIBDatabase1\" "
              "SQL.Text=\"select 1 from rdb$database; delete from plod\"/>"
              "<TfrxFIBQuery Name=\"FIBQuery4\" UserName=\"Nowhere\" Database=\"Missing\" "
              "SQL.Text=\"select 1 from rdb$database\"/>"
              "<TfrxFIBQuery Name=\"FIBQuery5\" UserName=\"NoDb\" SQL.Text=\"select 1 from "
              "rdb$database\"/>"
              "</TfrxDataPage><TfrxReportPage Name=\"Page1\">"
              "<TfrxMasterData Name=\"MD\" DataSetName=\"Fruits\" Height=\"20\" Top=\"0\">"
              "<TfrxMemoView Name=\"F\" Width=\"400\" Height=\"20\" Text=\"[Fruits.&#34;NAME&#34;] "
              "[Fruits.&#34;SHUGAR&#34;] [Fruits.&#34;D&#34;]\"/>"
              "</TfrxMasterData></TfrxReportPage></TfrxReport>"_s.arg(
                  path, m_tmp.filePath(u"nope.fdb"_s));
        QStringList messages;
        const Template t = readTemplate(xml.toUtf8(), messages);
        QVERIFY(messages.isEmpty());
        m_plod->reopenFetchAll();
        const int fruits = m_plod->recordCount();
        const PreparedReport r = prepareReport(t, {}, messages);
        QStringList printed;
        for (const PreparedPage &p : r.pages)
            for (const PreparedItem &it : p.items)
                printed.append(it.text);
        QCOMPARE(printed.size(), fruits);
        QVERIFY2(printed.contains(u"Крыжовник 8 02.01.2026"_s), qPrintable(printed.join(u'|')));
        const QString all = messages.join(u'\n');
        QVERIFY2(all.contains(u"Bad: разрешены только запросы SELECT"_s), qPrintable(all));
        QVERIFY(all.contains(u"Sneaky: разрешены только запросы SELECT"_s));
        QVERIFY(all.contains(u"Nowhere:"_s));
        QVERIFY(all.contains(u"NoDb: не указана база данных"_s));
        // nothing was deleted, and the program's own connection is untouched
        m_plod->reopenFetchAll();
        QCOMPARE(m_plod->recordCount(), fruits);
        QVERIFY(m_db->connected());
    }

    void emptyJournalPrintsWithoutMessages()
    {
        // a journal without batches: IBTable1 has no row
        const QString path = m_tmp.filePath(u"empty.fdb"_s);
        journal::createJournal(path);
        journal::Database db;
        db.setDatabaseName(path);
        db.open();
        journal::DataSet list, plod, printDs;
        for (journal::DataSet *ds : { &list, &plod, &printDs })
            ds->setDatabase(&db);
        journal::setBatchStatements(list, false);
        journal::setFruitStatements(plod);
        journal::setBatchStatements(printDs, true);
        printDs.setMaster(&list, u"id"_s, u"ID"_s);
        list.open();
        BatchCardReport card(&plod, &printDs, nullptr);
        QStringList messages;
        card.setMessagesHandler([&](const QStringList &m) { messages += m; });
        bool shown = false;
        card.setPreviewShownHook([&](QWidget *w) {
            shown = true;
            w->close();
        });
        BatchCardReport::ChangeToExecutableFolder();
        card.ShowBatchCard(QVariant());
        QVERIFY(shown);
        QVERIFY(m_errors.isEmpty());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(int(card.lastPrepared().pages.size()), 1);
        QVERIFY(!printDs.active());
    }
};

QTEST_MAIN(TestReportCard)
#include "test_report_card.moc"
