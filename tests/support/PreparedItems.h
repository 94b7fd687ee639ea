#pragma once

// Looking into prepared pages: what the engine printed, found by the object it came from.

#include "report/model/Prepared.h"

#include <QString>
#include <QStringList>

namespace brodilo::testing {

// The texts of the text items, in print order.
inline QStringList itemTexts(const report::PreparedPage &page)
{
    QStringList out;
    for (const report::PreparedItem &it : page.items)
        if (it.kind == report::PreparedItem::Kind::Text)
            out.append(it.text);
    return out;
}

inline QStringList itemTexts(const report::PreparedReport &r)
{
    QStringList out;
    for (const report::PreparedPage &p : r.pages)
        out += itemTexts(p);
    return out;
}

// The first item printed from the object `name`; null when there is none.
inline const report::PreparedItem *findItem(const report::PreparedPage &page, const QString &name)
{
    for (const report::PreparedItem &it : page.items)
        if (it.sourceName == name)
            return &it;
    return nullptr;
}

inline const report::PreparedItem *findItem(const report::PreparedReport &r, const QString &name)
{
    for (const report::PreparedPage &p : r.pages)
        if (const report::PreparedItem *it = findItem(p, name))
            return it;
    return nullptr;
}

} // namespace brodilo::testing
