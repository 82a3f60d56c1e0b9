#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include <QCoroTask>
#include <QString>

namespace vantrel {

// The message key of the friendly text an error's text maps to: network words,
// then time-outs, then configuration words, else a general failure.
QString friendlyErrorKey(const QString& errorText);
// The localized text of that key.
QString friendlyErrorText(const QString& errorText);

struct SafeRunOptions {
    std::optional<QString> title;
    std::function<void()> onStart;
    std::function<void()> onEnd;
    bool silence = true;  // true: a notice; false: a dialog
};

// What a guarded run gives: the work's value, or none when it failed
// (for work without a value: whether it succeeded).
template <typename T>
using SafeResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

}  // namespace vantrel
