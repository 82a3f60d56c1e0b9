#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

inline void require(bool holds, const QString& what) {
    if (!holds) fail(what);
}

}  // namespace vantrel::fuzz
