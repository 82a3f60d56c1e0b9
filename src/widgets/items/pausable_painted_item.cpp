/*
 * Holds back repaints while the item cannot be seen. Changes of window, window visibility and item
 * visibility all lead to visibilityMayHaveChanged(), which acts only when the paused state really
 * flips. On resuming, drawingResumed() runs before the held-back update, so a subclass can bring
 * its data up to date first.
 */
#include "widgets/items/pausable_painted_item.h"

#include <QQuickWindow>

namespace vantrel {

// Virtual calls made during construction stay in this class, so a subclass's drawingResumed() does
// not run even if the item starts out showing.
PausablePaintedItem::PausablePaintedItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Given a parent, the item is already in its window: the base class saw
    // that change before this class existed.
    watchWindow(window());
}

bool PausablePaintedItem::isDrawingPaused() const {
    const QQuickWindow* window = this->window();
    if (!window || !isVisible()) return true;
    const QWindow::Visibility visibility = window->visibility();
    return visibility == QWindow::Hidden || visibility == QWindow::Minimized;
}

void PausablePaintedItem::requestPaint() {
    if (isDrawingPaused()) {
        m_stale = true;
        return;
    }
    update();
}

void PausablePaintedItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) watchWindow(value.window);
    else if (change == ItemVisibleHasChanged) visibilityMayHaveChanged();
}

void PausablePaintedItem::watchWindow(QQuickWindow* window) {
    // Visibility changes of the former window must no longer count. Without a new window there is
    // no connection, and the item is paused.
    disconnect(m_windowConnection);
    if (window)
        m_windowConnection = connect(window, &QWindow::visibilityChanged, this,
                                     &PausablePaintedItem::visibilityMayHaveChanged);
    visibilityMayHaveChanged();
}

void PausablePaintedItem::visibilityMayHaveChanged() {
    const bool paused = isDrawingPaused();
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused) {
        drawingPaused();
        return;
    }
    drawingResumed();
    if (m_stale) {
        m_stale = false;
        update();
    }
}

}  // namespace vantrel
