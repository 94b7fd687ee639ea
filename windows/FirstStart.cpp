#include "windows/FirstStart.h"

#include "core/Guarded.h"
#include "journal/Backup.h"
#include "journal/DataSet.h"
#include "journal/Database.h"
#include "journal/NewJournal.h"
#include "settings/SettingsStore.h"

#include "windows/LoginDialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace brodilo::windows {

namespace {

using namespace Qt::StringLiterals;

TFirstStartForm::Hook &hookSlot()
{
    static TFirstStartForm::Hook hook;
    return hook;
}

[[noreturn]] void fail(const QString &text)
{
    throw Error(text.toStdString());
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// The new journal's folder ($XDG_DATA_HOME/brodilo) is made on the first start.
void makeFolderOf(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        fail(QCoreApplication::translate(
            "brodilo::windows::TFirstStartForm", "Не удалось создать папку %1.")
                 .arg(native(folder)));
}

} // namespace

QString storedJournalFile(bool *chosen)
{
    if (chosen)
        *chosen = false;
    settings::SettingsStore store;
    if (!store.OpenKey(settings::Folder::Program, false))
        return {};
    QString path;
    if (store.ValueExists(settings::Key::JournalFile))
        path = store.ReadString(settings::Key::JournalFile);
    if (chosen && store.ValueExists(settings::Key::JournalFileChosen))
        *chosen = store.ReadBool(settings::Key::JournalFileChosen);
    store.CloseKey();
    return path;
}

void storeJournalFile(const QString &path, bool chosen)
{
    settings::SettingsStore store;
    store.OpenKey(settings::Folder::Program, true);
    store.WriteString(settings::Key::JournalFile, QDir::toNativeSeparators(path));
    store.WriteBool(settings::Key::JournalFileChosen, chosen);
    store.CloseKey();
}

void recordBuildJournal(const QString &path)
{
    bool chosen = false;
    const QString stored = storedJournalFile(&chosen);
    if (chosen || stored == QDir::toNativeSeparators(path))
        return;
    storeJournalFile(path, false);
}

void checkJournalFile(const QString &path, const QString &shownAs)
{
    const QFileInfo info(path);
    const QString name = shownAs.isEmpty() ? path : shownAs;
    if (!info.isFile())
        fail(
            QCoreApplication::translate("brodilo::windows::TFirstStartForm", "Файл «%1» не найден.")
                .arg(native(name)));
    try {
        journal::Database db;
        db.setDatabaseName(info.absoluteFilePath());
        db.open();
        journal::DataSet tables;
        tables.setDatabase(&db);
        tables.setSelectSql(u"select count(*) as found from rdb$relations where "
                            "rdb$relation_name in ('SUSLO', 'PLOD')"_s);
        tables.open();
        const int found = tables.value(u"FOUND"_s).toInt();
        tables.close();
        db.close();
        if (found != 2)
            fail(QCoreApplication::translate("brodilo::windows::TFirstStartForm",
                "Файл «%1» — база Firebird, но не журнал Бродила: в ней нет таблиц партий "
                "(SUSLO) и плодов (PLOD).")
                     .arg(native(name)));
    } catch (const journal::DatabaseError &e) {
        fail(QCoreApplication::translate(
            "brodilo::windows::TFirstStartForm", "Файл «%1» не открывается как журнал.\n%2")
                 .arg(native(name), QString::fromUtf8(e.what())));
    }
    const QStringList damage = journal::validateJournal(info.absoluteFilePath());
    if (!damage.isEmpty())
        fail(QCoreApplication::translate(
            "brodilo::windows::TFirstStartForm", "Журнал «%1» повреждён:\n%2")
                 .arg(native(name), damage.join(u'\n')));
}

TFirstStartForm::TFirstStartForm(const QString &newJournal, const QString &offered, QWidget *parent)
    : QDialog(parent), m_newJournal(newJournal)
{
    setObjectName(u"FirstStartForm"_s);
    setWindowTitle(tr("Бродило — журнал"));
    setModal(true);

    auto *intro = new QLabel(tr("Журнала ещё нет. Выберите, где вести журнал партий:"), this);
    intro->setObjectName(u"LbIntro"_s);
    intro->setWordWrap(true);
    m_note = new QLabel(this);
    m_note->setObjectName(u"LbNote"_s);
    m_note->setWordWrap(true);
    m_note->hide();

    auto *where = new QLabel(tr("Журнал программы — файл %1.").arg(native(newJournal)), this);
    where->setObjectName(u"LbWhere"_s);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_new = new QRadioButton(tr("Создать там новый пустой журнал"), this);
    m_new->setObjectName(u"RbNew"_s);
    m_existing = new QRadioButton(tr("Открыть имеющийся журнал (файл vino.fdb)"), this);
    m_existing->setObjectName(u"RbExisting"_s);
    m_server = new QRadioButton(tr("Подключиться к журналу на сервере Firebird"), this);
    m_server->setObjectName(u"RbServer"_s);
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_new);
    kinds->addButton(m_existing);
    kinds->addButton(m_server);

    auto *fileLabel = new QLabel(tr("Файл журнала:"), this);
    m_file = new QLineEdit(QDir::toNativeSeparators(offered), this);
    m_file->setObjectName(u"EdFile"_s);
    fileLabel->setBuddy(m_file);
    m_file->setAccessibleName(fileLabel->text());
    m_browse = new QPushButton(tr("Обзор…"), this);
    m_browse->setObjectName(u"BtnBrowse"_s);
    m_browse->setAutoDefault(false);
    m_browse->setToolTip(tr("Выбрать файл журнала"));
    m_copy = new QRadioButton(tr("скопировать его туда, проверив"), this);
    m_copy->setObjectName(u"RbCopy"_s);
    m_inPlace = new QRadioButton(tr("использовать там, где он лежит"), this);
    m_inPlace->setObjectName(u"RbInPlace"_s);
    auto *ways = new QButtonGroup(this);
    ways->addButton(m_copy);
    ways->addButton(m_inPlace);
    m_copy->setChecked(true);

    auto *serverLabel = new QLabel(tr("Сервер и путь:"), this);
    m_connection = new QLineEdit(this);
    m_connection->setObjectName(u"EdServer"_s);
    m_connection->setPlaceholderText(tr("сервер/3050:/srv/vino/vino.fdb"));
    serverLabel->setBuddy(m_connection);
    m_connection->setAccessibleName(serverLabel->text());
    auto *userLabel = new QLabel(tr("Пользователь:"), this);
    m_user = new QLineEdit(settings::keyInfo(settings::Key::User).dflt.toString(), this);
    m_user->setObjectName(u"EdUser"_s);
    m_user->setMaxLength(31);
    userLabel->setBuddy(m_user);
    m_user->setAccessibleName(userLabel->text());

    auto *existingBox = new QGridLayout;
    existingBox->setContentsMargins(24, 0, 0, 0);
    existingBox->addWidget(fileLabel, 0, 0);
    existingBox->addWidget(m_file, 0, 1);
    existingBox->addWidget(m_browse, 0, 2);
    existingBox->addWidget(m_copy, 1, 0, 1, 3);
    existingBox->addWidget(m_inPlace, 2, 0, 1, 3);
    existingBox->setColumnStretch(1, 1);
    auto *serverBox = new QFormLayout;
    serverBox->setContentsMargins(24, 0, 0, 0);
    serverBox->addRow(serverLabel, m_connection);
    serverBox->addRow(userLabel, m_user);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("Продолжить"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(u"BtnOk"_s);
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"BtnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, [this] { guarded([&] { browse(); }); });
    for (QRadioButton *b : { m_new, m_existing, m_server })
        connect(b, &QRadioButton::toggled, this, [this] { guarded([&] { updateEnabled(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_note);
    layout->addWidget(where);
    layout->addWidget(m_new);
    layout->addWidget(m_existing);
    layout->addLayout(existingBox);
    layout->addWidget(m_server);
    layout->addLayout(serverBox);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // A journal known from an earlier run is what the user most likely wants again.
    (offered.isEmpty() ? m_new : m_existing)->setChecked(true);
    updateEnabled();
}

TFirstStartForm::~TFirstStartForm() = default;

void TFirstStartForm::setNote(const QString &text)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

void TFirstStartForm::updateEnabled()
{
    const bool existing = m_existing->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ m_file, m_browse, m_copy, m_inPlace })
        w->setEnabled(existing);
    m_connection->setEnabled(m_server->isChecked());
    m_user->setEnabled(m_server->isChecked());
}

void TFirstStartForm::browse()
{
    const QString current = QDir::fromNativeSeparators(m_file->text().trimmed());
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    const QString file = m_chooser ? m_chooser(this, folder)
                                   : QFileDialog::getOpenFileName(this, tr("Файл журнала"), folder,
                                       tr("Журнал (*.fdb);;Все файлы (*)"));
    if (!file.isEmpty()) {
        m_file->setText(QDir::toNativeSeparators(file));
        m_existing->setChecked(true);
    }
}

void TFirstStartForm::accept()
{
    guarded([&] {
        m_choice = carryOut();
        QDialog::accept();
    });
}

JournalChoice TFirstStartForm::carryOut()
{
    if (m_new->isChecked()) {
        if (QFileInfo::exists(m_newJournal))
            fail(tr("Файл «%1» уже есть: новый журнал не создан, имеющийся не тронут.")
                     .arg(native(m_newJournal)));
        makeFolderOf(m_newJournal);
        journal::createJournal(m_newJournal);
        storeJournalFile(m_newJournal, true);
        return { JournalChoice::Kind::Local, m_newJournal };
    }
    if (m_existing->isChecked()) {
        const QString source = QDir::fromNativeSeparators(m_file->text().trimmed());
        if (source.isEmpty())
            fail(tr("Укажите файл журнала."));
        if (!QFileInfo(source).isFile())
            fail(tr("Файл «%1» не найден.").arg(native(source)));
        const QString absolute = QFileInfo(source).absoluteFilePath();
        if (m_inPlace->isChecked() || samePath(absolute, m_newJournal)) {
            checkJournalFile(absolute);
            storeJournalFile(absolute, true);
            return { JournalChoice::Kind::Local, absolute };
        }
        if (QFileInfo::exists(m_newJournal))
            fail(tr("Файл «%1» уже есть: журнал не скопирован, имеющийся не тронут.")
                     .arg(native(m_newJournal)));
        makeFolderOf(m_newJournal);
        // Copied under a passing name, checked there (attaching writes to a file, and the
        // original stays as it was) and renamed only when whole and sound.
        const QString part = m_newJournal + u".part"_s;
        QFile::remove(part);
        if (!QFile::copy(absolute, part)) {
            QFile::remove(part);
            fail(tr("Не удалось скопировать «%1» в «%2».").arg(native(absolute), native(part)));
        }
        QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
        try {
            checkJournalFile(part, absolute);
        } catch (...) {
            QFile::remove(part);
            throw;
        }
        if (!QFile::rename(part, m_newJournal)) {
            QFile::remove(part);
            fail(tr("Не удалось переименовать «%1» в «%2».")
                     .arg(native(part), native(m_newJournal)));
        }
        storeJournalFile(m_newJournal, true);
        return { JournalChoice::Kind::Local, m_newJournal };
    }
    const QString connection = m_connection->text().trimmed();
    if (connection.isEmpty())
        fail(tr("Укажите сервер и путь к журналу, например «сервер/3050:/srv/vino/vino.fdb»."));
    settings::SettingsStore store;
    store.OpenKey(settings::Folder::Program, true);
    store.WriteString(settings::Key::Database, connection);
    const QString user = m_user->text().trimmed();
    store.WriteString(settings::Key::User,
        user.isEmpty() ? settings::keyInfo(settings::Key::User).dflt.toString() : user);
    store.CloseKey();
    return { JournalChoice::Kind::Server, {} };
}

JournalChoice TFirstStartForm::ask(
    const QString &newJournal, const QString &offered, const QString &note, QWidget *parent)
{
    TFirstStartForm form(newJournal, offered, parent);
    form.setNote(note);
    if (const Hook &hook = hookSlot())
        QTimer::singleShot(0, &form, [&form, &hook] {
            guarded([&] { hook(form); });
            if (form.isVisible()) // a hook that left the window unanswered
                form.reject();
        });
    if (form.exec() != QDialog::Accepted)
        return {};
    return form.choice();
}

TFirstStartForm::Hook TFirstStartForm::setShownHook(Hook hook)
{
    return std::exchange(hookSlot(), std::move(hook));
}

QString installedJournalWithoutAsking(const layout::Folders &folders)
{
    const QString userJournal = folders.userFolder + u"/vino.fdb"_s;
    bool chosen = false;
    const QString stored = QDir::fromNativeSeparators(storedJournalFile(&chosen));
    if (chosen && !stored.isEmpty() && QFileInfo(stored).isFile())
        return stored;
    if (QFileInfo(userJournal).isFile()) {
        storeJournalFile(userJournal, true);
        return userJournal;
    }
    return {};
}

JournalChoice installedJournal(const layout::Folders &folders, QWidget *parent)
{
    if (const QString found = installedJournalWithoutAsking(folders); !found.isEmpty())
        return { JournalChoice::Kind::Local, found };
    const QString userJournal = folders.userFolder + u"/vino.fdb"_s;
    bool chosen = false;
    const QString stored = QDir::fromNativeSeparators(storedJournalFile(&chosen));
    QString note, offered;
    if (!stored.isEmpty() && QFileInfo(stored).isFile()) {
        offered = stored;
        note = QCoreApplication::translate("brodilo::windows::TFirstStartForm",
            "Найден журнал прежней копии программы: %1. Его можно открыть на месте или "
            "скопировать.")
                   .arg(native(stored));
    } else if (chosen && !stored.isEmpty()) {
        offered = stored;
        note = QCoreApplication::translate(
            "brodilo::windows::TFirstStartForm", "Выбранный ранее журнал «%1» не найден.")
                   .arg(native(stored));
    }
    return TFirstStartForm::ask(userJournal, offered, note, parent);
}

void connectInstalledJournal(journal::Database &db, const layout::Folders &folders, QWidget *parent)
{
    const JournalChoice choice = installedJournal(folders, parent);
    switch (choice.kind) {
    case JournalChoice::Kind::Local:
        db.setDatabaseName(choice.path);
        break;
    case JournalChoice::Kind::Server:
        windows::configureServerJournal(db, parent);
        break;
    case JournalChoice::Kind::None:
        // A later command's reconnection names the user's journal, not one beside /usr/bin.
        db.setDatabaseName(folders.userFolder + u"/vino.fdb"_s);
        fail(QCoreApplication::translate("brodilo::windows::TFirstStartForm",
            "Журнал не выбран: списки пусты. При следующем запуске программа снова предложит "
            "создать или открыть журнал."));
    }
    db.open();
}

} // namespace brodilo::windows
