#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <QString>

#include "enum/enum_traits.h"

// Plain values that stand in for view-toolkit types inside records, so the
// records compare by value and never need the view libraries.

namespace vantrel {

// The platform's colour brightness.
#define BRIGHTNESS(X) X(light) X(dark)
VANTREL_ENUM(Brightness, BRIGHTNESS)

// A callback that a record carries from one view to another. Two are equal
// only when they are the same callback: a record rebuilt around the same
// callback keeps its watchers quiet, one with a new callback wakes them.
template <typename Signature>
class SharedFunction {
public:
    SharedFunction() = default;
    SharedFunction(std::nullptr_t) {}
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, SharedFunction> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                 std::is_constructible_v<std::function<Signature>, F>)
    SharedFunction(F function) : m_function(std::make_shared<const std::function<Signature>>(std::move(function))) {}

    template <typename... Args>
    decltype(auto) operator()(Args&&... args) const {
        return (*m_function)(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return bool(m_function); }

    QString toString() const { return m_function ? QStringLiteral("Function") : QStringLiteral("null"); }
    bool operator==(const SharedFunction&) const = default;

private:
    std::shared_ptr<const std::function<Signature>> m_function;
};

}  // namespace vantrel
