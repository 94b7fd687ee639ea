#include "windows/ListIndexStep.h"

#include "journal/Database.h"
#include "journal/ListIndex.h"

#include "windows/ProgressStep.h"

#include <QCoreApplication>
#include <atomic>

namespace brodilo::windows {

using namespace Qt::StringLiterals;

bool ensureListIndex(journal::Database &db, QWidget *parent, std::chrono::milliseconds showAfter)
{
    try {
        if (!db.connected() || !journal::listIndexWanted(db.attachment()))
            return false;
    } catch (const std::exception &) {
        return false; // the list works without it; the connection's own errors come later
    }
    return addListIndex(db, parent, showAfter);
}

bool addListIndex(journal::Database &db, QWidget *parent, std::chrono::milliseconds showAfter)
{
    std::atomic<bool> added = false;
    runWithProgress(
        parent, u"ListIndex"_s,
        QCoreApplication::translate("brodilo::windows::ListIndexStep",
            "Журнал готовится к быстрой работе: строится указатель по дате постановки на "
            "брожение.\nЭто делается один раз и не меняет записей."),
        [&db, &added] {
            try {
                journal::createListIndex(db);
                added = true;
            } catch (const std::exception &) { }
        },
        showAfter);
    return added;
}

} // namespace brodilo::windows
