#include "widgets/DBText.h"

#include "core/Guarded.h"
#include "widgets/FieldLink.h"

namespace brodilo::widgets {

DBText::DBText(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::valueChanged, this, [this] { guarded([&] { reload(); }); });
}

void DBText::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSource *DBText::dataSource() const
{
    return m_link->dataSource();
}

void DBText::setDataField(const QString &field)
{
    m_link->setDataField(field);
}

QString DBText::dataField() const
{
    return m_link->dataField();
}

void DBText::reload()
{
    const QString text = m_link->displayText();
    if (text != QLabel::text())
        setText(text);
}

} // namespace brodilo::widgets
