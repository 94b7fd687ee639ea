#pragma once

#include "report/model/Template.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace brodilo::report {

// One laid-out line of a text item: where its baseline starts, relative to the item's rect.
struct TextLine
{
    QString text;
    QPointF baseline;
    double width = 0;
    bool justified = false; // spread to the full line width (block alignment, not a last line)
    friend bool operator==(const TextLine &, const TextLine &) = default;
};

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Bottom, Center };
enum class ShapeKind {
    Rectangle,
    RoundRectangle,
    Ellipse,
    Triangle,
    Diamond,
    Diagonal1,
    Diagonal2
};

// One positioned thing on a prepared page. All geometry in 1/96 inch, relative to the paper's
// top-left corner (margins already applied).
struct PreparedItem
{
    enum class Kind { Text, Line, Shape, Picture };
    Kind kind = Kind::Text;
    QString sourceName; // name of the template object it came from
    QRectF rect;

    // Fill and frame (every kind but Line).
    QColor fill; // invalid = transparent
    Frame frame;

    // Text.
    QString text; // the whole text as printed ("\n" between lines)
    QList<TextLine> lines; // laid out once at preparation
    QFont font; // pixel size in 1/96 inch
    QColor textColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double rotation = 0; // degrees, counter-clockwise; lines are laid out in the turned box

    // Line: from rect.topLeft() to rect.bottomRight() (a zero width or height for straight ones).
    double lineWidth = 1;
    QColor lineColor = Qt::black;
    Qt::PenStyle lineStyle = Qt::SolidLine;

    // Shape.
    ShapeKind shape = ShapeKind::Rectangle;

    // Picture.
    QImage image;
    bool stretch = true;
    bool keepAspect = true;
    bool center = false;

    QLineF lineGeometry() const { return QLineF(rect.topLeft(), rect.bottomRight()); }
};

struct PreparedPage
{
    QSizeF size{ 210 * 96 / 25.4, 297 * 96 / 25.4 }; // A4 at 96 dpi
    QMarginsF margins{ 10 * 96 / 25.4, 10 * 96 / 25.4, 10 * 96 / 25.4, 10 * 96 / 25.4 }; // 10 mm
    int paperSize = 9; // the template's PaperSize code (9 = A4, 256 = custom)
    bool landscape = false;
    QColor background = Qt::white;
    QString sourcePage; // name of the template page
    std::vector<PreparedItem> items;

    QRectF printableRect() const { return QRectF(QPointF(0, 0), size).marginsRemoved(margins); }
};

// An outline entry (bands with OutlineText, or one per page when the template gives none).
struct OutlineEntry
{
    QString text;
    int page = 0; // 0-based
    double top = 0;
    QList<OutlineEntry> children;
};

// The printer settings a template may carry (PrintOptions.*), reset before each load.
struct PrintSettings
{
    QString printer = QStringLiteral("По умолчанию"); // the system's default printer
    int copies = 1;
    bool collate = true;
    QString pageNumbers; // e.g. "1,3-5"; empty = all
};

struct PreparedReport
{
    std::vector<PreparedPage> pages;
    QList<OutlineEntry> outline;
    bool outlineVisible = false;
    bool thumbnailVisible = false;
    PrintSettings print;
    QString title; // ReportOptions.Name, or the template's file name
    QStringList messages; // errors of preparation (the engine's message window shows them)
    QStringList notes; // remarks that are no error (objects not drawn, scripts not run)
    bool isEmpty() const { return pages.empty(); }
};

} // namespace brodilo::report
