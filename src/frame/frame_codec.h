#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Framing of the core link, the same in both directions: a uint32 big-endian
// payload length, then the payload (the UTF-8 JSON text of one message).

namespace vantrel {

// A peer that announces a larger payload is broken or hostile: the reader
// drops the connection instead of buffering it.
inline constexpr quint32 kMaxFramePayload = 64u * 1024u * 1024u;

// One frame for `payload`; the payload must not exceed kMaxFramePayload.
QByteArray encodeFrame(QByteArrayView payload);

// Incremental reader: takes the bytes as they arrive, in chunks of any size,
// and gives every payload completed by them.
class FrameDecoder {
public:
    explicit FrameDecoder(quint32 maxPayload = kMaxFramePayload) : m_maxPayload(maxPayload) {}

    // The payloads completed by `chunk`, in order. Once a length above the cap
    // was seen the decoder is broken: it gives nothing more and the caller
    // should drop the connection.
    QList<QByteArray> feed(QByteArrayView chunk);

    bool isBroken() const { return m_broken; }

    // Bytes held for a frame not yet complete.
    qsizetype pendingBytes() const { return m_buffer.size(); }

private:
    quint32 m_maxPayload;
    QByteArray m_buffer;
    bool m_broken = false;
};

}  // namespace vantrel
