#pragma once

#include "report/model/Prepared.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QSet>

namespace brodilo::report {

// The preview's pages, one under the other, at a zoom; drawn by the one PagePainter.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Fixed, PageWidth, WholePage };
    struct Hit
    {
        int page = -1;
        int item = -1;
        friend bool operator==(const Hit &, const Hit &) = default;
    };

    explicit PageView(QWidget *parent = nullptr);

    void setReport(const PreparedReport *report); // not owned; null = no pages
    const PreparedReport *report() const { return m_report; }
    void pagesChanged(); // the report's pages changed in place

    int pageCount() const;
    int currentPage() const { return m_current; } // 0-based, -1 when there are no pages
    void setCurrentPage(
        int page, double top = 0); // scrolls the page (from `top` in 1/96 inch) into view

    double zoom() const { return m_zoom; } // 1 = 100 %
    ZoomMode zoomMode() const { return m_mode; }
    void setZoom(double zoom); // fixed zoom, kept within 0.1..10
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();

    // Find highlighting: every hit marked, the current one framed.
    void setHits(const QList<Hit> &hits, int current);
    void ensureHitVisible(const Hit &hit);

    // Where a page lies in the widget (viewport coordinates), for tests and hit tests.
    QRectF pageRect(int page) const;

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void applyMode();
    void updateCurrentFromScroll();
    QRectF docRect(int page) const; // in document coordinates (before scrolling)

    const PreparedReport *m_report = nullptr;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::Fixed;
    int m_current = -1;
    QList<double> m_tops; // document y of each page (zoomed)
    double m_docWidth = 0, m_docHeight = 0;
    QList<Hit> m_hits;
    QSet<qint64> m_hitKeys;
    int m_currentHit = -1;
    bool m_panning = false;
    QPoint m_panStart;
    QPoint m_scrollStart;
    bool m_settingPage = false;
};

} // namespace brodilo::report
