#pragma once

#include "report/engine/DataProvider.h"
#include "report/model/Template.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace brodilo::report {

// The database and query objects a template may carry (TfrxFIBDatabase, TfrxFIBQuery): each
// database gets a connection of its own and a read-only transaction; queries must be SELECTs.
// Their rows are read at once into memory providers named by the query's UserName (or Name).
// Failures go to `messages`; the query then has no rows.
class TemplateQueries
{
public:
    TemplateQueries();
    ~TemplateQueries();
    std::vector<DataProvider *> open(const Template &tpl, QStringList &messages);
    std::vector<DataProvider *> providers() const;

private:
    std::vector<std::unique_ptr<TableProvider>> m_tables;
};

// True when the statement text is a single SELECT (comments and a trailing ";" allowed).
bool isSelectStatement(const QString &sql);

} // namespace brodilo::report
