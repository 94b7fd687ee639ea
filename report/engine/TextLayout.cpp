#include "report/engine/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>

namespace brodilo::report {

using namespace Qt::StringLiterals;

namespace {

// Breaks one paragraph greedily at spaces; a word longer than the width breaks between
// characters.
void wrapParagraph(const QString &para, const QFontMetricsF &fm, double width, QStringList &out)
{
    QString line;
    int i = 0;
    const int n = para.size();
    while (i < n) {
        // next token: spaces then a word
        int j = i;
        while (j < n && para[j] == u' ')
            ++j;
        while (j < n && para[j] != u' ')
            ++j;
        QString token = para.mid(i, j - i);
        i = j;
        if (!line.isEmpty()) {
            if (fm.horizontalAdvance(line + token) <= width) {
                line += token;
                continue;
            }
            out.append(line);
            line.clear();
            int k = 0;
            while (k < token.size() && token[k] == u' ')
                ++k;
            token = token.mid(k);
        }
        if (fm.horizontalAdvance(token) <= width) {
            line = token;
            continue;
        }
        // a word longer than the line breaks where it no longer fits
        for (QChar c : token) {
            if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width) {
                out.append(line);
                line.clear();
            }
            line += c;
        }
    }
    out.append(line);
}

} // namespace

TextLayoutResult layoutText(
    const QString &text, const QFont &font, const QSizeF &box, const TextBox &opt)
{
    TextLayoutResult r;
    const QFontMetricsF fm(font);
    const double width = box.width() - 2 * opt.gapX;
    QStringList lines;
    QList<bool> lastOfParagraph;
    const QStringList paras = text.split(u'\n');
    for (const QString &p : paras) {
        QString para = p;
        para.replace(u'\t', u"    "_s);
        if (opt.wordWrap && width > 0)
            wrapParagraph(para, fm, width, lines);
        else
            lines.append(para);
        while (lastOfParagraph.size() < lines.size())
            lastOfParagraph.append(false);
        lastOfParagraph.last() = true;
    }
    // a trailing line break adds no visible line
    while (lines.size() > 1 && lines.last().isEmpty() && text.endsWith(u'\n'))
        lines.removeLast();
    if (text.isEmpty())
        lines.clear();

    const double lh = fm.height();
    const int n = int(lines.size());
    const double content = n > 0 ? n * lh + (n - 1) * opt.lineSpacing : 0;
    r.textHeight = content + 2 * opt.gapY;
    double y0 = opt.gapY;
    if (opt.vAlign == VAlign::Bottom)
        y0 = box.height() - opt.gapY - content;
    else if (opt.vAlign == VAlign::Center)
        y0 = (box.height() - content) / 2;
    double maxW = 0;
    for (int i = 0; i < n; ++i) {
        QString l = lines[i];
        while (l.endsWith(u' '))
            l.chop(1);
        const double w = fm.horizontalAdvance(l);
        maxW = std::max(maxW, w);
        double x = opt.gapX;
        if (opt.hAlign == HAlign::Right)
            x = box.width() - opt.gapX - w;
        else if (opt.hAlign == HAlign::Center)
            x = (box.width() - w) / 2;
        const bool justify
            = opt.hAlign == HAlign::Justify && !lastOfParagraph.value(i, true) && l.contains(u' ');
        r.lines.append({ l, QPointF(x, y0 + i * (lh + opt.lineSpacing) + fm.ascent()),
            justify ? width : w, justify });
    }
    r.textWidth = maxW + 2 * opt.gapX;
    return r;
}

} // namespace brodilo::report
