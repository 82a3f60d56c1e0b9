#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "app/main_window.h"

using namespace vantrel;

TEST(MainWindow, OpensAtItsDefaultSizeInTheMaterialStyle) {
    setApplicationStyle();
    QQmlApplicationEngine engine;
    ASSERT_TRUE(loadMainWindow(engine));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), 1040);
    EXPECT_EQ(window->height(), 760);
    EXPECT_EQ(window->minimumWidth(), 900);
    EXPECT_EQ(window->minimumHeight(), 660);
    EXPECT_EQ(window->title(), "Marlowen marlowen");
}
