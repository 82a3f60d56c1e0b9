#pragma once

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWindow>

#include "models/appearance.h"

namespace vantrel {

// Where the window opens: its size, and either centred or moved to a stored
// corner (neither: where the platform puts it).
struct WindowPlacement {
    QSizeF size;
    bool centre = false;
    std::optional<QPointF> moveTo;
    bool operator==(const WindowPlacement&) const = default;
};

// The minimum size of the window.
inline QSizeF minimumWindowSize() { return {900, 660}; }

// The stored position is used only when its near or far corner lies on a
// display (`displays`: each display's visible top-left with its full size; a
// point on the right or bottom edge is outside).
WindowPlacement placeWindow(const WindowProps& props, const QList<QRectF>& displays);
QList<QRectF> currentDisplays();

// The app's one frameless window. It is prepared at start (before the view
// exists), then attached to the view's window; everyone else shows, hides,
// closes and queries it through here. A close request of the platform never
// closes it: it is reported as `closeRequested` for the app to decide.
class Window : public QObject {
    Q_OBJECT
public:
    explicit Window(QObject* parent = nullptr);

    // Single-instance lock (a second process ends with code 0), URL schemes,
    // and the placement from the stored geometry.
    QCoro::Task<> init(WindowProps props);
    // Applies the placement and close handling to the view's window.
    void attach(QWindow* window);
    QWindow* qwindow() const { return m_window; }
    const WindowPlacement& placement() const { return m_placement; }

    QCoro::Task<> show();
    QCoro::Task<> hide();
    // Really closes it (the orderly exit).
    QCoro::Task<> close();
    // Logs "window visible check: " and the answer.
    QCoro::Task<bool> isVisible();

    bool isMaximized() const;
    void maximize();
    void unmaximize();
    void minimize();
    bool isAlwaysOnTop() const;
    void setAlwaysOnTop(bool onTop);
    // The window manager takes the mouse and moves the window.
    void startDragging();

signals:
    void moved();
    void resized();
    void minimized();
    void restored();
    void focused();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPlacement();

    QPointer<QWindow> m_window;
    WindowPlacement m_placement{QSizeF(1040, 760), true, std::nullopt};
    bool m_closing = false;
    Qt::WindowStates m_lastStates = Qt::WindowNoState;
};

Window& window();

}  // namespace vantrel
