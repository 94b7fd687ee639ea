#pragma once

#include <QDialogButtonBox>

class QDialog;

namespace brodilo::report {

// The "ОК" and "Отмена" buttons of the report's dialogs (object name "buttons"), accepting and
// rejecting `dialog`; the caller places the box in its layout.
QDialogButtonBox *okCancelButtons(QDialog *dialog);

} // namespace brodilo::report
