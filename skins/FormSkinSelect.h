#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace brodilo::skins {

class SkinManager;

// The skin chooser (objectName "FormSkinSelect"): the built-in skins and the skins of a folder,
// sorted by name, with a preview of the highlighted one drawn on a sample panel only. OK sets
// the manager's SkinDirectory to the folder shown and then its SkinName; Cancel changes nothing.
class TFormSkinSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSkinSelect(SkinManager &mgr, QWidget *parent = nullptr);

    // Runs the chooser modally; on OK `name` receives the chosen skin and the result is true.
    static bool choose(SkinManager &mgr, QString &name, QWidget *parent);

    QString folder() const { return m_folder; }
    // Shows another folder; the list follows it and keeps the highlight when it can.
    void setFolder(const QString &folder);
    // The highlighted skin, empty when none is.
    QString highlightedSkin() const;
    QString chosenSkin() const { return m_chosen; }

    QListWidget *skinList() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    QWidget *previewSample() const { return m_sample; }
    // The reason shown instead of the preview when the highlighted skin cannot be read.
    QString previewError() const;

    // Tests answer the folder dialog and see the modal chooser through these.
    using FolderPicker = std::function<QString(QWidget *parent, const QString &current)>;
    static FolderPicker setFolderPicker(FolderPicker picker);
    using ShownHook = std::function<void(TFormSkinSelect *chooser)>;
    static ShownHook setShownHook(ShownHook hook);

public slots:
    void accept() override;
    void browseFolder();

private:
    void fillList(const QString &keep);
    void highlightChanged();

    SkinManager &m_mgr;
    QString m_folder;
    QString m_chosen;
    QLineEdit *m_folderEdit = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QStackedWidget *m_previewPages = nullptr;
    QWidget *m_sample = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace brodilo::skins
