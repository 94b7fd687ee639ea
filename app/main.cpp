#include "app/Application.h"
#include "app/Main.h"
#include "app/Program.h"

#include <QMessageBox>

int main(int argc, char **argv)
{
    using namespace brodilo::app;
    choosePlatform();
    Application app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Бродило"));
    app.setDesktopFileName(QStringLiteral("brodilo"));
    installQtTranslations(app);

    // Before anything touches the journal or the settings: the engine would refuse the
    // journal file anyway, with a worse message.
    SingleInstanceLock instance;
    if (!instance.tryLock()) {
        QMessageBox::warning(nullptr, QStringLiteral("Бродило"),
                             SingleInstanceLock::alreadyRunningText());
        return 1;
    }

    installMessageBoxErrorHandler();
    int result = 0;
    {
        Program program;
        QObject::connect(program.Form1(), &TForm1::closed, &app, &QCoreApplication::quit);
        closeOnTerminationSignals(program.Form1());
        program.Form1()->show();
        result = app.exec();
    }
    return result;
}
