// The designer in the print sequence of the batch card, on a real journal: the shipped card is
// opened from the preview, changed and saved, and the next print shows the change.
#include "core/Guarded.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/NewJournal.h"
#include "journal/Statements.h"
#include "report/BatchCardReport.h"
#include "report/designer/DesignCanvas.h"
#include "report/designer/Designer.h"
#include "report/io/TemplateIO.h"
#include "report/preview/DesignerHook.h"
#include "report/preview/PreviewWindow.h"
#include "tests/support/CardJournal.h"
#include "tests/support/PreparedItems.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace brodilo;
using namespace brodilo::report;
using namespace brodilo::report::designer;
using namespace brodilo::testing;
using namespace Qt::StringLiterals;

class TestReportDesignerCard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_startDir;
    std::unique_ptr<journal::Database> m_db;
    QWidget *m_form = nullptr; // stands for the main window that owns the data sets
    journal::DataSet *m_list = nullptr, *m_plod = nullptr, *m_print = nullptr;
    BatchCardReport *m_report = nullptr;
    QStringList m_errors;

    QString workDir() const { return m_tmp.filePath(u"work"_s); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        testing::useTemporaryConfigAndLock(m_tmp);
        QVERIFY(QDir().mkpath(workDir()));
        m_startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workDir()));
        setErrorHandler([this](const QString &t) { m_errors.append(t); });
        installReportDesigner();

        m_db = testing::openNewJournal(m_tmp.filePath(u"vino.fdb"_s));
        testing::addBatch(*m_db,
            { { u"NAME"_s, u"Крыжовенное"_s }, { u"PLODID"_s, 1 }, { u"GRADUS"_s, 14 },
                { u"DATABEG"_s, QDate(2026, 7, 1) } });
        m_form = new QWidget;
        m_form->setObjectName(u"Form1"_s);
        const testing::CardDataSets sets = testing::openCardDataSets(m_db.get(), m_form);
        m_list = sets.list;
        m_plod = sets.plod;
        m_print = sets.print;
        m_report = new BatchCardReport(m_plod, m_print, m_form);
        m_report->setMessagesHandler([](const QStringList &) {});
    }

    void cleanupTestCase()
    {
        delete m_form;
        m_db.reset();
        installDesignerHook({});
        setDesignerShownHook({});
        setErrorHandler({});
        QDir::setCurrent(m_startDir);
    }

    void shippedCardMovedFieldAndNewLineShowInTheNextPrint()
    {
        const QString note = QDir(workDir()).filePath(u"note.fr3"_s);
        QFile::remove(note);
        QVERIFY(QFile::copy(
            qEnvironmentVariable("BRODILO_SOURCE_DIR") + u"/report/templates/note.fr3"_s, note));
        QFile::setPermissions(note, QFile::ReadOwner | QFile::WriteOwner);

        // the first print: where the wine's name stands
        m_report->setPreviewShownHook([](QWidget *w) { w->close(); });
        m_report->ShowBatchCard(1);
        const PreparedItem *wine = findItem(m_report->lastPrepared(), u"WineName"_s);
        QVERIFY(wine);
        QCOMPARE(wine->text, u"Крыжовенное"_s);
        const QRectF before = wine->rect;

        // the second print: the template opened from the preview's edit menu
        int designerRuns = 0;
        QStringList fields;
        QStringList previewTexts;
        setDesignerShownHook([&](ReportDesigner *d) {
            ++designerRuns;
            QVERIFY(!d->editsPreparedPage());
            QCOMPARE(d->fileName(), note);
            auto *tree = d->findChild<QTreeWidget *>(u"DataTree"_s);
            for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
                fields << tree->topLevelItem(0)->child(i)->text(0);
            DesignDocument *doc = d->document();
            doc->setSelection({ u"WineName"_s });
            d->canvas()->setFocus();
            QTest::keyClick(d->canvas(), Qt::Key_Right, Qt::AltModifier);
            QTest::keyClick(d->canvas(), Qt::Key_Right, Qt::AltModifier);
            QVERIFY(doc->insertObject(InsertKind::Memo, doc->object(u"Child2"_s),
                QRectF(0, 100, 500, 20),
                u"Проверено: [IBTable1.\"NAME\"], [IBTable1.\"GRADUS\"] %"_s));
            // the designer's own preview reads the journal
            d->setDialogRunner([&](QDialog &dialog) {
                if (auto *p = qobject_cast<PreviewWindow *>(&dialog))
                    previewTexts = itemTexts(p->report());
                return true;
            });
            d->showPreview();
            d->setQuestion([](const QString &) { return QMessageBox::Yes; });
            d->close(); // "Да": saved
        });
        PreparedReport shownAfterDesign;
        m_report->setPreviewShownHook([&](QWidget *w) {
            auto *preview = qobject_cast<PreviewWindow *>(w);
            QVERIFY(preview);
            auto *edit = preview->findChild<QToolButton *>(u"btnEdit"_s);
            QVERIFY(edit && edit->isEnabled());
            QTimer::singleShot(0, preview, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                menu->findChild<QAction *>(u"actEditTemplate"_s)->trigger();
                menu->close();
            });
            emit edit->customContextMenuRequested(QPoint(2, 2));
            shownAfterDesign = preview->report(); // prepared again from the saved template
            preview->close();
        });
        m_report->ShowBatchCard(1);
        QCOMPARE(designerRuns, 1);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QCOMPARE(fields.size(), 22);
        QVERIFY(fields.contains(u"MPLOD"_s));
        QVERIFY(previewTexts.contains(u"Проверено: Крыжовенное, 14 %"_s));
        QVERIFY(itemTexts(shownAfterDesign).contains(u"Проверено: Крыжовенное, 14 %"_s));

        // the next print reads the file again and shows both changes
        m_report->setPreviewShownHook([](QWidget *w) { w->close(); });
        m_report->ShowBatchCard(1);
        QVERIFY(itemTexts(m_report->lastPrepared()).contains(u"Проверено: Крыжовенное, 14 %"_s));
        wine = findItem(m_report->lastPrepared(), u"WineName"_s);
        QVERIFY(wine);
        QCOMPARE(wine->rect, before.translated(2, 0));
        QCOMPARE(m_report->lastPrepared().pages.size(), size_t(1));
    }

    void preparedPageEditStaysInThatPreview()
    {
        int runs = 0;
        setDesignerShownHook([&](ReportDesigner *d) {
            ++runs;
            QVERIFY(d->editsPreparedPage());
            d->document()->setText(u"WineName"_s, u"Крыжовенное, партия для выставки"_s);
            QVERIFY(d->save());
            d->close();
        });
        QStringList shown;
        m_report->setPreviewShownHook([&](QWidget *w) {
            auto *preview = qobject_cast<PreviewWindow *>(w);
            preview->findChild<QToolButton *>(u"btnEdit"_s)->click();
            shown = itemTexts(preview->report());
            preview->close();
        });
        m_report->ShowBatchCard(1);
        QCOMPARE(runs, 1);
        QVERIFY(shown.contains(u"Крыжовенное, партия для выставки"_s));
        // the template on disk is not changed by a page's edit
        m_report->setPreviewShownHook([](QWidget *w) { w->close(); });
        m_report->ShowBatchCard(1);
        QVERIFY(
            !itemTexts(m_report->lastPrepared()).contains(u"Крыжовенное, партия для выставки"_s));
        QVERIFY(itemTexts(m_report->lastPrepared()).contains(u"Крыжовенное"_s));
    }
};

QTEST_MAIN(TestReportDesignerCard)
#include "test_report_designer_card.moc"
