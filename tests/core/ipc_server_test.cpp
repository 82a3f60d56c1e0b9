/*
 * Runs a LocalIpcServer against real QLocalSocket clients on one event loop and checks the frames
 * it emits. A FrameLog collects what the server reports, while a Client plays the core: it
 * connects to the path given by clientName() and speaks in length-prefixed messages. Both sides
 * advance only while an event loop runs, so the tests go from step to step through waits of up to
 * five seconds. Waiting for the ready frame before connecting, and for disconnected before the
 * next client, keeps the order of frames predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

#include "errors/errors.h"
#include "frame/frame_codec.h"
#include "platform/local_ipc_server.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

const QString kPipeName = QStringLiteral("\\\\.\\pipe\\VantrelCore_42");

// The server's frames as they come, by type and payload.
struct FrameLog {
    // The lambda holds this, so a log must stay at the address where it was built; copying it
    // would leave the copy without new frames.
    explicit FrameLog(IpcServer& server) {
        QObject::connect(&server, &IpcServer::frameReceived, [this](const QByteArray& frame) { frames.append(frame); });
    }
    // Reads byte 0 of each frame, so it relies on no frame being empty. The quint8 cast keeps
    // values above 127 from turning negative.
    QList<int> types() const {
        QList<int> out;
        for (const QByteArray& f : frames) out.append(quint8(f.at(0)));
        return out;
    }
    // Counts all frames of the type since the log was made, not those since the call. A second
    // connection is therefore awaited with a count of 2.
    bool waitFor(IpcFrameType type, int count = 1) {
        return test::waitUntil([&] { return types().count(int(type)) >= count; }, 5s);
    }
    QList<QByteArray> payloads(IpcFrameType type) const {
        QList<QByteArray> out;
        for (const QByteArray& f : frames)
            if (quint8(f.at(0)) == quint8(type)) out.append(f.mid(1));
        return out;
    }
    QList<QByteArray> frames;
};

struct Client {
    explicit Client(const QString& name) {
        // One read may end inside a message or hold several, so the decoder is kept between reads
        // and hands out what is complete. The handler is attached before connecting, so no early
        // bytes are missed.
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] { received += decoder.feed(socket.readAll()); });
        socket.connectToServer(name);
    }
    bool waitConnected() {
        return test::waitUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5s);
    }
    // A connection that failed outright is in the same state, so this shows that the client is off
    // the server, not that it was ever on it.
    bool waitGone() {
        return test::waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5s);
    }
    QLocalSocket socket;
    FrameDecoder decoder;
    QList<QByteArray> received;
};

}  // namespace

TEST(LocalIpcServer, FramesFollowTheCoreFromReadyToDisconnected) {
    LocalIpcServer server;
    FrameLog log(server);
    server.restart(kPipeName);
    EXPECT_TRUE(log.frames.isEmpty());  // ready comes from the event loop, after restart()
    ASSERT_TRUE(log.waitFor(IpcFrameType::ready));

    Client core(server.clientName(kPipeName));
    ASSERT_TRUE(core.waitConnected());
    ASSERT_TRUE(log.waitFor(IpcFrameType::connected));

    // Two whole messages in one write, a third split across writes, and an empty one.
    const QByteArray third = encodeFrame(QByteArrayLiteral("{\"c\":\"\xc3\xa9\"}"));
    // The third message has 10 payload bytes (é takes two) behind a 4-byte length, 14 in all. Its
    // first 5 bytes go out here, which cuts it one byte into the payload; the other 9 follow
    // below.
    core.socket.write(encodeFrame(QByteArrayLiteral("{\"a\":1}")) + encodeFrame(QByteArrayLiteral("{\"b\":2}")) +
                      third.left(5));
    core.socket.flush();
    // Waiting for the two whole messages first keeps the rest of the third from arriving in the
    // same read as its beginning.
    ASSERT_TRUE(log.waitFor(IpcFrameType::data, 2));
    core.socket.write(third.mid(5) + encodeFrame(QByteArray()));
    core.socket.flush();
    ASSERT_TRUE(log.waitFor(IpcFrameType::data, 4));
    EXPECT_EQ(log.payloads(IpcFrameType::data),
              (QList<QByteArray>{"{\"a\":1}", "{\"b\":2}", "{\"c\":\"\xc3\xa9\"}", ""}));

    server.send(QByteArrayLiteral("{\"method\":\"getIsInit\"}"));
    ASSERT_TRUE(test::waitUntil([&] { return !core.received.isEmpty(); }, 5s));
    EXPECT_EQ(core.received.first(), QByteArrayLiteral("{\"method\":\"getIsInit\"}"));

    core.socket.disconnectFromServer();
    ASSERT_TRUE(log.waitFor(IpcFrameType::disconnected));
    // The exact list also rules out stray error frames: ready, connected, four times data, then
    // disconnected.
    EXPECT_EQ(log.types(), (QList<int>{0, 1, 3, 3, 3, 3, 2}));
}

TEST(LocalIpcServer, OneCoreAtATime) {
    LocalIpcServer server;
    FrameLog log(server);
    server.restart(kPipeName);
    ASSERT_TRUE(log.waitFor(IpcFrameType::ready));
    Client first(server.clientName(kPipeName));
    ASSERT_TRUE(first.waitConnected());
    ASSERT_TRUE(log.waitFor(IpcFrameType::connected));

    Client second(server.clientName(kPipeName));
    ASSERT_TRUE(log.waitFor(IpcFrameType::error));
    EXPECT_TRUE(second.waitGone());
    // The refused client shows up as an error alone; a second connected frame would make listeners
    // believe the core had changed.
    EXPECT_EQ(log.types().count(int(IpcFrameType::connected)), 1);

    // The first core is undisturbed, and once it left the next may come.
    first.socket.write(encodeFrame(QByteArrayLiteral("{}")));
    ASSERT_TRUE(log.waitFor(IpcFrameType::data));
    first.socket.disconnectFromServer();
    // Without this wait the third client could arrive while the first still holds the place, and
    // be refused like the second.
    ASSERT_TRUE(log.waitFor(IpcFrameType::disconnected));
    Client third(server.clientName(kPipeName));
    ASSERT_TRUE(third.waitConnected());
    EXPECT_TRUE(log.waitFor(IpcFrameType::connected, 2));
}

TEST(LocalIpcServer, AnOversizedFrameDropsTheCore) {
    LocalIpcServer server;
    FrameLog log(server);
    server.restart(kPipeName);
    ASSERT_TRUE(log.waitFor(IpcFrameType::ready));
    Client core(server.clientName(kPipeName));
    ASSERT_TRUE(core.waitConnected());

    QByteArray header(4, Qt::Uninitialized);
    // One byte above the limit is the smallest length to be refused. Just 16 bytes follow, so the
    // server has to decide from the header and cannot wait for the whole payload.
    qToBigEndian(quint32(kMaxFramePayload + 1), header.data());
    core.socket.write(header + QByteArray(16, 'x'));
    core.socket.flush();
    ASSERT_TRUE(log.waitFor(IpcFrameType::disconnected));
    EXPECT_TRUE(core.waitGone());
    EXPECT_TRUE(log.payloads(IpcFrameType::data).isEmpty());
    ASSERT_EQ(log.payloads(IpcFrameType::error).size(), 1);
    EXPECT_TRUE(log.payloads(IpcFrameType::error).first().contains("size limit"));
}

TEST(LocalIpcServer, TheSocketLivesInAFolderOfThisUserAlone) {
    LocalIpcServer server;
    const QString socketPath = server.clientName(kPipeName);
    EXPECT_EQ(QFileInfo(socketPath).fileName(), "VantrelCore_42");
    EXPECT_TRUE(QDir::isAbsolutePath(socketPath));

    // A folder someone slipped in as a link is refused, and nothing listens.
    const QString folder = QFileInfo(socketPath).path();
    // QFile::link() fails when the name is taken, so whatever is there has to go first.
    QDir(folder).removeRecursively();
    const QString elsewhere = test::tempRoot() + "/elsewhere";
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_THROW(server.restart(kPipeName), AppError);
    // Removes the link itself, not the folder it points to, and so frees the name for a real
    // folder.
    QFile::remove(folder);

    // A folder left open to others is closed before use; a stale socket file is replaced.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile stale(socketPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    server.restart(kPipeName);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // Connecting proves that a socket has taken the place of the plain file.
    Client core(socketPath);
    EXPECT_TRUE(core.waitConnected());
}

TEST(LocalIpcServer, SendingWithoutACoreIsReportedNotLost) {
    LocalIpcServer server;
    FrameLog log(server);
    server.restart(kPipeName);
    // Nothing has connected, so there is nobody to write to; the failure comes back as an error
    // frame rather than as an exception.
    server.send(QByteArrayLiteral("{}"));
    ASSERT_TRUE(log.waitFor(IpcFrameType::error));
    EXPECT_TRUE(log.payloads(IpcFrameType::error).first().contains("no core connected"));
}
