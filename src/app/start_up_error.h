#pragma once

#include <exception>

#include <QQmlApplicationEngine>
#include <QString>

namespace vantrel {

// What ended a failed start-up, as the error screen shows it.
struct StartUpError {
    QString error;
    QString stackTrace;
};

// The error's text (with its type) and the stack where it was caught.
StartUpError describeStartUpError(std::exception_ptr error);

// Replaces whatever the engine shows with the start-up error screen; false
// when even that cannot be loaded.
bool showInitErrorScreen(QQmlApplicationEngine& engine, const StartUpError& error);

}  // namespace vantrel
