#include "report/preview/PreviewIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brodilo::report {

namespace {

const QColor Ink(0x3a, 0x3a, 0x40);
const QColor Wine(0x8c, 0x1c, 0x3c);
const QColor Paper(0xff, 0xff, 0xff);

void page(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void magnifier(QPainter &p, const QPointF &c, double radius)
{
    p.setBrush(Paper);
    p.drawEllipse(c, radius, radius);
    QPen thick = p.pen();
    thick.setWidthF(3);
    thick.setCapStyle(Qt::RoundCap);
    p.save();
    p.setPen(thick);
    p.drawLine(
        c + QPointF(radius * 0.72, radius * 0.72), c + QPointF(radius * 1.75, radius * 1.75));
    p.restore();
}

void triangle(QPainter &p, double x, bool left)
{
    QPolygonF t;
    if (left)
        t << QPointF(x, 12) << QPointF(x + 8, 6) << QPointF(x + 8, 18);
    else
        t << QPointF(x + 8, 12) << QPointF(x, 6) << QPointF(x, 18);
    p.setBrush(Ink);
    p.drawPolygon(t);
}

void draw(QPainter &p, PreviewIcon kind)
{
    QPen pen(Ink, 1.4);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case PreviewIcon::Print:
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0xc8, 0xc8, 0xcc));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 14, 10, 7));
        p.setPen(QPen(Wine, 1.2));
        p.drawLine(QPointF(9, 17), QPointF(15, 17));
        p.drawLine(QPointF(9, 19), QPointF(13, 19));
        break;
    case PreviewIcon::Open:
        p.setBrush(QColor(0xe8, 0xc0, 0x6a));
        p.drawPolygon(QPolygonF({ QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(20, 8),
            QPointF(20, 19), QPointF(2, 19) }));
        p.setBrush(QColor(0xf4, 0xd6, 0x8c));
        p.drawPolygon(
            QPolygonF({ QPointF(5, 11), QPointF(22, 11), QPointF(19, 19), QPointF(2, 19) }));
        break;
    case PreviewIcon::Save:
        p.setBrush(QColor(0x4a, 0x6a, 0x9a));
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRect(QRectF(6, 13, 12, 8));
        break;
    case PreviewIcon::Export:
        page(p, QRectF(3, 2, 13, 19));
        p.setPen(QPen(Wine, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(10, 13), QPointF(21, 13));
        p.drawPolyline(QPolygonF({ QPointF(17, 9), QPointF(21, 13), QPointF(17, 17) }));
        break;
    case PreviewIcon::Pdf: {
        page(p, QRectF(4, 2, 16, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x20, 0x20));
        p.drawRect(QRectF(2, 11, 17, 8));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Paper);
        p.drawText(QRectF(2, 11, 17, 8), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case PreviewIcon::ZoomIn:
    case PreviewIcon::ZoomOut:
        magnifier(p, QPointF(10, 10), 6.5);
        p.setPen(QPen(Ink, 1.8));
        p.drawLine(QPointF(7, 10), QPointF(13, 10));
        if (kind == PreviewIcon::ZoomIn)
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
        break;
    case PreviewIcon::WholePage:
        page(p, QRectF(7, 4, 10, 16));
        p.setPen(QPen(Wine, 1.6));
        for (const auto &[a, b, c] : { std::tuple{ QPointF(2, 6), QPointF(2, 2), QPointF(6, 2) },
                 std::tuple{ QPointF(18, 2), QPointF(22, 2), QPointF(22, 6) },
                 std::tuple{ QPointF(2, 18), QPointF(2, 22), QPointF(6, 22) },
                 std::tuple{ QPointF(18, 22), QPointF(22, 22), QPointF(22, 18) } })
            p.drawPolyline(QPolygonF({ a, b, c }));
        break;
    case PreviewIcon::PageWidth:
        page(p, QRectF(5, 3, 14, 18));
        p.setPen(QPen(Wine, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(2, 12), QPointF(22, 12));
        p.drawPolyline(QPolygonF({ QPointF(5, 9), QPointF(2, 12), QPointF(5, 15) }));
        p.drawPolyline(QPolygonF({ QPointF(19, 9), QPointF(22, 12), QPointF(19, 15) }));
        break;
    case PreviewIcon::Zoom100: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawRoundedRect(QRectF(1.5, 5, 21, 14), 2, 2);
        p.drawText(QRectF(1, 5, 22, 14), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case PreviewIcon::FullScreen:
        p.drawRect(QRectF(6, 7, 12, 10));
        p.setPen(QPen(Wine, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(2, 6), QPointF(2, 2), QPointF(6, 2) }));
        p.drawPolyline(QPolygonF({ QPointF(18, 2), QPointF(22, 2), QPointF(22, 6) }));
        p.drawPolyline(QPolygonF({ QPointF(2, 18), QPointF(2, 22), QPointF(6, 22) }));
        p.drawPolyline(QPolygonF({ QPointF(18, 22), QPointF(22, 22), QPointF(22, 18) }));
        break;
    case PreviewIcon::Find:
        page(p, QRectF(3, 2, 13, 17));
        magnifier(p, QPointF(14, 13), 5);
        break;
    case PreviewIcon::Outline:
        p.setBrush(Wine);
        p.drawRect(QRectF(3, 3, 5, 4));
        p.setBrush(Ink);
        p.drawRect(QRectF(11, 10, 10, 3));
        p.drawRect(QRectF(11, 17, 10, 3));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({ QPointF(5.5, 7), QPointF(5.5, 18.5), QPointF(11, 18.5) }));
        p.drawLine(QPointF(5.5, 11.5), QPointF(11, 11.5));
        break;
    case PreviewIcon::PageSetup:
        page(p, QRectF(4, 2, 16, 20));
        p.setPen(QPen(Wine, 1, Qt::DashLine));
        p.drawRect(QRectF(7, 6, 10, 13));
        break;
    case PreviewIcon::Edit: {
        page(p, QRectF(3, 2, 13, 19));
        p.save();
        p.translate(16, 10);
        p.rotate(45);
        p.setBrush(QColor(0xe0, 0xa0, 0x30));
        p.drawRect(QRectF(-2, -8, 4, 13));
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF({ QPointF(-2, 5), QPointF(2, 5), QPointF(0, 9) }));
        p.restore();
        break;
    }
    case PreviewIcon::First:
        p.setBrush(Ink);
        p.drawRect(QRectF(4, 6, 2, 12));
        triangle(p, 7, true);
        triangle(p, 14, true);
        break;
    case PreviewIcon::Prior:
        triangle(p, 8, true);
        break;
    case PreviewIcon::Next:
        triangle(p, 8, false);
        break;
    case PreviewIcon::Last:
        triangle(p, 3, false);
        triangle(p, 10, false);
        p.setBrush(Ink);
        p.drawRect(QRectF(18, 6, 2, 12));
        break;
    case PreviewIcon::Close:
        p.setPen(QPen(Wine, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

} // namespace

QIcon previewIcon(PreviewIcon kind)
{
    QIcon icon;
    for (int scale : { 1, 2 }) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, kind);
        p.end();
        icon.addPixmap(pixmap, QIcon::Normal);
        // Disabled: the same picture, faded.
        QPixmap faded(pixmap.size());
        faded.setDevicePixelRatio(scale);
        faded.fill(Qt::transparent);
        QPainter f(&faded);
        f.setOpacity(0.35);
        f.drawPixmap(0, 0, pixmap);
        f.end();
        icon.addPixmap(faded, QIcon::Disabled);
    }
    return icon;
}

} // namespace brodilo::report
