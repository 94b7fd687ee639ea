// The program's start: the first start, the window's size and place, hints, a missing journal,
// settings of the wrong type.
#include "app/Application.h"
#include "app/Program.h"
#include "core/Guarded.h"
#include "core/Language.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/FermentLog.h"
#include "journal/ListIndex.h"
#include "journal/NewJournal.h"
#include "report/BatchCardReport.h"
#include "settings/SettingsStore.h"
#include "tests/support/AppRig.h"
#include "tests/support/ElsewhereJournal.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempJournal.h"
#include "widgets/Confirm.h"
#include "widgets/DBGrid.h"
#include "widgets/DBText.h"
#include "widgets/HintPause.h"
#include "windows/ISpindelListener.h"
#include "windows/ListIndexStep.h"
#include "windows/Main.h"
#include "windows/Windows.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <memory>

using namespace brodilo;
using namespace Qt::StringLiterals;
using namespace brodilo::testing;

class TestAppStart : public QObject, protected AppRig
{
    Q_OBJECT

private slots:
    void initTestCase() { startRig(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    // Dragged smaller, the window springs back to its minimum in each direction by itself:
    // 784 x 580 outside, or what the details' texts need where that is more.
    void minimumSize_data()
    {
        QTest::addColumn<QSize>("delta");
        QTest::addColumn<QSize>("expectedDelta");
        QTest::newRow("both small") << QSize(-200, -200) << QSize(0, 0);
        QTest::newRow("narrow only") << QSize(-100, 120) << QSize(0, 120);
        QTest::newRow("low only") << QSize(116, -150) << QSize(116, 0);
        QTest::newRow("exactly the bounds") << QSize(0, 0) << QSize(0, 0);
    }

    void minimumSize()
    {
        QFETCH(QSize, delta);
        QFETCH(QSize, expectedDelta);
        QVERIFY(start(freshJournal()));
        addThreeBatches();
        TForm1 *f = form();
        const QSize frame = outerSize(f) - f->size();
        QTRY_VERIFY(f->minimumSize().width() > 0);
        const QSize bound = f->minimumSize() + frame;
        QVERIFY(bound.width() >= TForm1::MinOuterWidth);
        QVERIFY(bound.height() >= TForm1::MinOuterHeight);
        QCOMPARE(f->minimumSize(), f->minimumSize().expandedTo(f->layout()->minimumSize()));
        f->resize(bound + delta - frame);
        QTRY_COMPARE(outerSize(f), bound + expectedDelta);
    }

    // First start: the designed place, widened to the minimum outer width.
    void firstStartPlacement()
    {
        QVERIFY(start(freshJournal()));
        QCOMPARE(form()->pos(), QPoint(233, 148));
        const QSize frame = outerSize(form()) - form()->size();
        QTRY_COMPARE(outerSize(form()).width(), form()->minimumWidth() + frame.width());
        QVERIFY(outerSize(form()).width() >= TForm1::MinOuterWidth);
        QVERIFY(outerSize(form()).height() >= TForm1::MinOuterHeight);
    }

    // The first start makes the settings key itself, not only its placement sub-keys: reading
    // the style opens it with the create flag.
    void firstStartMakesSettingsKey()
    {
        QVERIFY(start(freshJournal()));
        QFile file(settings::SettingsStore::storePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("\n[Software\\Kvelmar\\Brodilo]\n"), text.constData());
        QVERIFY(text.contains("[Software\\Kvelmar\\Brodilo\\MainformPlace]"));
        QVERIFY(text.contains("[Software\\Kvelmar\\Brodilo\\PlodformPlace]"));
    }

    // The hydrometer listener: off unless its setting is on; then on the chosen address and port
    // while the journal is open, and a port another program holds is told, not fatal.
    void listenerFollowsSetting()
    {
        QVERIFY(start(freshJournal()));
        QVERIFY(m_program->Listener());
        QVERIFY(!m_program->Listener()->isListening());
        stop();

        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        windows::saveListenerSettings({ true, u"127.0.0.1"_s, port });
        QVERIFY(start(freshJournal()));
        QCOMPARE(m_errors, QStringList());
        QVERIFY(m_program->Listener()->isListening());
        QCOMPARE(m_program->Listener()->serverPort(), port);
        QCOMPARE(m_program->Listener()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
        stop();

        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        windows::saveListenerSettings({ true, u"127.0.0.1"_s, other.serverPort() });
        QVERIFY(start(freshJournal()));
        QVERIFY(!m_program->Listener()->isListening());
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QString::number(other.serverPort())),
            qPrintable(m_errors.first()));
        m_errors.clear();
        stop();
    }

    // First start: the fruit directory's client area is the designed 366 x 441, its outer
    // corner at the designed 763,146, also when a window manager frames it.
    void fruitDirectoryFirstStart()
    {
        QVERIFY(start(freshJournal()));
        QRect client, outer;
        onNextModal([&](QWidget *w) {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTRY_VERIFY(w->frameGeometry() != w->geometry());
            QTest::qWait(200); // the window manager's last word
            client = w->geometry();
            outer = w->frameGeometry();
            rejectDialog(w);
        });
        form()->findChild<QAction *>(u"PlodSprButton"_s)->trigger();
        QCOMPARE(client.size(), QSize(366, 441));
        QCOMPARE(outer.topLeft(), QPoint(763, 146));
        QCOMPARE(m_errors, QStringList());
    }

    // The card's preview opens where it was closed, each time: the outer corner is stored and
    // given back as the outer corner.
    void previewReopensWhereLeft()
    {
        QVERIFY(start(freshJournal()));
        addThreeBatches();
        QList<QRect> seen;
        const QPoint moved(120, 90);
        form()->frxReport1()->setPreviewShownHook([&](QWidget *preview) {
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            QTRY_VERIFY(preview->frameGeometry() != preview->geometry());
            QTest::qWait(200);
            if (seen.isEmpty()) {
                preview->move(moved); // the user puts it elsewhere
                QTRY_COMPARE(preview->frameGeometry().topLeft(), moved);
            }
            seen << preview->frameGeometry();
            preview->close();
        });
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(form()->findChild<QPushButton *>(u"sButton4"_s), Qt::LeftButton);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].topLeft(), moved);
        QCOMPARE(seen[1], seen[0]);
        QCOMPARE(seen[2], seen[0]);
        QCOMPARE(m_errors, QStringList());
    }

    // In the running program the record dialog's hints are its own hint window's, at most 350
    // pixels wide with each hint line on a line of its own, not a plain tool tip in one line.
    void recordDialogHints()
    {
        QVERIFY(start(freshJournal()));
        QLabel *hint = nullptr;
        bool plainTip = true;
        onNextModal([&](QWidget *dialog) {
            QWidget *edit7 = dialog->findChild<QWidget *>(u"sDBEdit7"_s);
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), edit7->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(edit7, &help);
            QApplication::processEvents();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == u"sAlphaHints1Window"_s && w->isVisible())
                    hint = qobject_cast<QLabel *>(w);
            plainTip = QToolTip::isVisible();
            if (hint)
                QVERIFY(hint->grab().save(m_tmp.filePath(u"hint.png"_s)));
            rejectDialog(dialog);
        });
        QTest::mouseClick(form()->findChild<QPushButton *>(u"sButton1"_s), Qt::LeftButton);
        QVERIFY(!plainTip);
        QVERIFY(hint);
        QVERIFY(hint->width() <= 350);
        const QStringList lines = hint->text().split(u'\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), u"От 9 до 16."_s);
        // No line is wrapped: the window is as high as its seven lines.
        QVERIFY(hint->height() < hint->fontMetrics().lineSpacing() * 8 + 12);
        QCOMPARE(m_errors, QStringList());
    }

    // The placement survives a real restart of the window object.
    void placementRoundTrip()
    {
        const QString journal = freshJournal();
        QVERIFY(start(journal));
        form()->move(150, 90);
        form()->resize(900, 640);
        QTRY_COMPARE(form()->size(), QSize(900, 640));
        QTRY_COMPARE(form()->pos(), QPoint(150, 90));
        const QRect saved = form()->frameGeometry();
        form()->close();
        m_program.reset();

        QVERIFY(start(journal));
        QTRY_COMPARE(form()->frameGeometry(), saved);
        QCOMPARE(m_errors, QStringList());
    }

    // Started and ended again and again without being touched, the window stays where and as
    // large as it was: what a start restores is what its end stores.
    void placementStaysOverRestarts()
    {
        const QString journal = freshJournal();
        QVERIFY(start(journal));
        QTest::qWait(50);
        const QRect first = form()->frameGeometry();
        stop();
        for (int run = 0; run < 3; ++run) {
            QVERIFY(start(journal));
            QTest::qWait(50);
            QCOMPARE(form()->frameGeometry(), first);
            stop();
        }
        QCOMPARE(m_errors, QStringList());
    }

    // A journal that cannot be opened: its message once, no loop when the message box closes,
    // and the window opens with empty lists. A missing file is told before the window appears;
    // a damaged one, attached while the windows were made, when the window first activates.
    void journalThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("beforeTheWindow");
        QTest::newRow("missing") << u"missing"_s << u"файл не найден"_s << true;
        QTest::newRow("damaged") << u"damaged"_s << u"повреждён"_s << false;
    }

    void journalThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, firstLine);
        QFETCH(bool, beforeTheWindow);
        QString path = m_tmp.filePath(u"missing/vino.fdb"_s);
        if (kind == u"damaged"_s) {
            path = freshJournal();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(8192 * 2, 'x'));
        }
        bool windowOnScreen = false;
        // A real (non-blocking) box: its closing hands the activation back to the window.
        ErrorHandler recorder = setErrorHandler([this, &windowOnScreen](const QString &text) {
            m_errors << text;
            QWidget *main = m_program ? m_program->Form1() : nullptr;
            windowOnScreen = main && main->windowHandle() && main->windowHandle()->isVisible();
            QMessageBox box(QMessageBox::Critical, u"Бродило"_s, text, QMessageBox::Ok,
                QApplication::activeWindow());
            QTimer::singleShot(50, &box, &QMessageBox::accept);
            box.exec();
            // Where the window system does not hand the activation back by itself.
            if (main && main->isVisible())
                main->activateWindow();
        });
        const bool active = start(path);
        // The box has closed and the window is active again: an activation that asked again
        // would have shown the message a second time by now.
        QTRY_VERIFY(!QApplication::activeModalWidget() && form()->isActiveWindow());
        QTest::qWait(100);
        setErrorHandler(recorder);
        QVERIFY(active);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(firstLine), qPrintable(m_errors.first()));
        QCOMPARE(windowOnScreen, !beforeTheWindow);
        QVERIFY(!form()->db1()->connected());
        QVERIFY(!form()->FIBDSSuslo()->active());
        QCOMPARE(form()->sDBGrid1()->model()->rowCount(), 0);
        QCOMPARE(labelText(form(), u"DBText1"_s), QString());
        QVERIFY(form()->isVisible());
    }

    // A stored style of the wrong kind: its exact message, and the journal is still connected.
    void wrongTypeSetting()
    {
        {
            settings::SettingsStore store;
            QVERIFY(store.OpenKey(u"Software\\Kvelmar\\Brodilo"_s, true));
            store.WriteString(u"style"_s, u"1"_s);
        }
        const QString journal = freshJournal();
        QVERIFY(start(journal));
        QCOMPARE(m_errors, QStringList{ u"Invalid data type for 'style'"_s });
        QVERIFY(form()->db1()->connected());
        QVERIFY(form()->FIBDSSuslo()->active());
        QVERIFY(form()->FIBDSPlod()->active());
    }
};

QTEST_MAIN(TestAppStart)

#include "test_app_start.moc"
