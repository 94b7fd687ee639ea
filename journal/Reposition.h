#pragma once

namespace brodilo::journal {

class DataSet;

// The main list's re-read after a modal window: ReopenFetchAll, then the row number saved
// before the window was shown is set back (a position, not a batch).
void RereadAndReposition(DataSet &list, int savedRecNo);

// The same, for callers that keep the list's RecNo from before (the number read now).
void RereadAndReposition(DataSet &list);

} // namespace brodilo::journal
