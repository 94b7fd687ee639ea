#include "report/render/PagePainter.h"

#include "report/engine/Engine.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

namespace brodilo::report {

namespace {

QPen linePen(const QColor &color, double width, Qt::PenStyle style)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(width > 0 ? width : 1);
    pen.setStyle(style);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter &p, const QRectF &r, const Frame &f)
{
    if (!f.lines)
        return;
    p.setPen(linePen(f.color, f.width, f.style));
    p.setBrush(Qt::NoBrush);
    if ((f.lines & Frame::All) == Frame::All) {
        p.drawRect(r);
        return;
    }
    if (f.lines & Frame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.lines & Frame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.lines & Frame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.lines & Frame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void PagePainter::paint(QPainter &painter, const PreparedPage &page, const QRectF &target) const
{
    if (page.size.isEmpty())
        return;
    installFontSubstitutions();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.size.width(), target.height() / page.size.height());
    if (m_options.paintBackground)
        painter.fillRect(QRectF(QPointF(0, 0), page.size),
            page.background.isValid() ? page.background : QColor(Qt::white));
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem &it = page.items[i];
        paintItem(painter, it);
        if (m_options.highlight && m_options.highlight(it, int(i)))
            painter.fillRect(it.rect, m_options.highlightColor);
    }
    painter.restore();
}

void PagePainter::paintItem(QPainter &p, const PreparedItem &it) const
{
    switch (it.kind) {
    case PreparedItem::Kind::Text: {
        if (it.fill.isValid())
            p.fillRect(it.rect, it.fill);
        if (!it.lines.isEmpty()) {
            p.save();
            p.setClipRect(it.rect.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
            p.setFont(it.font);
            p.setPen(it.textColor.isValid() ? it.textColor : QColor(Qt::black));
            QPointF origin = it.rect.topLeft();
            if (it.rotation != 0) {
                // lines were laid out in the turned box; turn about the centre (counter-clockwise)
                const bool sideways = std::lround(std::fabs(it.rotation)) % 180 == 90;
                const QSizeF box = sideways ? it.rect.size().transposed() : it.rect.size();
                p.translate(it.rect.center());
                p.rotate(-it.rotation);
                origin = QPointF(-box.width() / 2, -box.height() / 2);
            }
            for (const TextLine &l : it.lines) {
                if (!l.justified) {
                    p.drawText(origin + l.baseline, l.text);
                    continue;
                }
                // block alignment: the spare width goes into the gaps between words
                const QStringList words = l.text.split(u' ', Qt::SkipEmptyParts);
                const QFontMetricsF fm(it.font);
                double used = 0;
                for (const QString &w : words)
                    used += fm.horizontalAdvance(w);
                const double gap
                    = words.size() > 1 ? (l.width - used) / double(words.size() - 1) : 0;
                double x = l.baseline.x();
                for (const QString &w : words) {
                    p.drawText(origin + QPointF(x, l.baseline.y()), w);
                    x += fm.horizontalAdvance(w) + gap;
                }
            }
            p.restore();
        }
        paintFrame(p, it.rect, it.frame);
        break;
    }
    case PreparedItem::Kind::Line:
        p.setPen(linePen(it.lineColor, it.lineWidth, it.lineStyle));
        p.drawLine(it.lineGeometry());
        break;
    case PreparedItem::Kind::Shape: {
        p.setPen(linePen(it.lineColor, it.lineWidth, it.lineStyle));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        const QRectF r = it.rect;
        switch (it.shape) {
        case ShapeKind::Rectangle:
            p.drawRect(r);
            break;
        case ShapeKind::RoundRectangle: {
            const double rad = std::min(r.width(), r.height()) / 6;
            p.drawRoundedRect(r, rad, rad);
            break;
        }
        case ShapeKind::Ellipse:
            p.drawEllipse(r);
            break;
        case ShapeKind::Triangle: {
            const QPointF pts[]
                = { QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft() };
            p.drawPolygon(pts, 3);
            break;
        }
        case ShapeKind::Diamond: {
            const QPointF pts[]
                = { QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                      QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y()) };
            p.drawPolygon(pts, 4);
            break;
        }
        case ShapeKind::Diagonal1:
            p.drawLine(r.bottomLeft(), r.topRight());
            break;
        case ShapeKind::Diagonal2:
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        p.setBrush(Qt::NoBrush);
        break;
    }
    case PreparedItem::Kind::Picture: {
        if (it.fill.isValid())
            p.fillRect(it.rect, it.fill);
        if (!it.image.isNull()) {
            p.save();
            p.setClipRect(it.rect, Qt::IntersectClip);
            p.drawImage(pictureRect(it), it.image);
            p.restore();
        }
        paintFrame(p, it.rect, it.frame);
        break;
    }
    }
}

QRectF pictureRect(const PreparedItem &item)
{
    QRectF dst = item.rect;
    const QSizeF natural = item.image.size();
    if (!item.stretch) {
        dst.setSize(natural);
        if (item.center)
            dst.moveCenter(item.rect.center());
    } else if (item.keepAspect) {
        dst.setSize(natural.scaled(item.rect.size(), Qt::KeepAspectRatio));
        dst.moveCenter(item.rect.center());
    }
    return dst;
}

QImage renderPageImage(const PreparedPage &page, double dpi, QImage::Format format)
{
    const QSize px(std::max(1, int(std::lround(page.size.width() * dpi / 96))),
        std::max(1, int(std::lround(page.size.height() * dpi / 96))));
    QImage img(px, format);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    PagePainter().paint(p, page, QRectF(QPointF(0, 0), QSizeF(px)));
    return img;
}

} // namespace brodilo::report
