#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace brodilo::report {

// A memo's DisplayFormat.*.
struct DisplayFormat
{
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString formatStr;
    QString decimalSeparator; // empty = the locale's
    QString thousandSeparator;
};

// The text of a value when no display format applies: numbers in general form (15 significant
// digits, the locale's decimal separator), dates dd.MM.yyyy, null empty.
QString defaultText(const QVariant &value, const QLocale &locale);
QString generalNumber(double v, const QLocale &locale);

// Applies a display format; a value the format cannot take is shown in its default form.
QString formatValue(const QVariant &value, const DisplayFormat &format, const QLocale &locale);

// Number patterns: "#,##0.00", "0.###", sections "pos;neg;zero", literals in quotes.
QString formatFloat(const QString &pattern, double v, const QLocale &locale,
    const QString &decimalSep = QString(), const QString &thousandSep = QString());
// printf-like numeric specs: "%2.2f", "%n", "%d", "%g", "%e", "%m" with text around them.
QString formatPercent(const QString &pattern, double v, const QLocale &locale,
    const QString &decimalSep = QString(), const QString &thousandSep = QString());
// Date patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss, "/", ":", quoted literals.
QString formatDateTime(const QString &pattern, const QDateTime &dt, const QLocale &locale);

// Conversions used by expressions and formats.
bool toNumber(const QVariant &v, double &out); // numbers, numeric text (either separator), bools
bool isNumeric(const QVariant &v);
// A condition's value (filters, highlights, boolean formats): true or a non-zero number.
bool isOn(const QVariant &v);
QDateTime toDateTime(const QVariant &v, bool *ok = nullptr);

} // namespace brodilo::report
