#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace brodilo::widgets {

class DataSource;

// Ten buttons over a data source: first, prior, next, last, insert, delete (after
// confirm("Delete record?")), edit, post, cancel, refresh. Moving, inserting and refreshing
// first write typed texts and post a changed row (an untouched one is dropped).
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    QToolButton *button(Button which) const;
    void click(Button which); // what pressing the button does

private:
    void run(Button which);
    void updateButtons();

    QPointer<DataSource> m_source;
    QToolButton *m_buttons[10] = {};
};

} // namespace brodilo::widgets
