#include "widgets/Confirm.h"

#include <QMessageBox>

#include <utility>

namespace brodilo::widgets {

namespace {

ConfirmHandler &confirmSlot()
{
    static ConfirmHandler handler;
    return handler;
}

} // namespace

ConfirmHandler setConfirmHandler(ConfirmHandler handler)
{
    return std::exchange(confirmSlot(), std::move(handler));
}

bool confirm(QWidget *parent, const QString &text)
{
    if (auto &handler = confirmSlot())
        return handler(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Бродило"), text,
        QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace brodilo::widgets
