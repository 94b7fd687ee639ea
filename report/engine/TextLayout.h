#pragma once

#include "report/model/Prepared.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

namespace brodilo::report {

struct TextBox
{
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    bool wordWrap = true;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
};

struct TextLayoutResult
{
    QList<TextLine> lines; // baselines relative to the box's top-left
    double textHeight = 0; // the height the text needs, gaps included
    double textWidth = 0; // the widest line, gaps included
};

// Breaks text into lines that fit the box's width (when wrapping) and places them by the
// alignment. The font's pixel size is in the same unit as the box (1/96 inch).
TextLayoutResult layoutText(
    const QString &text, const QFont &font, const QSizeF &box, const TextBox &opt);

} // namespace brodilo::report
