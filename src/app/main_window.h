#pragma once

#include <QQmlApplicationEngine>

namespace vantrel {

// The app's identity for Qt: names the per-user folders (the home directory).
void setApplicationIdentity();
// Material style for Qt Quick Controls; must run before any control is created.
void setApplicationStyle();
// Loads the main window into `engine`; false when QML failed to load.
bool loadMainWindow(QQmlApplicationEngine& engine);

}  // namespace vantrel
