/*
 * Loads each widget in a table of endless animations and checks that its animation runs, stops
 * while drawing is paused and runs again after resume. Each table entry pairs a QML snippet with a
 * way to reach one property the animation moves, and the test samples that property around the
 * pause. Animation time comes from a clock the test advances by hand, whereas the pause is waited
 * for in real time. The timings and the render object are shared with other tests, so the fixture
 * puts both back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QQuickItem>

#include "common/timings.h"
#include "l10n/qml/l10n_singleton.h"
#include "shell/render.h"
#include "support/test_support.h"
#include "widgets/quick_fixture.h"

using namespace vantrel;
using namespace std::chrono_literals;
using vantrel::test::ManualAnimationDriver;
using vantrel::test::QuickFixture;

namespace {

// Every component that holds an endless animation, and a property it moves.
struct Endless {
    const char* name;
    QByteArray qml;
    std::function<QObject*(QQuickItem*)> target;  // of the property
    const char* property;
};

const std::vector<Endless> kEndless{
    {"circle loading", R"(
import QtQuick
import Vantrel.Widgets
CommonCircleLoading { width: 48; height: 48 }
)",
     [](QQuickItem* root) -> QObject* { return root->childItems().value(0); }, "points"},  // its star
    {"editing grid", R"(
import QtQuick
import Vantrel.Widgets
SuperGrid {
    width: 300
    crossAxisCount: 2
    model: [{crossAxisCellCount: 1}, {crossAxisCellCount: 1}]
    delegate: Component { Rectangle { property var modelData; property int index; implicitHeight: 40 } }
}
)",
     [](QQuickItem* root) -> QObject* { return root; }, "shake"},
    {"page loading bar", R"(
import QtQuick
import Vantrel.Widgets
CommonScaffold { width: 400; height: 300; title: "Page"; isLoading: true }
)",
     [](QQuickItem* root) { return root->findChild<QObject*>("loadingBar"); }, "indeterminate"},
};

// Animation.Infinite reads back as a negative loop count.
bool isInfinite(const QObject* object) {
    // inherits() matches by class name, so Qt's private animation type needs no header, and
    // subclasses such as NumberAnimation count too.
    return object->inherits("QQuickAbstractAnimation") && object->property("loops").toInt() < 0;
}

// The endless animations under `root` that are running.
int runningEndless(QObject* root) {
    int running = 0;
    for (QObject* object : root->findChildren<QObject*>())
        if (isInfinite(object) && object->property("running").toBool()) ++running;
    return running;
}

QVariant movingValue(QQuickItem* root, const Endless& c) {
    QObject* target = c.target(root);
    // A target that isn't found gives an invalid QVariant, so the test fails at a later comparison
    // instead of crashing on null.
    return target ? target->property(c.property) : QVariant();
}

class DrawingPauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerL10nQmlModule();  // the page scaffold's texts
        timings().renderPauseDelay = 20ms;
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, so a test that stops while paused doesn't
        // leave drawing paused for the next one.
        render().resume();
        timings() = Timings{};
    }
    static void pauseDrawing() {
        render().pause();
        ASSERT_TRUE(test::waitUntil([] { return render().isPaused(); }));
    }
};

}  // namespace

TEST_F(DrawingPauseTest, NoEndlessAnimationRunsWhileDrawingIsPaused) {
    for (const Endless& c : kEndless) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so it is destroyed after it and outlives the loaded items.
        ManualAnimationDriver clock;
        QuickFixture fixture;
        QQuickItem* root = fixture.load(c.qml);
        ASSERT_NE(root, nullptr);
        clock.advanceBy(100);
        // The bar is judged by its boolean flag; the other entries are judged by counting running
        // animations.
        const bool isBar = QByteArray(c.property) == "indeterminate";
        if (isBar) {
            EXPECT_TRUE(movingValue(root, c).toBool());
        } else {
            EXPECT_GT(runningEndless(root), 0);
        }

        pauseDrawing();
        EXPECT_EQ(runningEndless(root), 0);
        // Sampled once the pause holds; half a second of animation time must then leave it
        // unchanged.
        const QVariant still = movingValue(root, c);
        clock.advanceBy(500);
        EXPECT_EQ(movingValue(root, c), still) << "nothing moves while paused";
        if (isBar) {
            EXPECT_FALSE(still.toBool());
        }

        render().resume();
        clock.advanceBy(100);
        if (isBar) {
            EXPECT_TRUE(movingValue(root, c).toBool());
        } else {
            EXPECT_GT(runningEndless(root), 0);
            const QVariant before = movingValue(root, c);
            clock.advanceBy(50);
            EXPECT_NE(movingValue(root, c), before) << "moving again";
        }
    }
}
