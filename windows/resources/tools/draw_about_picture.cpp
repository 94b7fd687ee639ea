// Draws the About window's product picture: a fermentation jar with a water lock, in one ink
// colour on a transparent ground, 190 x 197 pixels.
//   brodilo-draw-about-picture <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    const QColor ink(0x7a, 0x16, 0x30);
    QImage img(190, 197, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The jar: a wide body, round shoulders, a short neck with a lip.
    QPainterPath jar;
    jar.moveTo(82, 66);
    jar.lineTo(82, 84);
    jar.cubicTo(40, 92, 22, 112, 22, 140);
    jar.lineTo(22, 176);
    jar.quadTo(22, 190, 36, 190);
    jar.lineTo(144, 190);
    jar.quadTo(158, 190, 158, 176);
    jar.lineTo(158, 140);
    jar.cubicTo(158, 112, 140, 92, 98, 84);
    jar.lineTo(98, 66);

    // The wine: from a gently waved surface down to the bottom, inside the glass.
    QPainterPath wine;
    wine.moveTo(27, 122);
    wine.cubicTo(55, 114, 70, 128, 90, 122);
    wine.cubicTo(110, 116, 130, 128, 153, 121);
    wine.lineTo(153, 176);
    wine.quadTo(153, 185, 144, 185);
    wine.lineTo(36, 185);
    wine.quadTo(27, 185, 27, 176);
    wine.closeSubpath();
    p.fillPath(wine, ink);

    // Bubbles rising through the wine, cut out of it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    const struct
    {
        double x, y, r;
    } bubbles[] = {
        { 60, 170, 4.5 },
        { 66, 155, 3.5 },
        { 58, 141, 2.5 },
        { 112, 172, 5 },
        { 118, 154, 3.5 },
        { 110, 138, 2.5 },
        { 88, 162, 3 },
        { 140, 166, 2.5 },
        { 40, 160, 2.5 },
        { 92, 140, 2 },
    };
    for (const auto &b : bubbles)
        p.drawEllipse(QPointF(b.x, b.y), b.r, b.r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QPen glass(ink, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(glass);
    p.setBrush(Qt::NoBrush);
    p.drawPath(jar);
    // The lip of the neck.
    p.drawRoundedRect(QRectF(77, 62, 26, 6), 2, 2);
    // A light on the glass.
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shine;
    shine.moveTo(34, 150);
    shine.cubicTo(33, 128, 42, 112, 60, 102);
    p.drawPath(shine);

    // The stopper in the neck.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath stopper;
    stopper.moveTo(80, 48);
    stopper.lineTo(100, 48);
    stopper.lineTo(98, 64);
    stopper.lineTo(82, 64);
    stopper.closeSubpath();
    p.drawPath(stopper);

    // The water lock: a tube from the stopper up, over and down into a glass of water.
    QPen tube(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tube);
    p.setBrush(Qt::NoBrush);
    QPainterPath hose;
    hose.moveTo(90, 48);
    hose.lineTo(90, 26);
    hose.cubicTo(90, 6, 150, 4, 150, 26);
    hose.lineTo(150, 58);
    p.drawPath(hose);

    QPainterPath cup;
    cup.moveTo(132, 36);
    cup.lineTo(135, 66);
    cup.quadTo(136, 70, 140, 70);
    cup.lineTo(160, 70);
    cup.quadTo(164, 70, 165, 66);
    cup.lineTo(168, 36);
    p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cup);
    // Water in the glass and the gas bubbling out of the tube's end.
    QPainterPath water;
    water.moveTo(134.2, 48);
    water.cubicTo(142, 45, 158, 51, 165.8, 48);
    water.lineTo(163.2, 65.5);
    water.quadTo(162.8, 67.5, 160, 67.5);
    water.lineTo(140, 67.5);
    water.quadTo(137.2, 67.5, 136.8, 65.5);
    water.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(water, ink);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(148, 46, 4, 14)); // the tube's end under the water
    p.drawEllipse(QPointF(154, 62), 2.2, 2.2);
    p.drawEllipse(QPointF(157, 55), 1.8, 1.8);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(157, 40), 2.4, 2.4);
    p.drawEllipse(QPointF(161, 31), 1.8, 1.8);
    p.drawEllipse(QPointF(156, 24), 1.3, 1.3);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(150, 46), QPointF(150, 60));
    p.end();
    return img.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
