#pragma once

#include "report/engine/DataProvider.h"
#include "report/model/Prepared.h"
#include "report/model/Template.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace brodilo::report {

struct PrepareOptions
{
    QLocale locale = QLocale(QLocale::Russian, QLocale::Russia); // display formats
    QDateTime now = QDateTime::currentDateTime();                // [Date], [Time]
    // Page settings chosen in the preview override the template's when set.
    bool overridePage = false;
    QSizeF pageSizeMm;     // paper size in mm
    QMarginsF marginsMm;   // left, top, right, bottom in mm
    bool landscape = false;
    // Template-owned database objects (TfrxFIBDatabase/TfrxFIBQuery) are opened when on.
    bool openTemplateQueries = true;
};

// Template + named data → prepared pages. Errors of the template's content, of expressions and of
// data are collected in `messages` (and in PreparedReport::messages); the engine never throws for
// them, and what cannot be evaluated prints as empty.
PreparedReport prepareReport(const Template &tpl, const std::vector<DataProvider *> &data,
                             QStringList &messages, const PrepareOptions &options = {});

// Maps the Windows font names templates use onto metric-compatible installed fonts. Idempotent;
// called by prepareReport, call it before painting a loaded prepared report as well.
void installFontSubstitutions();
// The font a template's font resolves to for layout (family substituted, pixel size kept).
QFont layoutFont(const QFont &templateFont);

// A picture object's data (Picture.Data base64, or Picture.PropData hex that may start with the
// picture's class name) as an image; null when it cannot be read.
QImage decodePictureData(const QString &data);

} // namespace brodilo::report
