#include "journal/Reposition.h"

#include "journal/DataSet.h"

namespace brodilo::journal {

void RereadAndReposition(DataSet &list, int savedRecNo)
{
    list.reopenFetchAll();
    if (list.isEmpty())
        return; // no rows: no current row
    // Above the number of rows → the last row; 0 (the list was empty before) → the first stays.
    list.setRecNo(savedRecNo);
}

void RereadAndReposition(DataSet &list)
{
    RereadAndReposition(list, list.active() ? list.recNo() : 0);
}

} // namespace brodilo::journal
