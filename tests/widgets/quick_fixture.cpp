/*
 * Lets QML tests show one item in a real window and move animations by hand. QuickFixture creates
 * the item with its own engine and counts rendered frames, while ManualAnimationDriver takes over
 * Qt's animation clock from construction to destruction.
 */
#include "widgets/quick_fixture.h"

#include <QCoreApplication>
#include <QTest>

#include "qml/widgets/widgets_module.h"

namespace vantrel::test {

ManualAnimationDriver::ManualAnimationDriver() {
    install();
    m_keepAlive.setStartValue(0.0);
    m_keepAlive.setEndValue(1.0);
    m_keepAlive.setDuration(1000);
    m_keepAlive.setLoopCount(-1);
    m_keepAlive.start();
    advanceBy(16);
}

ManualAnimationDriver::~ManualAnimationDriver() {
    m_keepAlive.stop();
    uninstall();
}

void ManualAnimationDriver::advanceBy(qint64 ms) {
    while (ms > 0) {
        QCoreApplication::processEvents();  // animations started since register with the timer
        const qint64 step = std::min<qint64>(ms, 16);
        // The time must be raised before advance(), which makes Qt read elapsed(). A call with 40
        // runs as steps of 16, 16 and 8.
        m_elapsed += step;
        ms -= step;
        advance();
    }
}

QuickFixture::QuickFixture() : m_window(std::make_unique<QQuickWindow>()) {
    registerWidgetsQmlModule();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(m_window.get(), &QQuickWindow::afterRendering, [this] { ++m_frames; });
}

QuickFixture::~QuickFixture() {
    // The item goes before the window whose content item is its visual parent; the engine,
    // declared first, is destroyed last.
    m_item.reset();
    m_window.reset();
}

QQuickItem* QuickFixture::load(const QByteArray& qml, QSize windowSize) {
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Fixture.qml")));
    QObject* object = component.create();
    if (!object) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    m_item.reset(qobject_cast<QQuickItem*>(object));
    m_window->resize(windowSize);
    m_item->setParentItem(m_window->contentItem());
    return m_item.get();
}

bool QuickFixture::show() {
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

bool QuickFixture::waitForFrame() {
    // Counted from now, so frames rendered earlier do not satisfy the wait; after two seconds
    // without one it returns false.
    const int before = m_frames;
    return QTest::qWaitFor([&] { return m_frames > before; }, 2000);
}

}  // namespace vantrel::test
