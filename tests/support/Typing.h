#pragma once

// Typing for window tests: keys go where a keyboard would send them.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace brodilo::testing {

// Each key goes to the focused control (a cell editor opens on the first one), `fallback` when
// none has the focus; letters beyond ASCII too, which QTest::keyClicks does not take.
inline void typeText(QWidget *fallback, const QString &text)
{
    for (const QChar ch : text) {
        QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace brodilo::testing
