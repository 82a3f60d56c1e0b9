/*
 * Checks how IPCCoreTransport turns server frames into ready and connected futures, buffered data,
 * callbacks and log lines. No socket is involved: ScriptedServer stands behind the transport and
 * emits whatever frame a test asks for, and it records the calls that come the other way. Frames
 * take effect during the emit, so most checks follow directly without waiting. Tests that need a
 * started transport call initReady() first, because init() completes on the ready frame.
 */
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "core/future_wait.h"
#include "core/ipc_core_transport.h"
#include "core_test_support.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A server whose frames the test writes by hand.
class ScriptedServer : public IpcServer {
public:
    // Counts the attempt before it may throw, so a failed start is counted too, while lastName
    // keeps the name of the last start that worked.
    void restart(const QString& name) override {
        ++restarts;
        if (failWith) throw AppError(*failWith);
        lastName = name;
    }
    void send(const QByteArray& message) override { sent.append(message); }
    void stop() override { ++stops; }
    QString clientName(const QString& name) const override { return "/run/" + name; }

    void frame(IpcFrameType type, const QByteArray& payload = {}) { Q_EMIT frameReceived(makeIpcFrame(type, payload)); }
    // Skips makeIpcFrame(), which makes frames possible that have no type byte or an unknown one.
    void rawFrame(const QByteArray& bytes) { Q_EMIT frameReceived(bytes); }

    int restarts = 0;
    int stops = 0;
    QString lastName;
    std::optional<QString> failWith;
    QList<QByteArray> sent;
};

struct TransportFixture {
    TransportFixture() {
        auto owned = std::make_unique<ScriptedServer>();
        // The transport takes over the server, so this plain pointer is valid just as long as the
        // transport lives.
        server = owned.get();
        transport = std::make_unique<IPCCoreTransport>("VantrelCore_7", std::move(owned));
    }
    // init() until the ready frame.
    void initReady() {
        // The order matters: init() is called first, then the frame arrives, and the task is run
        // to its end last. Running it before the frame would wait for a ready that nobody sends.
        auto initializing = transport->init();
        server->frame(IpcFrameType::ready);
        test::runTask(std::move(initializing));
    }
    ScriptedServer* server = nullptr;
    std::unique_ptr<IPCCoreTransport> transport;
};

}  // namespace

TEST(IPCCoreTransport, SignalsFollowTheFramesAndRepeatedFramesChangeNothing) {
    LogRecorder logs;
    TransportFixture f;
    int disconnects = 0;
    f.transport->setDisconnectCallback([&] { ++disconnects; });
    f.initReady();
    EXPECT_EQ(f.server->lastName, "VantrelCore_7");
    EXPECT_TRUE(f.transport->ready().isFinished());
    f.server->frame(IpcFrameType::ready);
    EXPECT_TRUE(logs.contains("IPC Ready", LogLevel::info));

    // A disconnection before any connection still renews the signal and calls back.
    const QFuture<void> before = f.transport->connected();
    f.server->frame(IpcFrameType::disconnected);
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(f.transport->isConnected());

    f.server->frame(IpcFrameType::connected);
    const QFuture<void> first = f.transport->connected();
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(before.isFinished());  // whoever waited before hears of this connection too
    f.server->frame(IpcFrameType::connected);
    EXPECT_TRUE(f.transport->isConnected());

    f.server->frame(IpcFrameType::disconnected);
    EXPECT_EQ(disconnects, 2);
    EXPECT_FALSE(f.transport->isConnected());
    EXPECT_TRUE(first.isFinished());  // the old signal stays complete; a new one waits
    // Logging goes by frame, not by change of state: the repeated connected frame is logged too,
    // though it altered nothing.
    EXPECT_EQ(logs.count("IPC Connected"), 2);
    EXPECT_EQ(logs.count("IPC Disconnected"), 2);
}

TEST(IPCCoreTransport, DataIsBufferedUntilItsListenerComesAndOddFramesAreOnlyLogged) {
    LogRecorder logs;
    TransportFixture f;
    f.initReady();
    f.server->frame(IpcFrameType::data, "first");
    f.server->rawFrame(QByteArray(1, char(IpcFrameType::data)));  // length 1: an empty message
    f.server->rawFrame(QByteArray());                             // length 0: nothing
    f.server->frame(IpcFrameType::error, "pipe broke");
    // The first byte, 9, is the type and "xyz" the payload; the log names the type in decimal.
    f.server->rawFrame(QByteArray("\x09xyz", 4));

    QList<QByteArray> messages;
    f.transport->listenData([&](const QByteArray& m) { messages.append(m); });
    f.server->frame(IpcFrameType::data, "second");
    // The two buffered messages are handed over in order, the empty one included, ahead of the
    // live one. Neither the error text nor the unknown frame reaches the listener.
    EXPECT_EQ(messages, (QList<QByteArray>{"first", "", "second"}));
    EXPECT_TRUE(logs.contains("IPC error: pipe broke", LogLevel::error));
    EXPECT_TRUE(logs.contains("IPC unknown frame type: 9", LogLevel::warning));
    EXPECT_FALSE(f.transport->isConnected());  // errors change no state
}

TEST(IPCCoreTransport, AfterDisconnectedAWaiterWaitsForTheNextConnection) {
    TransportFixture f;
    f.initReady();
    f.server->frame(IpcFrameType::connected);
    ASSERT_TRUE(f.transport->isConnected());
    // Called directly, without a frame from the server, and it still resets the state.
    f.transport->disconnected();
    EXPECT_FALSE(f.transport->isConnected());

    // The future is taken after the reset, so it is the renewed one and not the one the first
    // connection completed.
    auto waiting = finishedWithin(f.transport->connected(), 5s);
    // Lets the event loop turn while the waiter is pending, so the connection arrives in the
    // middle of a wait.
    spinFor(20ms);
    f.server->frame(IpcFrameType::connected);
    EXPECT_TRUE(test::runTask(std::move(waiting)));
}

TEST(IPCCoreTransport, SendsTextAsUtf8AndClosesForGood) {
    TransportFixture f;
    f.initReady();
    f.transport->send(QString::fromUtf8("{\"data\":\"é\"}"));
    EXPECT_EQ(f.server->sent, (QList<QByteArray>{"{\"data\":\"\xc3\xa9\"}"}));

    QList<QByteArray> messages;
    // The listener is in place before close(), so an empty list afterwards means the late frame
    // was dropped and not merely buffered.
    f.transport->listenData([&](const QByteArray& m) { messages.append(m); });
    test::runTask(f.transport->close());
    EXPECT_EQ(f.server->stops, 1);
    // Closing also takes back the finished ready signal from init().
    EXPECT_FALSE(f.transport->ready().isFinished());
    f.server->frame(IpcFrameType::data, "late");
    f.server->frame(IpcFrameType::connected);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(f.transport->isConnected());
}

TEST(IPCCoreTransport, AServerThatCannotStartIsLoggedAndPassedOn) {
    LogRecorder logs;
    TransportFixture f;
    // Set after construction but before init(), the point at which the server is started.
    f.server->failWith = QStringLiteral("address in use");
    EXPECT_THROW(test::runTask(f.transport->init()), AppError);
    EXPECT_TRUE(logs.contains("Failed to start IPC server: address in use", LogLevel::error));
}
