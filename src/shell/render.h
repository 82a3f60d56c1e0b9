#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace vantrel {

// Stops drawing while the window stays in the background: a pause takes effect
// a while after it was asked for (so a quick hide and show costs nothing), and
// any sign of the user brings drawing back at once with one fresh frame.
// Views bind their animations to `paused`.
class Render : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
public:
    explicit Render(QObject* parent = nullptr);

    // Pauses after the pause delay, unless a pause is already scheduled.
    void pause();
    // Drops a scheduled pause; draws again at once when paused.
    void resume();
    // Draws now and pauses again after the delay unless something resumes first.
    void active();

    bool isPaused() const { return m_paused; }
    void setWindow(QWindow* window) { m_window = window; }

signals:
    void pausedChanged();

private:
    void pauseNow();

    bool m_paused = false;
    QPointer<QWindow> m_window;
};

Render& render();

}  // namespace vantrel
