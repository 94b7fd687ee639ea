#pragma once

#include <QByteArray>
#include <QImage>

namespace brodilo::report {

// An image as PNG file data, the form pictures take in templates, saved reports and exports;
// empty for a null image.
QByteArray pngData(const QImage &image);

} // namespace brodilo::report
