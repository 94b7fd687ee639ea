#include "app/Program.h"

#include "core/Guarded.h"
#include "journal/Database.h"
#include "report/BatchCardReport.h"
#include "windows/ISpindelListener.h"
#include "windows/Main.h"
#include "windows/Windows.h"

namespace brodilo::app {

Program::Program()
{
    m_form1 = new windows::TForm1;
    // The other windows are top-level windows of their own, as the main window is: none is a
    // child of another, and each is destroyed here before the main window.
    m_plodForm = new windows::TPlodForm(m_form1->db1());
    windows::TForm1 *form1 = m_form1;
    m_edVinoForm = new windows::TEdVinoForm(m_form1->db1(),
        [form1](const QVariant &fruitId) { form1->frxReport1()->ShowBatchCard(fruitId); });
    m_optionsForm = new windows::TOptionsForm(m_form1->sSkinManager1());
    m_aboutZel = new windows::TAboutZel();
    m_form1->setWindows(m_plodForm, m_edVinoForm, m_optionsForm, m_aboutZel);
    // The log window is not one of the five: it is made when first opened.
    m_form1->setFermentLogMaker([this] { return FermentLogForm(); });
    // From the record dialog the log is that of the batch being changed; a stage date it fills
    // in goes into the dialog's row and is posted with it.
    windows::TEdVinoForm *edVino = m_edVinoForm;
    m_edVinoForm->setOpenLog([edVino, form1] {
        windows::TFermentLogForm *log = form1->fermentLogForm();
        if (!log)
            return;
        log->setBatch(edVino->IBTable1(), false);
        log->showLog();
    });
    // The hydrometer listener, where its setting is on, listens while the journal is open.
    m_listener = new windows::ISpindelListener(m_form1->db1());
    windows::ISpindelListener *listener = m_listener;
    const auto follow = [listener](bool connected) {
        guarded([&] {
            QString error;
            if (!connected)
                listener->stop();
            else if (!listener->applySettings(&error))
                reportError(error);
        });
    };
    QObject::connect(m_form1->db1(), &journal::Database::connectedChanged, m_listener, follow);
    // Where the main window has opened the journal by now; an attach still under way tells
    // its end through the signal.
    if (!m_form1->db1()->opening() && m_form1->db1()->connected())
        follow(true);
}

Program::~Program()
{
    m_form1->setWindows(nullptr, nullptr, nullptr, nullptr);
    m_form1->setFermentLogMaker(nullptr);
    delete m_listener;
    delete m_logForm;
    delete m_aboutZel;
    delete m_optionsForm;
    delete m_edVinoForm;
    delete m_plodForm;
    delete m_form1;
}

windows::TFermentLogForm *Program::FermentLogForm()
{
    if (!m_logForm) {
        m_logForm = new windows::TFermentLogForm(m_form1->db1());
        m_logForm->setListener(m_listener);
    }
    return m_logForm;
}

} // namespace brodilo::app
