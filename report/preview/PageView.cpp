#include "report/preview/PageView.h"

#include "core/Guarded.h"
#include "report/render/PagePainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brodilo::report {

namespace {
constexpr double Gap = 12; // screen pixels between and around pages

qint64 hitKey(int page, int item)
{
    return qint64(page) << 32 | quint32(item);
}
} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setReport(const PreparedReport *report)
{
    m_report = report;
    m_hits.clear();
    m_hitKeys.clear();
    m_currentHit = -1;
    m_current = pageCount() > 0 ? 0 : -1;
    relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(m_current);
}

void PageView::pagesChanged()
{
    if (m_current >= pageCount())
        m_current = pageCount() - 1;
    relayout();
    viewport()->update();
    emit currentPageChanged(m_current);
}

int PageView::pageCount() const
{
    return m_report ? int(m_report->pages.size()) : 0;
}

void PageView::relayout()
{
    applyMode();
    m_tops.clear();
    double y = Gap;
    double width = 0;
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF s = m_report->pages[size_t(i)].size * m_zoom;
        m_tops.append(y);
        y += s.height() + Gap;
        width = std::max(width, s.width());
    }
    m_docWidth = width + 2 * Gap;
    m_docHeight = y;
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_docWidth)) - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_docHeight)) - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
}

void PageView::applyMode()
{
    if (m_mode == ZoomMode::Fixed || pageCount() == 0)
        return;
    const int page = std::max(0, m_current);
    const QSizeF s = m_report->pages[size_t(page)].size;
    const QSizeF vp = viewport()->size();
    // The scroll bar takes room when the pages are taller than the view.
    const double barWidth = verticalScrollBar()->sizeHint().width();
    double z = (vp.width() - 2 * Gap - (m_mode == ZoomMode::PageWidth ? barWidth : 0)) / s.width();
    if (m_mode == ZoomMode::WholePage)
        z = std::min(z, (vp.height() - 2 * Gap) / s.height());
    z = std::clamp(z, 0.1, 10.0);
    if (!qFuzzyCompare(z, m_zoom)) {
        m_zoom = z;
        emit zoomChanged(m_zoom);
    }
}

QRectF PageView::docRect(int page) const
{
    if (page < 0 || page >= m_tops.size())
        return {};
    const QSizeF s = m_report->pages[size_t(page)].size * m_zoom;
    const double contentWidth = std::max(m_docWidth, double(viewport()->width()));
    return QRectF((contentWidth - s.width()) / 2, m_tops[page], s.width(), s.height());
}

QRectF PageView::pageRect(int page) const
{
    return docRect(page).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void PageView::setCurrentPage(int page, double top)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    m_settingPage = true;
    verticalScrollBar()->setValue(int(std::round(m_tops[page] - Gap + top * m_zoom)));
    m_settingPage = false;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
    viewport()->update();
}

void PageView::setZoom(double zoom)
{
    const int page = std::max(0, m_current);
    const double offset
        = pageCount() ? (verticalScrollBar()->value() - m_tops.value(page)) / m_zoom : 0;
    m_mode = ZoomMode::Fixed;
    m_zoom = std::clamp(zoom, 0.1, 10.0);
    relayout();
    if (pageCount()) {
        m_settingPage = true;
        verticalScrollBar()->setValue(int(std::round(m_tops[page] + offset * m_zoom)));
        m_settingPage = false;
    }
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    const int page = m_current;
    relayout();
    if (mode == ZoomMode::Fixed) {
        viewport()->update();
        return;
    }
    if (page >= 0)
        setCurrentPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::zoomIn()
{
    setZoom(std::round(m_zoom * 100 + (m_zoom < 1 ? 10 : 25)) / 100);
}

void PageView::zoomOut()
{
    setZoom(std::round(m_zoom * 100 - (m_zoom <= 1 ? 10 : 25)) / 100);
}

void PageView::setHits(const QList<Hit> &hits, int current)
{
    m_hits = hits;
    m_hitKeys.clear();
    for (const Hit &h : hits)
        m_hitKeys.insert(hitKey(h.page, h.item));
    m_currentHit = current;
    viewport()->update();
}

void PageView::ensureHitVisible(const Hit &hit)
{
    if (!m_report || hit.page < 0 || hit.page >= pageCount())
        return;
    const PreparedPage &page = m_report->pages[size_t(hit.page)];
    if (hit.item < 0 || hit.item >= int(page.items.size()))
        return;
    const QRectF item = page.items[size_t(hit.item)].rect;
    const QRectF doc = docRect(hit.page);
    const QRectF r(doc.left() + item.left() * m_zoom, doc.top() + item.top() * m_zoom,
        item.width() * m_zoom, item.height() * m_zoom);
    const QSize vp = viewport()->size();
    m_settingPage = true;
    if (r.top() < verticalScrollBar()->value()
        || r.bottom() > verticalScrollBar()->value() + vp.height())
        verticalScrollBar()->setValue(int(r.center().y() - vp.height() / 2.0));
    if (r.left() < horizontalScrollBar()->value()
        || r.right() > horizontalScrollBar()->value() + vp.width())
        horizontalScrollBar()->setValue(int(r.center().x() - vp.width() / 2.0));
    m_settingPage = false;
    if (hit.page != m_current) {
        m_current = hit.page;
        emit currentPageChanged(m_current);
    }
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent *)
{
    guarded([&] {
        QPainter painter(viewport());
        if (pageCount() == 0)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF visible(QPointF(0, 0), QSizeF(viewport()->size()));
        for (int i = 0; i < pageCount(); ++i) {
            const QRectF r = pageRect(i);
            if (r.bottom() < 0)
                continue;
            if (r.top() > visible.bottom())
                break;
            painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 90));
            PagePainter::Options options;
            if (!m_hitKeys.isEmpty())
                options.highlight = [this, i](const PreparedItem &, int index) {
                    return m_hitKeys.contains(hitKey(i, index));
                };
            painter.save();
            painter.setClipRect(r);
            painter.fillRect(r,
                m_report->pages[size_t(i)].background.isValid()
                    ? m_report->pages[size_t(i)].background
                    : QColor(Qt::white));
            PagePainter(options).paint(painter, m_report->pages[size_t(i)], r);
            painter.restore();
            if (m_currentHit >= 0 && m_currentHit < m_hits.size()
                && m_hits[m_currentHit].page == i) {
                const auto &items = m_report->pages[size_t(i)].items;
                const int index = m_hits[m_currentHit].item;
                if (index >= 0 && index < int(items.size())) {
                    const QRectF ir = items[size_t(index)].rect;
                    painter.setPen(QPen(QColor(230, 120, 0), 2));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(QRectF(r.left() + ir.left() * m_zoom,
                        r.top() + ir.top() * m_zoom, ir.width() * m_zoom, ir.height() * m_zoom)
                                         .adjusted(-1, -1, 1, 1));
                }
            }
        }
    });
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    guarded([&] {
        const int page = m_current;
        relayout();
        if (m_mode != ZoomMode::Fixed && page >= 0)
            setCurrentPage(page);
    });
}

void PageView::wheelEvent(QWheelEvent *event)
{
    guarded([&] {
        if (event->modifiers() & Qt::ControlModifier) {
            // The point of the page under the mouse stays under it.
            const QPointF mouse = event->position();
            int page = -1;
            QPointF onPage;
            for (int i = 0; i < pageCount(); ++i) {
                const QRectF r = pageRect(i);
                if (mouse.y() >= r.top() - Gap && mouse.y() <= r.bottom()) {
                    page = i;
                    onPage = (mouse - r.topLeft()) / m_zoom;
                    break;
                }
            }
            if (event->angleDelta().y() > 0)
                zoomIn();
            else if (event->angleDelta().y() < 0)
                zoomOut();
            if (page >= 0) {
                const QRectF r = docRect(page);
                m_settingPage = true;
                verticalScrollBar()->setValue(
                    int(std::lround(r.top() + onPage.y() * m_zoom - mouse.y())));
                horizontalScrollBar()->setValue(
                    int(std::lround(r.left() + onPage.x() * m_zoom - mouse.x())));
                m_settingPage = false;
                updateCurrentFromScroll();
                viewport()->update();
            }
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    });
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    guarded([&] {
        switch (event->key()) {
        case Qt::Key_PageDown:
            if (event->modifiers() & Qt::ControlModifier) {
                setCurrentPage(m_current + 1);
                return;
            }
            break;
        case Qt::Key_PageUp:
            if (event->modifiers() & Qt::ControlModifier) {
                setCurrentPage(m_current - 1);
                return;
            }
            break;
        case Qt::Key_Home:
            setCurrentPage(0);
            return;
        case Qt::Key_End:
            setCurrentPage(pageCount() - 1);
            return;
        default:
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
    });
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() == Qt::LeftButton) {
            m_panning = true;
            m_panStart = event->position().toPoint();
            m_scrollStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
    });
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    guarded([&] {
        if (!m_panning)
            return;
        const QPoint d = event->position().toPoint() - m_panStart;
        horizontalScrollBar()->setValue(m_scrollStart.x() - d.x());
        verticalScrollBar()->setValue(m_scrollStart.y() - d.y());
    });
}

void PageView::mouseReleaseEvent(QMouseEvent *)
{
    guarded([&] {
        m_panning = false;
        viewport()->unsetCursor();
    });
}

void PageView::scrollContentsBy(int, int)
{
    guarded([&] {
        if (!m_settingPage)
            updateCurrentFromScroll();
        viewport()->update();
    });
}

void PageView::updateCurrentFromScroll()
{
    if (pageCount() == 0)
        return;
    // The current page is the one under the upper third of the view.
    const double y = verticalScrollBar()->value() + viewport()->height() / 3.0;
    int page = 0;
    for (int i = 0; i < m_tops.size(); ++i)
        if (m_tops[i] <= y)
            page = i;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
}

} // namespace brodilo::report
