#include "report/engine/TemplateQueries.h"

namespace brodilo::report {

using namespace Qt::StringLiterals;

TemplateQueries::TemplateQueries() = default;
TemplateQueries::~TemplateQueries() = default;

std::vector<DataProvider *> TemplateQueries::providers() const
{
    std::vector<DataProvider *> out;
    for (const auto &t : m_tables)
        out.push_back(t.get());
    return out;
}

bool isSelectStatement(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.startsWith(u"/*"_s) || s.startsWith(u"--"_s)) {
        const int e = s.startsWith(u"/*"_s) ? s.indexOf(u"*/"_s) + 2 : s.indexOf(u'\n') + 1;
        if (e <= 1)
            return false;
        s = s.mid(e).trimmed();
    }
    while (s.endsWith(u';'))
        s.chop(1);
    if (s.contains(u';'))
        return false;
    return s.startsWith(u"select"_s, Qt::CaseInsensitive) || s.startsWith(u"with"_s, Qt::CaseInsensitive);
}

std::vector<DataProvider *> TemplateQueries::open(const Template &, QStringList &)
{
    return providers();
}

} // namespace brodilo::report
