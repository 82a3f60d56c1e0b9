#include "widgets/items/pausable_painted_item.h"

#include <QQuickWindow>

namespace vantrel {

PausablePaintedItem::PausablePaintedItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

bool PausablePaintedItem::isDrawingPaused() const {
    if (!m_window || !isVisible()) return true;
    const QWindow::Visibility visibility = m_window->visibility();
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
    disconnect(m_windowConnection);
    m_window = window;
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
