#include "windows/LoginDialog.h"

#include "settings/SettingsStore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace brodilo::windows {

namespace {

TLoginForm::Handler &handlerSlot()
{
    static TLoginForm::Handler handler;
    return handler;
}

} // namespace

TLoginForm::TLoginForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(tr("Вход в журнал"));
    setModal(true);

    auto *intro
        = new QLabel(tr("Журнал находится на сервере. Введите имя пользователя и пароль."), this);
    intro->setObjectName(QStringLiteral("LbIntro"));
    intro->setWordWrap(true);

    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("LbDatabase"));
    m_database->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("EdUser"));
    m_user->setMaxLength(31);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EdPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    m_role = new QLineEdit(this);
    m_role->setObjectName(QStringLiteral("EdRole"));
    m_role->setMaxLength(31);

    auto *form = new QFormLayout;
    form->addRow(tr("Журнал:"), m_database);
    form->addRow(tr("Пользователь:"), m_user);
    form->addRow(tr("Пароль:"), m_password);
    form->addRow(tr("Роль:"), m_role);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("Ок"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_user, &QLineEdit::textChanged, this, [this] { updateOk(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    updateOk();
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::setDatabaseName(const QString &name)
{
    m_database->setText(name);
}
void TLoginForm::setUserName(const QString &user)
{
    m_user->setText(user);
}
void TLoginForm::setRole(const QString &role)
{
    m_role->setText(role);
}
QString TLoginForm::userName() const
{
    return m_user->text().trimmed();
}
QString TLoginForm::password() const
{
    return m_password->text();
}
QString TLoginForm::role() const
{
    return m_role->text().trimmed();
}

void TLoginForm::updateOk()
{
    m_ok->setEnabled(!m_user->text().trimmed().isEmpty());
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A known user name means only the password is missing.
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus(Qt::OtherFocusReason);
}

bool TLoginForm::ask(
    QWidget *parent, const QString &database, QString &user, QString &password, QString &role)
{
    TLoginForm form(parent);
    form.setDatabaseName(database);
    form.setUserName(user);
    form.setRole(role);
    const Handler &handler = handlerSlot();
    const bool ok = handler ? handler(form) : form.exec() == QDialog::Accepted;
    if (ok) {
        user = form.userName();
        password = form.password();
        role = form.role();
    }
    form.m_password->clear();
    return ok;
}

TLoginForm::Handler TLoginForm::setHandler(Handler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

journal::Database::LoginPrompt loginPrompt(const journal::Database *db, QWidget *parent)
{
    QPointer<const journal::Database> database(db);
    QPointer<QWidget> window(parent);
    return [database, window](QString &user, QString &password, QString &role) {
        return TLoginForm::ask(
            window, database ? database->databaseName() : QString(), user, password, role);
    };
}

namespace {

QString serverConnection(QString *user)
{
    settings::SettingsStore store;
    if (!store.OpenKey(settings::Folder::Program, false))
        return {};
    QString connection;
    if (store.ValueExists(settings::Key::Database))
        connection = store.ReadString(settings::Key::Database).trimmed();
    if (!connection.isEmpty() && user && store.ValueExists(settings::Key::User))
        *user = store.ReadString(settings::Key::User).trimmed();
    return connection;
}

} // namespace

bool serverJournalSet()
{
    return !serverConnection(nullptr).isEmpty();
}

bool configureServerJournal(journal::Database &db, QWidget *parent)
{
    QString user;
    const QString connection = serverConnection(&user);
    if (connection.isEmpty())
        return false;
    if (user.isEmpty())
        user = settings::keyInfo(settings::Key::User).dflt.toString();
    db.setDatabaseName(connection);
    db.setUserName(user);
    db.setLoginPrompt(loginPrompt(&db, parent));
    QString password, role;
    if (TLoginForm::ask(parent, connection, user, password, role)) {
        db.setUserName(user);
        db.setPassword(password);
        db.setRole(role);
    }
    return true;
}

} // namespace brodilo::windows
