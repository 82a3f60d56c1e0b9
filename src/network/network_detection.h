#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include "common/result.h"
#include "models/core_reports.h"
#include "models/list_view_records.h"
#include "network/cancel_token.h"
#include "state/cell.h"

namespace vantrel {

// Finds the public address (and its country) through which the machine
// reaches the internet: the proxy's exit address while it runs. Bursts of
// requests become one check, one lookup is current at a time, and answers
// that were overtaken change nothing.
class NetworkDetection : public QObject {
    Q_OBJECT
public:
    // The lookup gives the first address found, none, or the error "cancelled".
    using Lookup = std::function<QCoro::Task<Result<IpInfo>>(CancelToken)>;

    NetworkDetection(Cell<NetworkDetectionState>& networkDetectionProvider, const Readable<bool>& initProvider,
                     const Readable<bool>& isStartProvider, Lookup lookup, QObject* parent = nullptr);
    // A lookup in flight is abandoned and its answer ignored.
    ~NetworkDetection() override;

    // Asks for a check; it runs once no further request came for a moment.
    void startCheck();

    int checkNumber() const { return m_checkNumber; }

private:
    QCoro::Task<> check();
    // Starts a new check (or, with no token, ends the current one): its number.
    int resetCheckSession(std::optional<CancelToken> token);

    Cell<NetworkDetectionState>& m_state;
    const Readable<bool>& m_init;
    const Readable<bool>& m_isStart;
    Lookup m_lookup;
    std::optional<bool> m_lastCheckStarted;
    std::optional<CancelToken> m_cancelToken;
    QTimer m_timeout;
    int m_timeoutCheckNumber = 0;
    int m_checkNumber = 0;
};

}  // namespace vantrel
