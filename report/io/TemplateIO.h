#pragma once

#include "report/model/Prepared.h"
#include "report/model/Template.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brodilo::report {

// Reading collects problems of the content (damaged XML, bad numbers) into `messages` and keeps
// what it could read; it throws brodilo::Error only when the file cannot be opened for reading.

// .fr3 template
Template readTemplate(const QByteArray &xml, QStringList &messages);
Template readTemplateFile(const QString &path, QStringList &messages); // throws when unreadable
QByteArray writeTemplate(const Template &tpl);
void writeTemplateFile(const Template &tpl, const QString &path); // throws on failure

// .fp3 prepared report
PreparedReport readPrepared(const QByteArray &xml, QStringList &messages);
PreparedReport readPreparedFile(
    const QString &path, QStringList &messages); // throws when unreadable
QByteArray writePrepared(const PreparedReport &report);
void writePreparedFile(const PreparedReport &report, const QString &path); // throws on failure

} // namespace brodilo::report
