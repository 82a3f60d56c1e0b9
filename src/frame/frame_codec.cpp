/*
 * Writes and reads length-prefixed frames; the decoder keeps an unfinished tail in its buffer
 * between `feed` calls.
 */
#include "frame/frame_codec.h"

#include <QtEndian>

namespace vantrel {

QByteArray encodeFrame(QByteArrayView payload) {
    Q_ASSERT(quint64(payload.size()) <= kMaxFramePayload);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    frame.append(payload.data(), payload.size());
    return frame;
}

QList<QByteArray> FrameDecoder::feed(QByteArrayView chunk) {
    QList<QByteArray> payloads;
    if (m_broken) return payloads;
    m_buffer.append(chunk.data(), chunk.size());

    qsizetype pos = 0;
    while (m_buffer.size() - pos >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + pos);
        // Checked before waiting for the payload, so an oversized frame is never collected.
        // Payloads completed earlier in this call are still returned.
        if (length > m_maxPayload) {
            m_broken = true;
            m_buffer.clear();
            return payloads;
        }
        // With length 5 and 3 bytes present, `pos` stays on the header and the next call reads it
        // again.
        if (quint64(m_buffer.size() - pos - 4) < length) break;
        payloads.append(m_buffer.mid(pos + 4, qsizetype(length)));
        pos += 4 + qsizetype(length);
    }
    // Trimmed once after the loop, not per frame, to avoid repeated shifting.
    m_buffer.remove(0, pos);
    return payloads;
}

}  // namespace vantrel
