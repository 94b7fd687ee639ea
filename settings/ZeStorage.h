#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace brodilo::settings {

// Keeps one window's placement (state, outer size and position) under RegPath.
// Placed on its window, which owns it; the window calls LoadPlace and SavePlace.
class TZeStorage : public QObject
{
    Q_OBJECT
public:
    explicit TZeStorage(QWidget *owner);

    QString RegPath() const { return m_regPath; }
    void setRegPath(const QString &path) { m_regPath = path; }
    bool Active() const { return m_active; }
    void setActive(bool on) { m_active = on; }

    void LoadPlace();
    void SavePlace();

private:
    QWidget *owner() const;
    QString m_regPath;
    bool m_active = false;
};

} // namespace brodilo::settings
