#pragma once

#include "widgets/DataSource.h"

#include <QLineEdit>

namespace brodilo::widgets {

class FieldLink;

// A one-line input bound to a field. The text shows the field in the user's locale; a key that
// edits puts a viewed row into edit state first; textChanged fires on every change of the
// shown text (for typing while the field still holds its previous value); leaving the input
// writes the typed text to the field and then emits left(). Text the field cannot take is
// refused on leaving: reported, the focus stays, the field keeps its value.
class DBEdit : public QLineEdit, public PendingInput
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;

    // The limit of a text field (its size); 0 for other kinds. Longer text is refused, never cut.
    int fieldSize() const;
    bool textPending() const { return m_pending; } // typed, not yet written
    // Writes pending text to the field now; false (reported, focus kept) when refused.
    bool commitText();
    bool commitPending() override { return commitText(); }

signals:
    void left(); // after leaving wrote the text to the field

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Hooks of inputs with their own text form (the date input).
    virtual QString fieldText() const;
    virtual QVariant parseText() const; // throws brodilo::Error naming the value
    virtual void reload(); // shows the field's value
    virtual void acceptValue(const QVariant &value);

    FieldLink *link() const { return m_link; }
    void setPending(bool pending) { m_pending = pending; }
    void refuse(const QString &message);

private:
    FieldLink *m_link;
    bool m_pending = false;
    bool m_refusing = false;
};

} // namespace brodilo::widgets
