/*
 * Passes the shell's drawing pause on to QML. It keeps no copy: each read asks the shared render
 * object.
 */
#include "widgets/models/drawing_pause.h"

#include "shell/render.h"

namespace vantrel {

DrawingPause::DrawingPause(QObject* parent) : QObject(parent) {
    connect(&render(), &Render::pausedChanged, this, &DrawingPause::pausedChanged);
}

DrawingPause* DrawingPause::create(QQmlEngine*, QJSEngine*) { return new DrawingPause; }

bool DrawingPause::paused() const { return render().isPaused(); }

}  // namespace vantrel
