#pragma once

#include <QQmlApplicationEngine>

namespace vantrel {

// The app's identity for Qt: names the per-user folders (the home directory).
void setApplicationIdentity();
// Material style for Qt Quick Controls and the size of the image atlas; must
// run before any control or window is created.
void setApplicationStyle();
// Registers the QML modules the views import, each in its own guard: one that
// fails is reported on the console and the start goes on.
void registerPlugins();
// Starts compiling the main window's QML in the background, so that the work
// overlaps the start-up's reads. The returned handle (owned by `engine`) only
// keeps that work alive: delete it once the window is loaded.
QObject* preloadMainWindow(QQmlApplicationEngine& engine);
// Loads the main window into `engine`; false when QML failed to load.
bool loadMainWindow(QQmlApplicationEngine& engine);

}  // namespace vantrel
