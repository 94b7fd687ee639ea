#include "widgets/DBMemo.h"

#include "core/Guarded.h"
#include "widgets/FieldLink.h"
#include "widgets/InputRules.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace brodilo::widgets {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    m_link->setPendingInput(this);
    applyInputColours(this, inputBackground());
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::valueChanged, this, [this] { guarded([&] { reload(); }); });
    // A post started elsewhere (a button, moving the row) takes the typed text along.
    connect(m_link, &FieldLink::beforePost, this, [this] { commitText(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_pending = true;
    });
}

DBMemo::~DBMemo()
{
    // Before the input part is gone: a post during the rest of the teardown must not ask it
    // for its text.
    m_link->detachInput();
}

void DBMemo::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DBMemo::dataSource() const
{
    return m_link->dataSource();
}

void DBMemo::setDataField(const QString &field)
{
    m_link->setDataField(field);
}

QString DBMemo::dataField() const
{
    return m_link->dataField();
}

int DBMemo::fieldSize() const
{
    return m_link->textFieldSize();
}

void DBMemo::reload()
{
    m_pending = false;
    const QString shown = m_link->displayText();
    if (shown == toPlainText())
        return;
    m_loading = true;
    setPlainText(shown);
    m_loading = false;
}

bool DBMemo::commitText()
{
    if (!m_pending)
        return true;
    try {
        QVariant value;
        if (const auto *info = m_link->fieldInfo())
            value = inputValue(toPlainText(), *info);
        m_pending = false;
        m_link->write(value);
        return true;
    } catch (const std::exception &e) {
        m_pending = true;
        m_refusing = true;
        setFocus(Qt::OtherFocusReason);
        reportRefusal(errorText(e));
        m_refusing = false;
        return false;
    }
}

bool DBMemo::startEditing()
{
    bool editing = false;
    return guarded([&] { editing = m_link->ensureEditing(); }) && editing;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    const bool editingKey
        = isEditingKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (editingKey && !isReadOnly() && !startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    if (startEditing())
        QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_refusing || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason)
        return;
    if (commitText())
        emit left();
}

} // namespace brodilo::widgets
