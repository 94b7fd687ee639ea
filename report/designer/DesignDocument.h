#pragma once

#include "report/model/Prepared.h"
#include "report/model/Template.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <vector>

namespace brodilo::report::designer {

inline constexpr double PxPerMm = 96 / 25.4;

// What a tool of the designer inserts.
enum class InsertKind { None, Memo, SysMemo, Line, Shape, Picture };

// The report being designed: the template, the selection (by object name: names are unique in a
// template and survive undo, pointers do not), the undo stack and the page being shown.
// Every change goes through change(), so that each one is a step of undo.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignDocument(QObject *parent = nullptr);

    const Template &tpl() const { return m_tpl; }
    // Replaces the whole report (open, new): not an undo step; the stack is cleared.
    void reset(const Template &tpl);
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void setSaved() { m_undo.setClean(); }

    // The shown page (0-based among the report pages).
    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    TemplateObject *page() const;

    // One undo step: body changes the template; nothing is recorded when it changed nothing.
    // mergeId > 0 joins consecutive steps of the same kind on the same selection (arrow keys).
    bool change(const QString &text, const std::function<void(Template &)> &body, int mergeId = 0);
    // A live change that is recorded later by commitLive (dragging with the mouse).
    void beginLive();
    Template &liveTemplate() { return m_tpl; }
    void liveChanged() { emit changed(); }
    bool commitLive(const QString &text);
    bool isLive() const { return m_live != nullptr; }

    // Selection.
    QStringList selection() const { return m_selection; }
    void setSelection(const QStringList &names);
    QList<TemplateObject *> selectedObjects() const; // resolved, in the page's order
    TemplateObject *object(const QString &name) const;

    // Geometry in page pixels (96 dpi from the paper's top-left corner).
    QSizeF paperSize() const;
    QRectF printableRect() const;
    QRectF bandRect(const TemplateObject &band) const;
    QRectF objectRect(const TemplateObject &object) const; // band origin + object rect
    QList<TemplateObject *> bands() const; // on the shown page, top to bottom
    TemplateObject *bandAt(const QPointF &pagePos) const;

    // Edits the designer offers; each one an undo step. They act on the shown page.
    QString uniqueName(const QString &base) const;
    TemplateObject *insertObject(InsertKind kind, TemplateObject *band, const QRectF &bandRect,
        const QString &text = QString());
    TemplateObject *insertBand(const QString &className);
    void moveSelection(const QPointF &delta, int mergeId = 0);
    void resizeSelection(const QSizeF &delta, int mergeId = 0);
    void deleteSelection();
    void copySelection();
    bool canPaste() const { return !clipboard().empty(); }
    void paste();
    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter, SameWidth, SameHeight };
    void alignSelection(Align how);
    void bringToFront(bool front); // within each object's band: drawn last (front) or first
    void addPage();
    void deletePage(); // the shown one; the last page stays
    void setProperty(const QString &name, const QString &value); // on every selected object
    void removeProperty(const QString &name);
    void setText(const QString &name, const QString &text);
    void setPageSettings(
        double widthMm, double heightMm, int paperSize, bool landscape, const QMarginsF &marginsMm);
    // Keeps the bands below a changed band clear of it (a taller band pushes the next ones
    // down); bands elsewhere keep their places as the file gave them.
    static void restack(TemplateObject &page, const TemplateObject *changedBand);
    // Moves an object to the band under its centre (from a drag across bands).
    void reparentToBandUnder(Template &tpl, TemplateObject *object) const;

    // Names a data set in the report's list (Datasets), as templates of this format expect
    // for every data set they use.
    static void listDataSet(Template &tpl, const QString &dataSetName);
    static void listDataSetsOf(Template &tpl, const QString &text); // the ones its fields name

    // The objects a page of the report holds (no bands, no unknown elements).
    static bool isView(const TemplateObject &o);

signals:
    void changed(); // the template changed (any step, undo, redo, live)
    void selectionChanged();
    void pageChanged();

private:
    static std::vector<TemplateObject> &clipboard();
    // A step of the selection's geometry: a band changes `bandProp` by `bandDelta` (not below 0)
    // and takes its place in the page's order again; a view changes through `view`.
    void changeGeometry(const QString &what, int mergeId, const QString &bandProp, double bandDelta,
        const std::function<void(Template &, TemplateObject &)> &view);
    void restore(const Template &state);
    friend class SnapshotCommand;

    Template m_tpl;
    std::unique_ptr<Template> m_live;
    QStringList m_selection;
    QUndoStack m_undo;
    int m_page = 0;
};

// A prepared page as a template of one page with one band and literal texts, so the designer can
// edit what was printed; and back. Items whose object was not changed are kept exactly.
Template templateFromPreparedPage(const PreparedPage &page);
void applyTemplateToPreparedPage(const Template &edited, PreparedPage &page);

// What the designer draws for an object: the printed look with the text as written.
PreparedItem designItem(const TemplateObject &o, const QRectF &pageRect);

// The data sets of the card the designer offers (names and fields).
struct DataTreeEntry
{
    QString name;
    QStringList fields;
};
QList<DataTreeEntry> defaultDataTree();

} // namespace brodilo::report::designer
