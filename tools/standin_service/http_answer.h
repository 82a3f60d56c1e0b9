#pragma once

#include <QHttpServerResponder>

#include "service_state.h"

namespace standin {

// Writes the answer (status, content type, headers, body) to the responder.
void sendAnswer(QHttpServerResponder&& responder, const Answer& answer);

}  // namespace standin
