#include "report/BatchCardReport.h"

#include "journal/DataSet.h"

#include <QWidget>

namespace brodilo::report {

BatchCardReport::BatchCardReport(journal::DataSet *plod, journal::DataSet *printSuslo, QWidget *parentWindow)
    : QObject(parentWindow), m_plod(plod), m_printSuslo(printSuslo), m_parentWindow(parentWindow)
{
    setObjectName(QStringLiteral("frxReport1"));
}

BatchCardReport::~BatchCardReport() = default;

void BatchCardReport::ShowBatchCard(const QVariant &) { }
void BatchCardReport::ChangeToExecutableFolder() { }
PreparedReport BatchCardReport::prepare() { return {}; }

} // namespace brodilo::report
