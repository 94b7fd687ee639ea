#include "widgets/FieldLink.h"

namespace brodilo::widgets {

using journal::DataSet;
using journal::DataSetState;

FieldLink::FieldLink(QObject *parent) : QObject(parent) { }

FieldLink::~FieldLink()
{
    detachInput();
}

void FieldLink::detachInput()
{
    if (m_source && m_input)
        m_source->unregisterInput(parent());
    m_input = nullptr;
}

int FieldLink::textFieldSize() const
{
    const auto *info = fieldInfo();
    return info && info->kind == journal::FieldKind::Text ? info->size : 0;
}

void FieldLink::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        if (m_input)
            m_source->unregisterInput(parent());
    }
    m_source = source;
    if (source) {
        if (m_input)
            source->registerInput(parent(), m_input);
        connect(source, &DataSource::dataSetChanged, this, &FieldLink::rebind);
        connect(source, &DataSource::activeChanged, this, &FieldLink::rebind);
        connect(source, &DataSource::rowsReset, this, &FieldLink::rebind);
        connect(source, &DataSource::beforePost, this, &FieldLink::beforePost);
        connect(source, &DataSource::currentRowChanged, this, &FieldLink::valueChanged);
        connect(source, &DataSource::rowRemoved, this, &FieldLink::valueChanged);
        connect(source, &DataSource::rowInserted, this, &FieldLink::valueChanged);
        connect(source, &DataSource::fieldChanged, this, [this](int col) {
            if (col < 0 || col == fieldIndex())
                emit valueChanged();
        });
        // Not rowChanged: writing any field sends it, and reloading then would throw away what
        // is typed in the other inputs. Post, cancel and refresh send fieldChanged(-1) as well.
        connect(source, &DataSource::stateChanged, this, [this](DataSetState state) {
            emit stateChanged();
            // Cancel and post bring the stored values back.
            if (state == DataSetState::Browse)
                emit valueChanged();
        });
    }
    rebind();
}

DataSet *FieldLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void FieldLink::setDataField(const QString &field)
{
    m_field = field;
    rebind();
}

int FieldLink::fieldIndex() const
{
    const DataSet *ds = dataSet();
    if (!ds || !ds->active() || m_field.isEmpty())
        return -1;
    return ds->fieldIndex(m_field);
}

const journal::FieldInfo *FieldLink::fieldInfo() const
{
    const int col = fieldIndex();
    return col < 0 ? nullptr : &dataSet()->field(col);
}

bool FieldLink::hasRow() const
{
    return fieldIndex() >= 0 && m_source->hasRow();
}

bool FieldLink::editing() const
{
    const DataSet *ds = dataSet();
    if (!ds || !ds->active())
        return false;
    return ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert;
}

QString FieldLink::displayText() const
{
    if (!hasRow())
        return {};
    return dataSet()->displayText(m_field);
}

QVariant FieldLink::value() const
{
    if (!hasRow())
        return {};
    return dataSet()->value(m_field);
}

bool FieldLink::ensureEditing()
{
    DataSet *ds = dataSet();
    if (!ds || !ds->active() || fieldIndex() < 0)
        return false;
    if (!editing())
        ds->edit();
    return editing();
}

void FieldLink::write(const QVariant &value)
{
    if (!ensureEditing())
        return;
    dataSet()->setValue(m_field, value);
}

void FieldLink::rebind()
{
    emit stateChanged();
    emit valueChanged();
}

} // namespace brodilo::widgets
