#pragma once

#include <QCoroTask>
#include <QUrl>

namespace vantrel {

// Asks `url` (a plain-HTTP connectivity check) through the core's mixed port
// with a client of its own, without following redirects; true for an answer
// of 200 or 204. Every failure and time-out gives false.
QCoro::Task<bool> probeThroughProxy(QUrl url, int mixedPort);

}  // namespace vantrel
