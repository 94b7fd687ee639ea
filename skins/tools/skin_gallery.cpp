// brodilo-skin-gallery OUTPUT.png SKIN [SKIN_FOLDER]
// Draws the sample of every control, an open menu, a message box and a tool tip under one skin
// and saves them as one picture. Run with QT_SCALE_FACTOR=2 for the double-size look.
// brodilo-skin-gallery --chooser OUTPUT.png SKIN HIGHLIGHTED
// Draws the skin chooser under SKIN with another skin highlighted in its preview.
#include "core/Guarded.h"
#include "skins/FormSkinSelect.h"
#include "skins/SkinManager.h"
#include "skins/SkinSample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); // as the program shows dates
    QStringList args = app.arguments();
    const bool chooserShot = args.size() > 1 && args.at(1) == u"--chooser"_s;
    if (chooserShot)
        args.removeAt(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: brodilo-skin-gallery OUTPUT.png SKIN [SKIN_FOLDER]\n");
        return 2;
    }
    bool failed = false;
    brodilo::setErrorHandler([&](const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    });
    brodilo::skins::SkinManager skins;
    if (!chooserShot && args.size() > 3)
        skins.setSkinDirectory(args.at(3));
    skins.setSkinName(args.at(2));
    if (failed)
        return 1;
    if (skins.SkinName() != args.at(2))
        std::fprintf(stderr, "skin \"%s\" not found, showing \"%s\"\n", qPrintable(args.at(2)),
            qPrintable(skins.SkinName()));

    if (chooserShot) {
        if (args.size() < 4)
            return 2;
        brodilo::skins::TFormSkinSelect chooser(skins);
        const auto items = chooser.skinList()->findItems(args.at(3), Qt::MatchExactly);
        if (items.isEmpty())
            return 1;
        chooser.skinList()->setCurrentItem(items.first());
        chooser.show();
        app.processEvents();
        return chooser.grab().save(args.at(1)) ? 0 : 1;
    }

    QWidget *sample = brodilo::skins::createSkinSample(nullptr, true);
    sample->setWindowFlags(Qt::Window);
    sample->resize(1100, 740);
    sample->show();
    app.processEvents();

    QMenu menu;
    menu.addAction(u"Добавить"_s)->setShortcut(QKeySequence(Qt::Key_Insert));
    menu.addAction(u"Изменить"_s)->setShortcut(QKeySequence(Qt::Key_F2));
    menu.addAction(u"Удалить"_s)->setEnabled(false);
    menu.addSeparator();
    QAction *styles = menu.addAction(u"Использовать стили"_s);
    styles->setCheckable(true);
    styles->setChecked(true);
    menu.addMenu(u"Печать"_s)->addAction(u"Карточка партии"_s);
    menu.setActiveAction(menu.actions().at(1));
    menu.popup(QPoint(0, 0));
    app.processEvents();

    QMessageBox box(QMessageBox::Question, u"Бродило"_s, u"Удалить запись?"_s,
        QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Cancel)->setText(u"Отмена"_s);
    box.show();
    app.processEvents();

    QToolTip::showText(QPoint(0, 0), u"Объём отжатого сока, литры"_s, sample);
    app.processEvents();
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;

    const QPixmap main = sample->grab();
    const QPixmap menuShot = menu.grab();
    const QPixmap boxShot = box.grab();
    const QPixmap tipShot = tip ? tip->grab() : QPixmap();
    const qreal dpr = main.devicePixelRatio();
    auto logical = [dpr](const QPixmap &p) { return p.isNull() ? QSize() : p.size() / dpr; };

    const int gap = 16;
    const int sideWidth
        = qMax(logical(menuShot).width(), qMax(logical(boxShot).width(), logical(tipShot).width()));
    const int sideHeight = logical(menuShot).height() + logical(boxShot).height()
        + logical(tipShot).height() + 2 * gap;
    const QSize size(logical(main).width() + sideWidth + 3 * gap,
        qMax(logical(main).height(), sideHeight) + 2 * gap);
    QImage canvas(size * dpr, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(QApplication::palette().color(QPalette::Mid));
    QPainter painter(&canvas);
    painter.drawPixmap(QPoint(gap, gap), main);
    int y = gap;
    const int x = gap * 2 + logical(main).width();
    for (const QPixmap *shot : { &menuShot, &boxShot, &tipShot }) {
        if (shot->isNull())
            continue;
        painter.drawPixmap(QPoint(x, y), *shot);
        y += logical(*shot).height() + gap;
    }
    painter.end();
    if (!canvas.save(args.at(1))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
