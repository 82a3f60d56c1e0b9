// The pipe server the core connects to, on the Win32 named pipe with an access
// list that admits only this user and the helper service's account. The pipe
// runs on a thread of its own; its events become frames on this object's thread.
#include "platform/ipc_server.h"

#include <atomic>

#include <QTimer>

#include "errors/errors.h"
#include "frame/frame_codec.h"
#include "win32/error.h"
#include "win32/pipe_server.h"

namespace vantrel {

namespace {

class NamedPipeIpcServer : public IpcServer {
public:
    NamedPipeIpcServer()
        : m_pipe({
              [this] { post([this] { onConnected(); }); },
              [this](std::string bytes) {
                  post([this, chunk = QByteArray::fromStdString(bytes)] { onData(chunk); });
              },
              [this] { post([this] { onDisconnected(); }); },
              [this](std::string text) {
                  post([this, message = QByteArray::fromStdString(text)] { report(IpcFrameType::error, message); });
              },
          }) {}

    ~NamedPipeIpcServer() override {
        // The pipe's thread ends here, before anything it could post to goes.
        disconnect(this, nullptr, nullptr, nullptr);
        m_pipe.stop();
    }

    void restart(const QString& name) override {
        m_pipe.stop();
        ++m_session;
        m_connected = false;
        m_decoder = FrameDecoder();
        try {
            m_pipe.start(name.toStdWString());
        } catch (const win32::Win32Error& error) {
            throw AppError(QString::fromStdString(error.what()));
        }
        QTimer::singleShot(0, this, [this] { report(IpcFrameType::ready); });
    }

    void send(const QByteArray& message) override {
        if (!m_connected) {
            report(IpcFrameType::error, QByteArrayLiteral("no core connected; a message was dropped"));
            return;
        }
        if (quint64(message.size()) > kMaxFramePayload) {
            report(IpcFrameType::error, QByteArrayLiteral("a message above the size limit was dropped"));
            return;
        }
        const QByteArray frame = encodeFrame(message);
        switch (m_pipe.send(std::string_view(frame.constData(), size_t(frame.size())))) {
        case win32::PipeServer::SendResult::queued: break;
        case win32::PipeServer::SendResult::noClient:
            report(IpcFrameType::error, QByteArrayLiteral("the core did not take a message"));
            break;
        case win32::PipeServer::SendResult::clientNotReading:
            // Its request then ends unanswered, as at a timeout.
            report(IpcFrameType::error, QByteArrayLiteral("the core is not answering: it reads nothing, a message was dropped"));
            break;
        }
    }

    void stop() override {
        m_pipe.stop();
        ++m_session;
        m_connected = false;
    }

    QString clientName(const QString& name) const override { return name; }

private:
    // Called on the pipe's thread. Queued calls to a destroyed object are
    // dropped by Qt; those of an earlier start are dropped here.
    template <typename F>
    void post(F&& call) {
        const int session = m_session.load();
        QMetaObject::invokeMethod(
            this,
            [this, session, call = std::forward<F>(call)] {
                if (session == m_session.load()) call();
            },
            Qt::QueuedConnection);
    }

    void onConnected() {
        m_connected = true;
        m_decoder = FrameDecoder();
        report(IpcFrameType::connected);
    }

    void onData(const QByteArray& chunk) {
        if (!m_connected) return;
        for (const QByteArray& payload : m_decoder.feed(chunk)) report(IpcFrameType::data, payload);
        if (m_decoder.isBroken()) {
            report(IpcFrameType::error, QByteArrayLiteral("a frame above the size limit arrived; the core was dropped"));
            m_connected = false;
            m_pipe.dropClient();
        }
    }

    void onDisconnected() {
        m_connected = false;
        report(IpcFrameType::disconnected);
    }

    void report(IpcFrameType type, const QByteArray& payload = {}) { Q_EMIT frameReceived(makeIpcFrame(type, payload)); }

    win32::PipeServer m_pipe;
    FrameDecoder m_decoder;
    bool m_connected = false;
    std::atomic<int> m_session{0};  // which start the pipe's events belong to
};

}  // namespace

std::unique_ptr<IpcServer> createIpcServer() { return std::make_unique<NamedPipeIpcServer>(); }

}  // namespace vantrel
