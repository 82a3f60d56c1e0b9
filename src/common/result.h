/*
 * Carries either a value or an error message, with `type` telling which. The two factories keep
 * the fields in step: success() fills data and leaves the message empty, error() does the reverse.
 */
#pragma once

#include <optional>

#include <QString>

#include "common/text_form.h"
#include "enum/enums.h"

namespace vantrel {

// The outcome of an operation where failure is an ordinary outcome.
template <typename T>
struct Result {
    std::optional<T> data;
    ResultType type = ResultType::success;
    QString message;

    static Result success(T value) { return Result{std::move(value), ResultType::success, QString()}; }
    static Result error(const QString& message) { return Result{std::nullopt, ResultType::error, message}; }

    bool isSuccess() const { return type == ResultType::success; }
    bool isError() const { return type == ResultType::error; }

    QString toString() const {
        // For T = bool, error("x") starts as "Result<bool>(data: null" and ends with "message:
        // x)".
        return RecordText(QStringLiteral("Result<") + typeName<T>() + QLatin1Char('>'))
            .field("data", data)
            .field("type", type)
            .field("message", message)
            .str();
    }

    bool operator==(const Result&) const = default;
};

}  // namespace vantrel
