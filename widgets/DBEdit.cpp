#include "widgets/DBEdit.h"

#include "core/Guarded.h"
#include "widgets/FieldLink.h"
#include "widgets/InputRules.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace brodilo::widgets {

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    m_link->setPendingInput(this);
    applyInputColours(this, inputBackground());
    connect(m_link, &FieldLink::valueChanged, this, [this] { guarded([&] { reload(); }); });
    // A post started elsewhere (a button, moving the row) takes the typed text along.
    connect(m_link, &FieldLink::beforePost, this, [this] { commitText(); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        guarded([&] {
            m_pending = true;
            // Edits that bypass the keyboard (context menu, drop) reach here first.
            m_link->ensureEditing();
        });
    });
}

DBEdit::~DBEdit()
{
    // Before the input part is gone: a post during the rest of the teardown must not ask it
    // for its text.
    m_link->detachInput();
}

void DBEdit::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DBEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBEdit::setDataField(const QString &field)
{
    m_link->setDataField(field);
}

QString DBEdit::dataField() const
{
    return m_link->dataField();
}

int DBEdit::fieldSize() const
{
    return m_link->textFieldSize();
}

QString DBEdit::fieldText() const
{
    return m_link->displayText();
}

QVariant DBEdit::parseText() const
{
    const auto *info = m_link->fieldInfo();
    if (!info)
        return {};
    return inputValue(text(), *info);
}

void DBEdit::acceptValue(const QVariant &) { }

void DBEdit::reload()
{
    m_pending = false;
    const QString shown = fieldText();
    // Same text: leave it alone, so the cursor does not jump while the row changes state.
    if (shown != text())
        setText(shown);
}

bool DBEdit::commitText()
{
    if (!m_pending)
        return true;
    try {
        const QVariant value = parseText();
        acceptValue(value);
        // Cleared first: writing the field reloads the shown text in the field's form.
        m_pending = false;
        m_link->write(value);
        return true;
    } catch (const std::exception &e) {
        m_pending = true;
        refuse(errorText(e));
        return false;
    }
}

void DBEdit::refuse(const QString &message)
{
    m_refusing = true;
    setFocus(Qt::OtherFocusReason);
    reportRefusal(message);
    m_refusing = false;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly()) {
        bool editing = false;
        if (!guarded([&] { editing = m_link->ensureEditing(); }) || !editing) {
            event->accept(); // nothing to edit: the key changes nothing
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking the focus (a message box, a popup) is no leaving.
    if (m_refusing || event->reason() == Qt::ActiveWindowFocusReason
        || event->reason() == Qt::PopupFocusReason)
        return;
    if (commitText())
        emit left();
}

} // namespace brodilo::widgets
