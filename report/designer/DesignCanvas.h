#pragma once

#include "report/designer/DesignDocument.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace brodilo::report::designer {

// The Russian name of a kind of band ("Данные 1 уровня", ...).
QString bandTitle(BandKind kind);

// The page on its workspace: paper, margins, grid, bands as on paper and their objects drawn as
// they print. Objects are picked, moved and resized with the mouse (snapped to the grid; Alt held
// places them freely) and with the arrow keys; fields dragged from the data tree become texts.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument *doc, QWidget *parent = nullptr);

    // The tool for the next click on a band (None = select).
    void setInsertKind(InsertKind kind);
    InsertKind insertKind() const { return m_insert; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double gridMm() const { return m_gridMm; }
    void setGridMm(double mm);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on);
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool on);

    // Page pixels (96 dpi) ↔ widget coordinates.
    QPointF toPage(const QPointF &widgetPos) const;
    QPointF toWidget(const QPointF &pagePos) const;
    QRectF toWidget(const QRectF &pageRect) const;
    // A band-relative value on the grid (unless snapping is off or Alt is held).
    double snap(double v, Qt::KeyboardModifiers mods) const;

    // The workspace colours: from the window colour to RGB(218, 214, 182).
    static QColor gradientEnd() { return QColor(218, 214, 182); }

    QSize sizeHint() const override;
    // The visible area: the workspace fills it, the paper centred across it.
    void setVisibleArea(const QSize &size);

signals:
    void editTextRequested(const QString &objectName);
    void objectInserted(const QString &objectName, InsertKind kind);
    void statusMessage(const QString &text);
    void insertKindChanged(InsertKind kind);
    void viewChanged(); // zoom or size: the rulers follow

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };
    TemplateObject *objectAt(const QPointF &pagePos) const; // topmost view, else null
    int handleAt(const QPointF &widgetPos) const; // for the single selected view
    TemplateObject *bandEdgeAt(const QPointF &pagePos) const;
    QList<QRectF> handles(const QRectF &widgetRect) const;
    void updateCursor(const QPointF &widgetPos);
    void updateSize();

    DesignDocument *m_doc;
    InsertKind m_insert = InsertKind::None;
    double m_zoom = 1;
    double m_gridMm = 2;
    bool m_snap = true;
    bool m_showGrid = true;
    static constexpr double Border = 24; // workspace around the paper, in page pixels
    QSize m_visibleArea;
    QPointF m_offset{ Border, Border }; // the paper's corner on the workspace, in page pixels
    static constexpr double CaptionHeight = 13; // the band title's tab, in widget pixels

    Drag m_drag = Drag::None;
    QPointF m_pressPage;
    QPointF m_pressWidget;
    QPointF m_rubberEnd;
    int m_handle = -1;
    QString m_dragBand;
    bool m_moved = false;
    QHash<QString, QRectF> m_startRects; // band-relative, per selected object
};

// A ruler beside the canvas, in centimetres with millimetre ticks, following its scrolling.
class DesignRuler : public QWidget
{
    Q_OBJECT
public:
    DesignRuler(Qt::Orientation orientation, DesignCanvas *canvas, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The visible area: the workspace fills it, the paper centred across it.
    void setVisibleArea(const QSize &size);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::Orientation m_orientation;
    DesignCanvas *m_canvas;
};

// The canvas in its scroll area with the two rulers.
class DesignArea : public QWidget
{
    Q_OBJECT
public:
    DesignArea(DesignDocument *doc, QWidget *parent = nullptr);
    DesignCanvas *canvas() const { return m_canvas; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesignCanvas *m_canvas;
    QScrollArea *m_scroll;
};

} // namespace brodilo::report::designer
