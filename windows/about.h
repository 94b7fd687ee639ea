#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace brodilo::windows {

// The About window: product picture and e-mail on the left, the executable's version
// information, the operating system and the memory on the right. Every activation reads
// everything again; nothing is kept between openings.
class TAboutZel : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutZel(QWidget *parent = nullptr);

    // Where the version information is read (the program's own resource by default).
    void setVersionResource(const QString &fileName) { m_versionResource = fileName; }
    QString versionResource() const { return m_versionResource; }
    // Where the total physical memory comes from (the system by default).
    void setMemoryProbe(std::function<quint64()> probe) { m_memoryProbe = std::move(probe); }

    // The maker's addresses, set by the build.
    static QString webUrl();
    static QString webHint();
    static QString emailAddress();

    // Asks the desktop to open a link; tests record instead. The answer is not looked at.
    using LinkOpener = std::function<void(const QUrl &url)>;
    static LinkOpener setLinkOpener(LinkOpener opener);

    void RefreshInfo();
    void httpClick();
    void emailClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    void placeEmail();

    QString m_versionResource;
    std::function<quint64()> m_memoryProbe;
    QWidget *m_panel = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_email = nullptr;
    QLabel *m_prodName = nullptr;
    QLabel *m_prodVer = nullptr;
    QLabel *m_copyRight = nullptr;
    QLabel *m_companyName = nullptr;
    QLabel *m_operationSystem = nullptr;
    QLabel *m_freeSpace = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace brodilo::windows
