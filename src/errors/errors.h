#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include <QString>

namespace vantrel {

// The one error family of the app. `message()` is the text a user or a log
// sees; subclasses only tell the kind apart where callers must. `reason()`,
// when given, tells the user what happened below the friendly text: it is
// localized and holds nothing secret (no address, no token).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message, QString reason = {})
        : std::runtime_error(message.toStdString()), m_reason(std::move(reason)) {}
    QString message() const { return QString::fromUtf8(what()); }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// A value outside what an operation accepts (also a clock that went back).
class ArgumentError : public AppError {
public:
    using AppError::AppError;
};

// A text that does not have the expected form (JSON, numbers, enumeration texts).
class FormatError : public AppError {
public:
    using AppError::AppError;
};

// An operation that has no meaning for its input.
class UnimplementedError : public AppError {
public:
    using AppError::AppError;
};

// A wait that ran out.
class TimeoutError : public AppError {
public:
    using AppError::AppError;
};

// The text of any caught exception, for logs and notices.
inline QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }
QString errorText(std::exception_ptr e);

}  // namespace vantrel
