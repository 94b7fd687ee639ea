#include "report/export/RtfExporter.h"

#include "report/model/Png.h"
#include "report/render/PagePainter.h"

#include <QFontMetricsF>

#include <cmath>

namespace brodilo::report {

namespace {

// 1/96 inch → twips (1/1440 inch).
int tw(double v)
{
    return int(std::lround(v * 15.0));
}

// 1/96 inch → EMU (1/914400 inch).
qint64 emu(double v)
{
    return qint64(std::llround(v * 9525.0));
}

QByteArray num(qint64 v)
{
    return QByteArray::number(v);
}

double fontPixels(const QFont &f)
{
    return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
}

class Tables
{
public:
    int font(const QString &family)
    {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }
    // 1-based index into the colour table (0 is "auto").
    int color(const QColor &c)
    {
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        int i = m_colors.indexOf(rgb);
        if (i < 0) {
            m_colors.append(rgb);
            i = int(m_colors.size()) - 1;
        }
        return i + 1;
    }
    QByteArray header() const
    {
        QByteArray out = "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + num(i) + "\\fnil\\fcharset204 " + RtfExporter::escapeText(m_fonts[i])
                + ";}";
        out += "}\n{\\colortbl;";
        for (QRgb c : m_colors)
            out += "\\red" + num(qRed(c)) + "\\green" + num(qGreen(c)) + "\\blue" + num(qBlue(c))
                + ";";
        out += "}\n";
        return out;
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colors;
};

QByteArray borderWord(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine:
        return "\\brdrdash";
    case Qt::DotLine:
        return "\\brdrdot";
    case Qt::DashDotLine:
        return "\\brdrdashd";
    case Qt::DashDotDotLine:
        return "\\brdrdashdd";
    default:
        return "\\brdrs";
    }
}

QByteArray frameBorders(const Frame &frame, Tables &tables)
{
    if (!frame.lines)
        return {};
    const QByteArray line = borderWord(frame.style) + "\\brdrw"
        + num(std::clamp(tw(frame.width), 1, 75)) + "\\brdrcf" + num(tables.color(frame.color))
        + "\\brsp0";
    QByteArray out;
    if (frame.lines & Frame::Top)
        out += "\\brdrt" + line;
    if (frame.lines & Frame::Left)
        out += "\\brdrl" + line;
    if (frame.lines & Frame::Bottom)
        out += "\\brdrb" + line;
    if (frame.lines & Frame::Right)
        out += "\\brdrr" + line;
    return out;
}

QByteArray sp(const char *name, const QByteArray &value)
{
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

qint64 bgr(const QColor &c)
{
    return qint64(c.blue()) << 16 | qint64(c.green()) << 8 | c.red();
}

// A drawing shape placed on the page.
QByteArray shape(int shapeType, const QRectF &r, bool flipH, bool flipV, const QColor &lineColor,
    double lineWidth, bool stroked, const QColor &fill)
{
    QByteArray out = "{\\shp{\\*\\shpinst\\shpleft" + num(tw(r.left())) + "\\shptop"
        + num(tw(r.top())) + "\\shpright" + num(tw(r.right())) + "\\shpbottom" + num(tw(r.bottom()))
        + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0"
          "\\shpz0";
    out += sp("shapeType", num(shapeType));
    out += sp("fFlipH", flipH ? "1" : "0");
    out += sp("fFlipV", flipV ? "1" : "0");
    out += sp("fLine", stroked ? "1" : "0");
    out += sp("lineColor", num(bgr(lineColor)));
    out += sp("lineWidth", num(emu(lineWidth)));
    out += sp("fFilled", fill.isValid() ? "1" : "0");
    if (fill.isValid())
        out += sp("fillColor", num(bgr(fill)));
    out += sp("posrelh", "1"); // relative to the page
    out += sp("posrelv", "1");
    out += sp("fLayoutInCell", "1");
    out += "}}";
    return out;
}

QByteArray pngHex(const QImage &image)
{
    const QByteArray hex = pngData(image).toHex();
    QByteArray out;
    out.reserve(hex.size() + hex.size() / 128 + 1);
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    return out;
}

// A paragraph framed at an absolute place on the page.
QByteArray framePrefix(const QRectF &r)
{
    return "\\pard\\plain\\pvpg\\phpg\\posx" + num(tw(r.left())) + "\\posy" + num(tw(r.top()))
        + "\\absw" + num(std::max(1, tw(r.width()))) + "\\absh-" + num(std::max(1, tw(r.height())))
        + "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\nowrap";
}

QByteArray textFrame(const PreparedItem &item, Tables &tables, bool wysiwyg)
{
    QByteArray out = "{" + framePrefix(item.rect);
    switch (item.hAlign) {
    case HAlign::Left:
        out += "\\ql";
        break;
    case HAlign::Right:
        out += "\\qr";
        break;
    case HAlign::Center:
        out += "\\qc";
        break;
    case HAlign::Justify:
        out += "\\qj";
        break;
    }
    out += frameBorders(item.frame, tables);
    if (item.fill.isValid())
        out += "\\cbpat" + num(tables.color(item.fill));

    const QFontMetricsF metrics(item.font);
    double pitch = metrics.lineSpacing();
    if (item.lines.size() >= 2)
        pitch = item.lines[1].baseline.y() - item.lines[0].baseline.y();
    out += "\\sl-" + num(std::max(1, tw(pitch))) + "\\slmult0";
    if (!item.lines.isEmpty()) {
        const double top = item.lines.first().baseline.y() - metrics.ascent();
        out += "\\sb" + num(std::max(0, tw(top)));
        if (item.hAlign == HAlign::Left || item.hAlign == HAlign::Justify)
            out += "\\li" + num(std::max(0, tw(item.lines.first().baseline.x())));
    }
    out += "\\f" + num(tables.font(item.font.family())) + "\\fs"
        + num(std::max(2, int(std::lround(fontPixels(item.font) * 72.0 / 96.0 * 2))));
    if (item.font.bold())
        out += "\\b";
    if (item.font.italic())
        out += "\\i";
    if (item.font.underline())
        out += "\\ul";
    if (item.font.strikeOut())
        out += "\\strike";
    out += "\\cf" + num(tables.color(item.textColor)) + ' ';

    QStringList lines;
    if (wysiwyg && !item.lines.isEmpty())
        for (const TextLine &l : item.lines)
            lines << l.text;
    else
        lines = item.text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            out += "\\line ";
        QString line = lines[i];
        line.remove(u'\r');
        out += RtfExporter::escapeText(line);
    }
    out += "\\par}\n";
    return out;
}

QByteArray pictureFrame(const PreparedItem &item, Tables &tables)
{
    if (item.image.isNull())
        return {};
    const QSizeF goal = pictureRect(item).size();
    QByteArray out = "{" + framePrefix(item.rect) + frameBorders(item.frame, tables);
    out += item.center || (item.stretch && item.keepAspect) ? "\\qc " : "\\ql ";
    out += "{\\pict\\pngblip\\picw" + num(item.image.width()) + "\\pich" + num(item.image.height())
        + "\\picwgoal" + num(tw(goal.width())) + "\\pichgoal" + num(tw(goal.height())) + "\n"
        + pngHex(item.image) + "}\\par}\n";
    return out;
}

QByteArray drawing(const PreparedItem &item)
{
    if (item.kind == PreparedItem::Kind::Line) {
        const QLineF l = item.lineGeometry();
        const QRectF box = QRectF(l.p1(), l.p2()).normalized();
        return shape(20, box, l.x2() < l.x1(), l.y2() < l.y1(), item.lineColor, item.lineWidth,
            true, QColor());
    }
    // Outlines as the page painter draws them: the item's line colour and width.
    const QRectF r = item.rect.normalized();
    const QColor lc = item.lineColor.isValid() ? item.lineColor : QColor(Qt::black);
    const double lw = item.lineWidth > 0 ? item.lineWidth : 1;
    switch (item.shape) {
    case ShapeKind::Rectangle:
        return shape(1, r, false, false, lc, lw, true, item.fill);
    case ShapeKind::RoundRectangle:
        return shape(2, r, false, false, lc, lw, true, item.fill);
    case ShapeKind::Ellipse:
        return shape(3, r, false, false, lc, lw, true, item.fill);
    case ShapeKind::Diamond:
        return shape(4, r, false, false, lc, lw, true, item.fill);
    case ShapeKind::Triangle:
        return shape(5, r, false, false, lc, lw, true, item.fill);
    case ShapeKind::Diagonal1:
        return shape(20, r, false, true, lc, lw, true, QColor());
    case ShapeKind::Diagonal2:
        return shape(20, r, false, false, lc, lw, true, QColor());
    }
    return {};
}

QByteArray sectionSize(const PreparedPage &page)
{
    QByteArray out = "\\pgwsxn" + num(tw(page.size.width())) + "\\pghsxn"
        + num(tw(page.size.height())) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
    if (page.size.width() > page.size.height())
        out += "\\lndscpsxn";
    return out;
}

} // namespace

QByteArray RtfExporter::escapeText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            continue;
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

void RtfExporter::write(const PreparedReport &report, const QList<int> &pages, const QString &path)
{
    Tables tables;
    tables.font(QStringLiteral("Liberation Sans"));
    tables.color(Qt::black);

    QByteArray body;
    bool first = true;
    for (int index : pages) {
        const PreparedPage &page = report.pages[index];
        if (!first)
            body += "\\sect\\sectd\\sbkpage" + sectionSize(page) + "\n";
        first = false;
        QByteArray drawings;
        for (const PreparedItem &item : page.items) {
            if (options.suppressPageHeadersFooters && fromPageHeaderOrFooter(item))
                continue;
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                body += textFrame(item, tables, options.wysiwyg);
                break;
            case PreparedItem::Kind::Picture:
                body += pictureFrame(item, tables);
                break;
            case PreparedItem::Kind::Line:
            case PreparedItem::Kind::Shape:
                drawings += drawing(item);
                break;
            }
        }
        // One ordinary paragraph per page anchors the drawings and keeps the page non-empty.
        body += "\\pard\\plain\\f0\\fs2 " + drawings + "\\par\n";
    }

    const PreparedPage &firstPage = report.pages[pages.first()];
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n";
    rtf += tables.header();
    rtf += "{\\*\\generator " + escapeText(options.creator) + ";}\n";
    rtf += "{\\info{\\title " + escapeText(report.title) + "}{\\doccomm "
        + escapeText(options.creator) + "}}\n";
    rtf += "\\paperw" + num(tw(firstPage.size.width())) + "\\paperh"
        + num(tw(firstPage.size.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
    rtf += "\\sectd" + sectionSize(firstPage) + "\n";
    rtf += body;
    rtf += "}\n";

    writeWholeFile(path, rtf);
}

} // namespace brodilo::report
