/*
 * Works out where the window opens, applies that to the native window, and turns the window's
 * property changes and close events into the signals of Window. init computes the placement and
 * attach hooks up the native window, in either order, because both end in applyPlacement once a
 * window exists. The native window is held through a QPointer that becomes null when it is
 * destroyed, so the calls after attach check it first. The m_closing flag separates the app's own
 * close from one the platform asks for.
 */
#include "shell/window_service.h"

#include <cstdlib>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "common/log.h"
#include "platform/protocol.h"
#include "platform/single_instance_lock.h"
#include "shell/render.h"

namespace vantrel {

namespace {

// The half-open ranges keep neighbouring displays apart: with one 1920 wide at 0 and the next
// starting at 1920, x = 1920 belongs to the second alone.
bool onDisplay(const QPointF& p, const QRectF& d) {
    return p.x() >= d.left() && p.x() < d.left() + d.width() && p.y() >= d.top() && p.y() < d.top() + d.height();
}

}  // namespace

WindowPlacement placeWindow(const WindowProps& props, const QList<QRectF>& displays) {
    WindowPlacement placement;
    placement.size = props.size();
    const double left = props.left.value_or(0);
    const double top = props.top.value_or(0);
    // A missing coordinate counts as 0, so no stored position and a stored 0,0 both centre the
    // window. One zero is not enough: left 0 with top 40 is still treated as a position.
    if (left == 0 && top == 0) {
        placement.centre = true;
        return placement;
    }
    const QPointF nearCorner(left, top);
    // With left -200, top 100 and size 1040 x 760, the near corner is off a 1920 x 1080 display at
    // the origin, but the far corner (840, 860) is on it, so the window still moves to (-200,
    // 100).
    const QPointF farCorner(left + props.width, top + props.height);
    for (const QRectF& display : displays) {
        if (onDisplay(nearCorner, display) || onDisplay(farCorner, display)) {
            placement.moveTo = nearCorner;
            break;
        }
    }
    return placement;
}

QList<QRectF> currentDisplays() {
    QList<QRectF> displays;
    for (const QScreen* screen : QGuiApplication::screens())
        displays << QRectF(screen->availableGeometry().topLeft(), screen->size());
    return displays;
}

Window::Window(QObject* parent) : QObject(parent) {}

QCoro::Task<> Window::init(WindowProps props) {
    // main takes the lock before anything else; this keeps the rule for any other caller.
    if (!singleInstanceLock().acquire()) std::exit(0);
    Protocol protocol;
    for (const QString& scheme : Protocol::schemes()) protocol.registerScheme(scheme);
    m_placement = placeWindow(props, currentDisplays());
    // Without a window yet, the placement just waits in m_placement for attach.
    if (m_window) applyPlacement();
    co_return;
}

void Window::attach(QWindow* window) {
    m_window = window;
    render().setWindow(window);
    window->setFlags(window->flags() | Qt::FramelessWindowHint | Qt::Window);
    window->installEventFilter(this);
    // Placed before the signals below are connected, so this positioning is not reported as a move
    // or resize by the user.
    applyPlacement();
    connect(window, &QWindow::xChanged, this, &Window::moved);
    connect(window, &QWindow::yChanged, this, &Window::moved);
    connect(window, &QWindow::widthChanged, this, &Window::resized);
    connect(window, &QWindow::heightChanged, this, &Window::resized);
    // activeChanged fires on losing activation too; only gaining it counts as focus.
    connect(window, &QWindow::activeChanged, this, [this] {
        if (m_window && m_window->isActive()) emit focused();
    });
    connect(window, &QWindow::windowStateChanged, this, [this] {
        if (!m_window) return;
        const Qt::WindowStates states = m_window->windowStates();
        // The previous state is needed to recognise a restore: minimised to maximised emits
        // restored, while normal to maximised emits nothing.
        const bool wasMinimized = m_lastStates.testFlag(Qt::WindowMinimized);
        m_lastStates = states;
        if (states.testFlag(Qt::WindowMinimized)) emit minimized();
        else if (wasMinimized) emit restored();
    });
}

// Needs a non-null m_window; both callers make sure of that.
void Window::applyPlacement() {
    const QSize minimum = minimumWindowSize().toSize();
    m_window->setMinimumSize(minimum);
    m_window->setWindowStates(Qt::WindowNoState);
    m_window->resize(m_placement.size.toSize());
    if (m_placement.centre) {
        // The window opens on the screen under the cursor, or the primary one if the cursor is on
        // none. A 1040 x 760 window in an available area of 1920 x 1040 at the origin lands at
        // (440, 140).
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), m_placement.size.toSize());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->setPosition(frame.topLeft());
        }
    } else if (m_placement.moveTo) {
        m_window->setPosition(m_placement.moveTo->toPoint());
    }
}

QCoro::Task<> Window::show() {
    render().resume();
    if (m_window) {
        // Only the minimised bit is cleared, so a window that was maximised before comes back
        // maximised.
        if (m_window->windowStates().testFlag(Qt::WindowMinimized))
            m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
    co_return;
}

QCoro::Task<> Window::hide() {
    render().pause();
    if (m_window) m_window->hide();
    co_return;
}

QCoro::Task<> Window::close() {
    // Set before the close call, because eventFilter sees the resulting Close event and would
    // otherwise turn it into closeRequested. Nothing resets it, so later closes pass as well.
    m_closing = true;
    if (m_window) m_window->close();
    co_return;
}

QCoro::Task<bool> Window::isVisible() {
    const bool visible = m_window && m_window->isVisible();
    appLog(QStringLiteral("window visible check: ") + (visible ? QStringLiteral("true") : QStringLiteral("false")));
    co_return visible;
}

bool Window::isMaximized() const { return m_window && m_window->windowStates().testFlag(Qt::WindowMaximized); }

void Window::maximize() {
    if (m_window) m_window->showMaximized();
}

void Window::unmaximize() {
    if (m_window) m_window->showNormal();
}

void Window::minimize() {
    if (m_window) m_window->showMinimized();
}

bool Window::isAlwaysOnTop() const { return m_window && m_window->flags().testFlag(Qt::WindowStaysOnTopHint); }

void Window::setAlwaysOnTop(bool onTop) {
    if (!m_window) return;
    // Remembered so that a window hidden on purpose stays hidden after the flag change.
    const bool visible = m_window->isVisible();
    m_window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing the flags re-creates the native window on some platforms, which hides it.
    if (visible && !m_window->isVisible()) m_window->show();
}

void Window::startDragging() {
    if (m_window) m_window->startSystemMove();
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_closing) {
        // Ignoring the event tells the platform the close is refused, and returning true keeps it
        // from reaching the window's own handler.
        event->ignore();
        emit closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

Window& window() {
    static Window instance;
    return instance;
}

}  // namespace vantrel
