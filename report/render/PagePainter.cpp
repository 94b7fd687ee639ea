#include "report/render/PagePainter.h"

namespace brodilo::report {

void PagePainter::paint(QPainter &, const PreparedPage &, const QRectF &) const { }
void PagePainter::paintItem(QPainter &, const PreparedItem &) const { }
QImage renderPageImage(const PreparedPage &page, double dpi, QImage::Format format)
{
    QImage img((page.size * dpi / 96).toSize(), format);
    img.fill(Qt::white);
    return img;
}

} // namespace brodilo::report
