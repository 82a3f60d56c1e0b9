#pragma once

#include <QMetaObject>
#include <QQuickPaintedItem>
#include <QWindow>

namespace vantrel {

// A painted item that draws nothing while its window is hidden or minimised
// (or it is invisible): a change meanwhile only marks it stale, and it is
// painted once when it shows again.
class PausablePaintedItem : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit PausablePaintedItem(QQuickItem* parent = nullptr);

    bool isDrawingPaused() const;

protected:
    // update(), or a note to paint on showing.
    void requestPaint();
    // The item shows again; animations that were skipped are not resumed.
    virtual void drawingResumed() {}
    virtual void drawingPaused() {}
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watchWindow(QQuickWindow* window);
    void visibilityMayHaveChanged();

    QMetaObject::Connection m_windowConnection;
    bool m_paused = true;
    bool m_stale = false;
};

}  // namespace vantrel
