// Bytes from the core's pipe, cut into chunks at any place: the decoder must
// give the same frames as for the whole stream at once, and those frames,
// encoded again, must be the bytes it consumed.
#include <algorithm>

#include "frame/frame_codec.h"
#include "fuzz_support.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte sets the cap (small, so that it is reached), the second
    // the chunk sizes.
    const quint32 cap = data[0];
    const size_t step = size_t(data[1] % 16) + 1;
    const QByteArray stream = fuzz::bytesOf(data + 2, size - 2);

    FrameDecoder whole(cap);
    const QList<QByteArray> expected = whole.feed(stream);

    FrameDecoder chunked(cap);
    QList<QByteArray> got;
    for (qsizetype pos = 0; pos < stream.size(); pos += qsizetype(step)) {
        const qsizetype length = std::min<qsizetype>(qsizetype(step), stream.size() - pos);
        got += chunked.feed(QByteArrayView(stream.constData() + pos, length));
    }
    fuzz::require(got == expected, QStringLiteral("chunked read differs"));
    fuzz::require(chunked.isBroken() == whole.isBroken(), QStringLiteral("broken differs"));
    fuzz::require(chunked.pendingBytes() == whole.pendingBytes(), QStringLiteral("pending differs"));

    QByteArray encoded;
    for (const QByteArray& payload : expected) {
        fuzz::require(quint32(payload.size()) <= cap, QStringLiteral("payload above the cap"));
        encoded += encodeFrame(payload);
    }
    fuzz::require(stream.startsWith(encoded), QStringLiteral("frames are not the stream's bytes"));
    if (!whole.isBroken())
        fuzz::require(encoded.size() + whole.pendingBytes() == stream.size(), QStringLiteral("bytes lost"));
    return 0;
}
