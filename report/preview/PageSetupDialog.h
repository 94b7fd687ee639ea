#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace brodilo::report {

class Template;
class TemplateObject;

// Page settings of a report: paper, orientation and margins, in millimetres.
struct PageSettings
{
    QSizeF paperMm{ 210, 297 }; // as laid out (width > height in landscape)
    int paperSize = 9; // the template's PaperSize code, 256 = custom
    bool landscape = false;
    QMarginsF marginsMm{ 10, 10, 10, 10 }; // left, top, right, bottom

    static PageSettings fromPage(const TemplateObject &page);
    void applyTo(TemplateObject &page) const;
    void applyTo(Template &tpl) const; // every report page
};

class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSettings &settings, QWidget *parent = nullptr);
    PageSettings settings() const;

private:
    void paperChosen();
    void orientationChosen();

    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
};

} // namespace brodilo::report
