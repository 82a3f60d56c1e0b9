#pragma once

#include <memory>

#include <QAnimationDriver>
#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantAnimation>

namespace vantrel::test {

// The animation clock in a test's hand: animations move only when the test
// advances it, a frame (16 ms) at a time.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver();
    ~ManualAnimationDriver() override;
    void advanceBy(qint64 ms);
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
    // Qt's animation timer counts a new animation's first step from its last
    // tick, so it must never fall idle: this one always runs.
    QVariantAnimation m_keepAlive;
};

// A window showing one item made from QML text that imports Vantrel.Widgets.
class QuickFixture {
public:
    QuickFixture();
    ~QuickFixture();

    // The created item, placed in the window (null on a QML error, which is printed).
    QQuickItem* load(const QByteArray& qml, QSize windowSize = QSize(400, 300));
    QQuickWindow& window() { return *m_window; }
    QQmlEngine& engine() { return m_engine; }
    // Shows the window and waits until it is exposed.
    bool show();
    // Waits for the next rendered frame.
    bool waitForFrame();
    int framesRendered() const { return m_frames; }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_item;
    int m_frames = 0;
};

}  // namespace vantrel::test
