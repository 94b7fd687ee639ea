#pragma once

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVariant>

class QWidget;
class QKeyEvent;

namespace brodilo::journal {
struct FieldInfo;
}

namespace brodilo::widgets {

// Input colours of the journal's windows: inputs and the fruit lookup.
inline QColor inputBackground()
{
    return QColor(237, 245, 255);
}
inline QColor lookupBackground()
{
    return QColor(239, 246, 255);
}
void applyInputColours(QWidget *input, const QColor &background);

// Typed text → the field's value. Empty text is an empty value; text longer than a text
// field and text that is no number are refused (brodilo::Error naming the value).
QVariant inputValue(
    const QString &text, const journal::FieldInfo &field, const QLocale &locale = QLocale());

// The label of a column as the user knows it.
QString fieldTitle(const journal::FieldInfo &field);

// An input refused its text: tells the user, or, while a collector is active, keeps the first
// text for the collector's owner to report once.
void reportRefusal(const QString &text);

class RefusalCollector
{
public:
    RefusalCollector();
    ~RefusalCollector();
    RefusalCollector(const RefusalCollector &) = delete;
    RefusalCollector &operator=(const RefusalCollector &) = delete;
    QString text() const { return m_text; }

private:
    friend void reportRefusal(const QString &text);
    RefusalCollector *m_outer;
    QString m_text;
};

// Keys that change an input's text (and so must put the row into edit state first).
bool isEditingKey(const QKeyEvent *event);

} // namespace brodilo::widgets
