#pragma once

#include <chrono>

class QWidget;

namespace brodilo::journal {
class Database;
}

namespace brodilo::windows {

// At start, before the list is read: a journal made elsewhere may lack the descending index
// on the batches' date, and then every reading of the list sorts the whole table. Adds it when
// the journal may be altered, committed in a transaction of its own; a read-only journal, a
// user without the right or a refusal ("object in use") leaves the journal as it is, silently,
// and the next start tries again. When the building takes longer than `showAfter`, a window
// says what is happening; it closes itself. True when the index was added now.
bool ensureListIndex(journal::Database &db, QWidget *parent,
    std::chrono::milliseconds showAfter = std::chrono::seconds(1));

// The adding alone, for a caller that has asked journal::listIndexWanted already.
bool addListIndex(journal::Database &db, QWidget *parent,
    std::chrono::milliseconds showAfter = std::chrono::seconds(1));

} // namespace brodilo::windows
