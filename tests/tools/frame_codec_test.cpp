/*
 * Tests the framing used on the core link, a four-byte length followed by the payload, in both
 * directions. Encoding is compared with exact bytes; decoding is fed streams cut at various
 * places, unfinished frames and lengths over the limit.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "frame/frame_codec.h"

using namespace vantrel;

TEST(FrameCodec, EncodesABigEndianLengthThenThePayload) {
    // The size is passed explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(encodeFrame("{}"), QByteArray("\x00\x00\x00\x02{}", 6));
    EXPECT_EQ(encodeFrame(""), QByteArray(4, '\0'));
    // 70000 does not fit in 16 bits, so this needs more than the two low length bytes.
    const QByteArray big(70000, 'x');
    const QByteArray frame = encodeFrame(big);
    EXPECT_EQ(qFromBigEndian<quint32>(frame.constData()), 70000u);
    EXPECT_EQ(frame.mid(4), big);
}

TEST(FrameCodec, DecodesFramesHoweverTheBytesAreSplit) {
    const QList<QByteArray> payloads{"{\"method\":\"getIsInit\"}", "", QString::fromUtf8("{\"n\":\"Ünï\"}").toUtf8(),
                                     QByteArray(3000, 'y')};
    QByteArray stream;
    for (const QByteArray& p : payloads) stream += encodeFrame(p);

    // One byte at a time, a few odd chunk sizes, and everything at once.
    for (qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(5), qsizetype(4096), stream.size()}) {
        // A new decoder per chunk size, so no leftover bytes carry over. Size 1 also splits the
        // length header itself, and the empty payload must still come out as a frame.
        FrameDecoder decoder;
        QList<QByteArray> got;
        for (qsizetype pos = 0; pos < stream.size(); pos += chunk) got += decoder.feed(stream.mid(pos, chunk));
        EXPECT_EQ(got, payloads) << "chunk size " << chunk;
        EXPECT_EQ(decoder.pendingBytes(), 0);
        EXPECT_FALSE(decoder.isBroken());
    }
}

TEST(FrameCodec, HoldsAnIncompleteFrameUntilItsRestArrives) {
    FrameDecoder decoder;
    const QByteArray frame = encodeFrame("hello");
    // Six bytes are the four of the header and "he". The pending count includes the header.
    EXPECT_TRUE(decoder.feed(QByteArrayView(frame).first(6)).isEmpty());
    EXPECT_EQ(decoder.pendingBytes(), 6);
    EXPECT_EQ(decoder.feed(QByteArrayView(frame).sliced(6)), QList<QByteArray>{"hello"});
}

TEST(FrameCodec, ALengthAboveTheCapBreaksTheDecoder) {
    FrameDecoder decoder(16);
    EXPECT_EQ(decoder.feed(encodeFrame(QByteArray(16, 'a'))), QList<QByteArray>{QByteArray(16, 'a')});

    // A good frame before the oversized header still comes out; nothing after it does.
    QByteArray stream = encodeFrame("ok");
    // 0x11 is 17, one above the cap of 16; the frame of exactly 16 bytes above was accepted.
    stream += QByteArray("\x00\x00\x00\x11", 4);
    stream += encodeFrame("late");
    EXPECT_EQ(decoder.feed(stream), QList<QByteArray>{"ok"});
    EXPECT_TRUE(decoder.isBroken());
    // Breaking is permanent: even a well-formed frame in a later call yields nothing.
    EXPECT_TRUE(decoder.feed(encodeFrame("more")).isEmpty());

    // The default cap is 64 MiB: the header alone decides, no payload is buffered.
    FrameDecoder standard;
    QByteArray header(4, '\0');
    qToBigEndian(kMaxFramePayload + 1, header.data());
    EXPECT_TRUE(standard.feed(header).isEmpty());
    EXPECT_TRUE(standard.isBroken());
    EXPECT_EQ(standard.pendingBytes(), 0);
}
