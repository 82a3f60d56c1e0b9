#pragma once

#include <QCoroTask>

#include "enum/enums.h"

namespace vantrel {

// The outbound mode as the pages change it (the dashboard's cards, the "Me"
// page's acceleration mode). The mode in force again changes nothing: setting
// it again would bind GLOBAL anew and lose the proxy the user chose there. A
// switch to global from another mode is explained, without waiting for the
// dialog. Without the app's actions (a page drawn on its own) only the
// setting changes.
void handleChangeMode(Mode mode);

// Explains global mode when `next` is global and `previous` is not; ends when
// the dialog is closed, or at once when none is due.
QCoro::Task<> showGlobalModeNoticeIfNeeded(Mode previous, Mode next);

}  // namespace vantrel
