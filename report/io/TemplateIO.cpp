#include "report/io/TemplateIO.h"

namespace brodilo::report {

Template readTemplate(const QByteArray &, QStringList &) { return {}; }
Template readTemplateFile(const QString &, QStringList &) { return {}; }
QByteArray writeTemplate(const Template &) { return {}; }
void writeTemplateFile(const Template &, const QString &) { }
PreparedReport readPrepared(const QByteArray &, QStringList &) { return {}; }
PreparedReport readPreparedFile(const QString &, QStringList &) { return {}; }
QByteArray writePrepared(const PreparedReport &) { return {}; }
void writePreparedFile(const PreparedReport &, const QString &) { }

} // namespace brodilo::report
