#pragma once

// A temporary journal with the batch card's data sets, as the main window sets them up.

#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/NewJournal.h"
#include "journal/Statements.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace brodilo::testing {

// Settings (XDG_CONFIG_HOME) and the Firebird lock files in folders of `dir`: before any use.
inline void useTemporaryConfigAndLock(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.filePath(QStringLiteral("lock"))));
}

// A new journal at `path`, connected.
inline std::unique_ptr<journal::Database> openNewJournal(const QString &path)
{
    journal::createJournal(path);
    auto db = std::make_unique<journal::Database>();
    db->setDatabaseName(path);
    db->open();
    return db;
}

// Adds a batch with these field values, committed at once.
inline void addBatch(journal::Database &db, std::initializer_list<std::pair<QString, QVariant>> values)
{
    journal::DataSet ds;
    ds.setDatabase(&db);
    journal::setBatchStatements(ds, true);
    ds.setKeyField(QStringLiteral("ID"));
    ds.setGeneratorName(QStringLiteral("SUSLO_ID"));
    ds.setAutoCommit(true);
    ds.setParam(QStringLiteral("id"), -1);
    ds.open();
    ds.append();
    for (const auto &[field, value] : values)
        ds.setValue(field, value);
    ds.post();
    ds.close();
}

// The main window's data sets the card prints from: the batch list and the fruits (open), and
// the printed batch that follows the list. Owned by `parent`, or by the caller when it is null.
struct CardDataSets
{
    journal::DataSet *list = nullptr;  // FIBDSSuslo
    journal::DataSet *plod = nullptr;  // FIBDSPlod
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
