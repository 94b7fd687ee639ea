#pragma once

#include "report/model/Prepared.h"

#include <QPainter>
#include <QRectF>

#include <functional>

namespace brodilo::report {

// Draws prepared pages. The preview, printing, PDF, JPEG and thumbnails all use this one painter,
// so what is previewed is what is printed.
class PagePainter
{
public:
    struct Options
    {
        bool paintBackground = true; // the paper colour over the whole target
        // Returns true for items to highlight (the preview's find); empty = none.
        std::function<bool(const PreparedItem &item, int index)> highlight;
        QColor highlightColor = QColor(255, 230, 0, 110);
    };

    PagePainter() = default;
    explicit PagePainter(Options options) : m_options(std::move(options)) { }

    // Maps the page (size in 1/96 inch) onto target (in the painter's coordinates) keeping its
    // proportions as given: the caller chooses the target's aspect.
    void paint(QPainter &painter, const PreparedPage &page, const QRectF &target) const;
    // Draws one item in page coordinates (the painter already maps 1/96 inch).
    void paintItem(QPainter &painter, const PreparedItem &item) const;

    const Options &options() const { return m_options; }

private:
    Options m_options;
};

inline void paintPage(QPainter &painter, const PreparedPage &page, const QRectF &target)
{
    PagePainter().paint(painter, page, target);
}

// Where a picture item's image goes inside its rectangle: its own size (centred or at the top
// left), stretched, or scaled into it keeping its proportions and centred.
QRectF pictureRect(const PreparedItem &item);

// The page as an image at dpi dots per inch (JPEG export, thumbnails).
QImage renderPageImage(
    const PreparedPage &page, double dpi, QImage::Format format = QImage::Format_RGB32);

} // namespace brodilo::report
