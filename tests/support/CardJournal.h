#pragma once

// The batch card's data sets over a temporary journal, as the main window sets them up.

#include "tests/support/TempJournal.h"

#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/Statements.h"

namespace brodilo::testing {

// The main window's data sets the card prints from: the batch list and the fruits (open), and
// the printed batch that follows the list. Owned by `parent`, or by the caller when it is null.
struct CardDataSets
{
    journal::DataSet *list = nullptr; // FIBDSSuslo
    journal::DataSet *plod = nullptr; // FIBDSPlod
    journal::DataSet *print = nullptr; // FIBDSPrintSuslo
};

inline CardDataSets openCardDataSets(journal::Database *db, QObject *parent)
{
    CardDataSets sets;
    sets.list = new journal::DataSet(parent);
    sets.list->setObjectName(QStringLiteral("FIBDSSuslo"));
    sets.list->setDatabase(db);
    journal::setBatchStatements(*sets.list, false);
    sets.plod = new journal::DataSet(parent);
    sets.plod->setObjectName(QStringLiteral("FIBDSPlod"));
    sets.plod->setDatabase(db);
    journal::setFruitStatements(*sets.plod);
    sets.print = new journal::DataSet(parent);
    sets.print->setObjectName(QStringLiteral("FIBDSPrintSuslo"));
    sets.print->setDatabase(db);
    journal::setBatchStatements(*sets.print, true);
    sets.print->setMaster(sets.list, QStringLiteral("id"), QStringLiteral("ID"));
    sets.list->open();
    sets.plod->open();
    return sets;
}

} // namespace brodilo::testing
