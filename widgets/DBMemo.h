#pragma once

#include "widgets/DataSource.h"

#include <QPlainTextEdit>

namespace brodilo::widgets {

class FieldLink;

// Several lines of text bound to a field; the same rules as DBEdit.
class DBMemo : public QPlainTextEdit, public PendingInput
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    ~DBMemo() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;

    int fieldSize() const;
    bool textPending() const { return m_pending; }
    bool commitText();
    bool commitPending() override { return commitText(); }

signals:
    void left();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void reload();
    bool startEditing();

    FieldLink *m_link;
    bool m_pending = false;
    bool m_loading = false;
    bool m_refusing = false;
};

} // namespace brodilo::widgets
