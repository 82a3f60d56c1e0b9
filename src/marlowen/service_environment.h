#pragma once

#include <QProcessEnvironment>

#include "network/request.h"

namespace vantrel {

// A developer run points the app at another service through its environment
// (scripts/run.sh does, for the stand-in service):
// - VANTREL_MARLOWEN_MIRRORS: up to four https bases, separated by commas;
// - VANTREL_MARLOWEN_WEB_ORIGIN: the origin of the service's web pages;
// - VANTREL_TEST_CA_FILE: a PEM file of certificate authorities trusted for
//   loopback hosts only.
// Values that do not read are logged and left out; without any, the settings stay.
void applyServiceEnvironment(RequestSettings& settings,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace vantrel
