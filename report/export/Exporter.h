#pragma once

#include "report/model/Prepared.h"
#include "report/model/Template.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace brodilo::report {

// Settings every export filter shares. The file dialog never asks before replacing a file.
struct ExportCommonOptions
{
    bool useFileCache = true;
    bool showProgress = true; // busy cursor while writing
    bool overwritePrompt = false;
    bool dataOnly = false;
    QString pageRange; // "1,3-5" (1-based); empty = every page
};

// Turns a page-range text into 0-based page indices, in the order written, each once.
// Throws brodilo::Error for a text that names no page of the report.
QList<int> pagesFromRange(const QString &range, int pageCount);

// One export format: writes prepared pages to a file. Writing replaces an existing file without
// a question and leaves no half-written target behind on failure (throws brodilo::Error).
class Exporter
{
public:
    virtual ~Exporter() = default;

    virtual QString id() const = 0; // "pdf", "html", ...
    virtual QString menuText() const = 0; // the preview's export menu entry
    virtual QString fileFilter() const = 0; // for the file dialog
    virtual QString suffix() const = 0; // without the dot

    ExportCommonOptions common;
    // The template the pages were prepared from (not owned, may be null): it tells which items
    // come from page headers and footers, for the filters that can leave them out.
    const Template *sourceTemplate = nullptr;

    // Writes the pages of common.pageRange (all when empty).
    void exportReport(const PreparedReport &report, const QString &path);

protected:
    // True for an item printed by a page header or page footer band of sourceTemplate.
    bool fromPageHeaderOrFooter(const PreparedItem &item) const;

    virtual void write(const PreparedReport &report, const QList<int> &pages, const QString &path)
        = 0;
};

// The five filters in the preview's menu order: PDF, HTML, XLS, RTF, JPEG.
std::vector<std::unique_ptr<Exporter>> makeExporters();

// Our product name: what the files say made them (instead of another engine's maker).
QString exportProductName();

// For the filters: the error of a file that could not be written, and a whole file written
// through a temporary one so that a failure leaves the old file as it was.
[[noreturn]] void throwWriteError(const QString &path, const QString &reason);
void writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace brodilo::report
