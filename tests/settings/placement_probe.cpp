// Runs one "program run" of a window that keeps its placement, on a real display: restores the
// placement, shows the window, hides and shows it again, and saves the placement at the end.
// Prints the window's outer geometry at each showing. Used by test_settings under Xvfb.
#include "settings/ZeStorage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void settle(QWidget *w)
{
    // The window manager frames the window after it is mapped; wait for the frame, then let
    // the placement keeper's correction and the window manager's answer arrive.
    if (!QTest::qWaitForWindowExposed(w, 5000))
        std::printf("not exposed\n");
    QElapsedTimer t;
    t.start();
    while (w->frameGeometry() == w->geometry() && t.elapsed() < 3000)
        QTest::qWait(20);
    QTest::qWait(300);
}

void print(const char *what, const QWidget *w)
{
    const QRect r = w->frameGeometry();
    std::printf("%s %d %d %d %d state %d\n", what, r.x(), r.y(), r.width(), r.height(),
        int(w->windowState()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.value(1, u"\\Software\\Kvelmar\\Brodilo\\ProbePlace"_s);
    const bool unmaximize = args.contains(u"--unmaximize"_s);

    auto *w = new QWidget;
    w->setWindowTitle(u"Placement probe"_s);
    w->resize(320, 240);
    w->move(40, 30);
    auto *storage = new brodilo::settings::TZeStorage(w);
    storage->setRegPath(path);
    storage->setActive(true);
    storage->LoadPlace();

    w->show();
    settle(w);
    print("shown", w);
    if (unmaximize && (w->windowState() & Qt::WindowMaximized)) {
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
        QTest::qWait(300);
        settle(w);
        print("unmaximized", w);
    }

    w->hide();
    QTest::qWait(200);
    w->show();
    settle(w);
    print("reshown", w);

    w->close();
    QTest::qWait(100);
    storage->SavePlace();
    delete w;
    return 0;
}
