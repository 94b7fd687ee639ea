#include "journal/NewJournal.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << QStringLiteral("Использование: brodilo-newdb <файл журнала>\n");
        return 2;
    }
    try {
        brodilo::journal::createJournal(args.at(1));
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
