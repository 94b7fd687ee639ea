#include "report/engine/Format.h"

#include "report/model/Template.h"

#include <QStringList>

#include <cmath>

namespace brodilo::report {

using namespace Qt::StringLiterals;

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isOn(const QVariant &v)
{
    double n = 0;
    return v.typeId() == QMetaType::Bool ? v.toBool() : (toNumber(v, n) && n != 0);
}

bool toNumber(const QVariant &v, double &out)
{
    if (v.isNull())
        return false;
    if (isNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString t = v.toString().trimmed();
        t.remove(QChar(0x00A0));
        t.remove(u' ');
        out = parseNumber(t, 0, &ok);
        return ok;
    }
    return false;
}

QDateTime toDateTime(const QVariant &v, bool *ok)
{
    auto done = [&](QDateTime dt) {
        if (ok)
            *ok = dt.isValid();
        return dt;
    };
    switch (v.typeId()) {
    case QMetaType::QDate:
        return done(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return done(v.toDateTime());
    case QMetaType::QTime:
        return done(QDateTime(QDate(1899, 12, 30), v.toTime()));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        for (const QString &f :
            { u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"yyyy-MM-dd"_s, u"dd.MM.yyyy hh:mm:ss"_s })
            if (QDateTime dt = QDateTime::fromString(s, f); dt.isValid())
                return done(dt);
        if (QDate d = QDate::fromString(s, u"dd.MM.yyyy"_s); d.isValid())
            return done(QDateTime(d, QTime(0, 0)));
        return done(QDateTime());
    }
    default:
        break;
    }
    double n = 0;
    if (isNumeric(v) && toNumber(v, n) && std::isfinite(n)) {
        // Day numbers count from 30.12.1899; the fraction is the time of day.
        const double day = std::floor(n);
        const qint64 ms = qint64(std::llround((n - day) * 86400000.0));
        return done(QDateTime(QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0)).addMSecs(ms));
    }
    return done(QDateTime());
}

QString generalNumber(double v, const QLocale &locale)
{
    if (v == 0)
        return u"0"_s;
    if (!std::isfinite(v))
        return std::isnan(v) ? u"NAN"_s : (v > 0 ? u"INF"_s : u"-INF"_s);
    QString s = QString::number(v, 'g', 15);
    const int e = s.indexOf(u'e');
    QString mant = e < 0 ? s : s.left(e);
    if (mant.contains(u'.')) {
        while (mant.endsWith(u'0'))
            mant.chop(1);
        if (mant.endsWith(u'.'))
            mant.chop(1);
    }
    mant.replace(u'.', locale.decimalPoint());
    if (e < 0)
        return mant;
    int exp = s.mid(e + 1).toInt();
    return mant + u'E' + (exp < 0 ? u"-"_s : QString()) + QString::number(std::abs(exp));
}

QString defaultText(const QVariant &v, const QLocale &locale)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return generalNumber(v.toDouble(), locale);
    case QMetaType::QDate:
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd.MM.yyyy"_s);
        return dt.toString(u"dd.MM.yyyy H:mm:ss"_s);
    }
    case QMetaType::QTime:
        return v.toTime().toString(u"H:mm:ss"_s);
    default:
        return v.toString();
    }
}

namespace {

QString groupDigits(const QString &digits, const QString &sep)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

QStringList splitSections(const QString &pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.append(cur);
    return out;
}

} // namespace

QString formatFloat(const QString &pattern, double v, const QLocale &locale,
    const QString &decimalSep, const QString &thousandSep)
{
    const QString dec = decimalSep.isEmpty() ? locale.decimalPoint() : decimalSep;
    const QString thou = thousandSep.isEmpty() ? locale.groupSeparator() : thousandSep;
    if (pattern.isEmpty())
        return generalNumber(v, locale);
    const QStringList sections = splitSections(pattern);
    QString sec = sections[0];
    bool explicitSign = false;
    double a = v;
    if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        sec = sections[1];
        explicitSign = true;
        a = -v;
    }

    // Read the section: literals before/after the digit placeholders and the placeholders.
    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool grouping = false, seenPoint = false, seenDigit = false;
    QChar quote;
    for (QChar c : sec) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? suffix : prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (placeholder && !suffix.isEmpty()) {
            suffix += c; // placeholders after literal text: print as text
            continue;
        }
        if (c == u'0' || c == u'#') {
            seenDigit = true;
            if (seenPoint)
                (c == u'0' ? decZeros : decHashes)++;
            else if (c == u'0')
                ++intZeros;
        } else if (c == u'.') {
            seenPoint = true;
            seenDigit = true;
        } else if (c == u',') {
            if (!seenPoint)
                grouping = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    if (!seenDigit) // a section of text only, e.g. "ноль"
        return prefix + suffix;
    const int maxDec = decZeros + decHashes;
    QString s = QString::number(std::fabs(a), 'f', maxDec);
    QString intPart = s, frac;
    if (const int p = s.indexOf(u'.'); p >= 0) {
        intPart = s.left(p);
        frac = s.mid(p + 1);
    }
    while (frac.size() > decZeros && frac.endsWith(u'0'))
        frac.chop(1);
    const bool zero = intPart.count(u'0') == intPart.size() && frac.count(u'0') == frac.size();
    if (zero && sections.size() > 2 && !sections[2].isEmpty() && sec != sections[2])
        return formatFloat(sections[2], 0, locale, decimalSep, thousandSep);
    if (intPart == u"0"_s && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    if (grouping)
        intPart = groupDigits(intPart, thou);
    QString number = intPart;
    if (!frac.isEmpty())
        number += dec + frac;
    if (number.isEmpty())
        number = u"0"_s;
    const bool negative = a < 0 && !zero && !explicitSign;
    return prefix + (negative ? u"-"_s : QString()) + number + suffix;
}

QString formatPercent(const QString &pattern, double v, const QLocale &locale,
    const QString &decimalSep, const QString &thousandSep)
{
    const QString dec = decimalSep.isEmpty() ? locale.decimalPoint() : decimalSep;
    const QString thou = thousandSep.isEmpty() ? locale.groupSeparator() : thousandSep;
    QString out;
    bool used = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int j = i + 1;
        bool left = false;
        if (j < pattern.size() && pattern[j] == u'-') {
            left = true;
            ++j;
        }
        int width = 0, prec = -1;
        while (j < pattern.size() && pattern[j].isDigit())
            width = width * 10 + pattern[j++].digitValue();
        if (j < pattern.size() && pattern[j] == u'.') {
            ++j;
            prec = 0;
            while (j < pattern.size() && pattern[j].isDigit())
                prec = prec * 10 + pattern[j++].digitValue();
        }
        if (j >= pattern.size()) {
            out += pattern.mid(i);
            break;
        }
        const QChar type = pattern[j].toLower();
        QString piece;
        if (used) {
            piece = QString(); // one value only
        } else if (type == u'd') {
            piece = QString::number(std::llround(v));
            if (prec > 0)
                while (piece.size() < prec)
                    piece.prepend(u'0');
        } else if (type == u'f' || type == u'n' || type == u'm') {
            QString s = QString::number(std::fabs(v), 'f', prec < 0 ? 2 : prec);
            QString ip = s.section(u'.', 0, 0), fp = s.section(u'.', 1);
            if (type != u'f')
                ip = groupDigits(ip, thou);
            piece = (v < 0 && s.count(u'0') + s.count(u'.') != s.size() ? u"-"_s : QString()) + ip
                + (fp.isEmpty() ? QString() : dec + fp);
            if (type == u'm')
                piece += u" ₽"_s;
        } else if (type == u'e') {
            piece = QString::number(v, 'E', prec < 0 ? 15 : prec);
            piece.replace(u'.', dec);
        } else if (type == u'g') {
            piece = prec > 0 ? QString::number(v, 'g', prec).replace(u'.', dec)
                             : generalNumber(v, locale);
        } else if (type == u'x') {
            piece = QString::number(std::llround(v), 16).toUpper();
        } else if (type == u's') {
            piece = generalNumber(v, locale);
        } else {
            out += pattern.mid(i, j - i + 1);
            i = j;
            continue;
        }
        used = true;
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        i = j;
    }
    return out;
}

QString formatDateTime(const QString &pattern, const QDateTime &dt, const QLocale &locale)
{
    if (pattern.isEmpty())
        return defaultText(dt, locale);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool afterHour = false;
    bool afterDay = false;
    const int n = pattern.size();
    auto run = [&](int i) {
        int k = i;
        while (k < n && pattern[k].toLower() == pattern[i].toLower())
            ++k;
        return k - i;
    };
    const bool ampm = pattern.contains(u"am/pm"_s, Qt::CaseInsensitive);
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const int e = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (e < 0 ? n : e) - i - 1);
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(u"am/pm"_s, Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? u"AM"_s : u"PM"_s;
            i += 5;
            continue;
        }
        const int r = run(i);
        if (lc == u'd') {
            if (r == 1 || r == 2)
                out += r == 1 ? QString::number(d.day())
                              : QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0'));
            else if (r == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (r == 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (r == 5)
                out += d.toString(u"dd.MM.yyyy"_s);
            else
                out += locale.toString(d, QLocale::LongFormat);
            afterDay = true;
            i += r;
        } else if (lc == u'm') {
            if (afterHour && r <= 2) {
                out += r == 1 ? QString::number(t.minute())
                              : QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0'));
            } else if (r == 1 || r == 2) {
                out += r == 1 ? QString::number(d.month())
                              : QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0'));
            } else if (r == 3) {
                out += locale.standaloneMonthName(d.month(), QLocale::ShortFormat);
            } else {
                // "31 декабря": after a day the month takes its genitive form.
                out += afterDay ? locale.monthName(d.month(), QLocale::LongFormat)
                                : locale.standaloneMonthName(d.month(), QLocale::LongFormat);
            }
            afterHour = false;
            i += r;
        } else if (lc == u'y') {
            out += r <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'))
                          : QString::number(d.year());
            i += r;
        } else if (lc == u'h') {
            int h = t.hour();
            if (ampm) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += r == 1 ? QString::number(h) : QStringLiteral("%1").arg(h, 2, 10, QChar(u'0'));
            afterHour = true;
            i += r;
        } else if (lc == u'n') {
            out += r == 1 ? QString::number(t.minute())
                          : QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0'));
            i += r;
        } else if (lc == u's') {
            out += r == 1 ? QString::number(t.second())
                          : QStringLiteral("%1").arg(t.second(), 2, 10, QChar(u'0'));
            i += r;
        } else if (lc == u'z') {
            out += r >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QChar(u'0'))
                          : QString::number(t.msec());
            i += r;
        } else if (lc == u't') {
            out += t.toString(r == 1 ? u"H:mm"_s : u"H:mm:ss"_s);
            i += r;
        } else if (lc == u'c' && r == 1) {
            out += defaultText(dt, locale);
            i += 1;
        } else if (c == u'/') {
            out += u'.';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatValue(const QVariant &value, const DisplayFormat &f, const QLocale &locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (f.kind) {
    case DisplayFormat::Kind::Text:
        return defaultText(value, locale);
    case DisplayFormat::Kind::Numeric: {
        double v = 0;
        if (!toNumber(value, v))
            return defaultText(value, locale);
        if (f.formatStr.contains(u'%'))
            return formatPercent(f.formatStr, v, locale, f.decimalSeparator, f.thousandSeparator);
        return formatFloat(f.formatStr, v, locale, f.decimalSeparator, f.thousandSeparator);
    }
    case DisplayFormat::Kind::DateTime: {
        bool ok = false;
        const QDateTime dt = toDateTime(value, &ok);
        if (!ok || value.typeId() == QMetaType::QString)
            return defaultText(value, locale);
        return formatDateTime(f.formatStr.isEmpty() ? u"dd.mm.yyyy"_s : f.formatStr, dt, locale);
    }
    case DisplayFormat::Kind::Boolean: {
        const QStringList parts = f.formatStr.split(u',');
        const bool b = isOn(value);
        if (parts.size() == 2)
            return b ? parts[1] : parts[0];
        return defaultText(value, locale);
    }
    }
    return defaultText(value, locale);
}

} // namespace brodilo::report
