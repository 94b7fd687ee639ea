#include "report/model/Png.h"

#include <QBuffer>

namespace brodilo::report {

QByteArray pngData(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.isNull())
        image.save(&buffer, "PNG");
    return png;
}

} // namespace brodilo::report
