#include "report/engine/Engine.h"

namespace brodilo::report {

PreparedReport prepareReport(const Template &, const std::vector<DataProvider *> &, QStringList &,
                             const PrepareOptions &)
{
    return {};
}

void installFontSubstitutions() { }

QFont layoutFont(const QFont &f)
{
    return f;
}

} // namespace brodilo::report
