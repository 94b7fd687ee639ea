#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QRadioButton;

namespace brodilo::report {

class Exporter;

// The options of one export filter, started from its current settings; OK writes them back
// (page range into the filter's common options).
class ExportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    ExportOptionsDialog(Exporter &exporter, int currentPage /*1-based*/, QWidget *parent = nullptr);

    void accept() override;

private:
    Exporter &m_exporter;
    int m_currentPage;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_current = nullptr;
    QRadioButton *m_numbers = nullptr;
    QLineEdit *m_range = nullptr;
    std::vector<std::function<void()>> m_apply; // each control's write-back
};

} // namespace brodilo::report
