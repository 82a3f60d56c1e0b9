#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include <QByteArray>
#include <QString>

namespace vantrel::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString textOf(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken property is a finding like a crash: libFuzzer keeps the input.
[[noreturn]] inline void fail(const QString& what) {
    std::fprintf(stderr, "property broken: %s\n", what.toUtf8().constData());
    std::abort();
}

// `what` is a text, or a function giving one: a text that needs work (a
// record's dump) is then built only when the property is broken, not for
// every input.
template <typename What>
inline void require(bool holds, const What& what) {
    if (holds) return;
    if constexpr (std::is_invocable_v<const What&>) fail(what());
    else fail(QString(what));
}

}  // namespace vantrel::fuzz
