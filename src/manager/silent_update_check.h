#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include "common/json.h"
#include "common/timings.h"
#include "state/cell.h"

namespace vantrel {

// The update check that runs without a dialog (at start and on every return
// to the foreground): at most once an hour unless the last attempt failed.
// A newer version only marks `marlowenUpdateVersionProvider` with its tag.
class SilentUpdateCheck : public QObject {
    Q_OBJECT
public:
    // `checkForUpdate`: the HTTP service's update check.
    using Check = std::function<QCoro::Task<std::optional<Json>>()>;

    SilentUpdateCheck(Check checkForUpdate, Cell<std::optional<QString>>& marlowenUpdateVersionProvider,
                      std::function<QDateTime()> now = &QDateTime::currentDateTime, QObject* parent = nullptr);

    // Waits `delay` first (5 s unless given; none when zero).
    QCoro::Task<> run(std::optional<Millis> delay = std::nullopt);

    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }

private:
    QCoro::Task<> check();

    Check m_checkForUpdate;
    Cell<std::optional<QString>>& m_version;
    std::function<QDateTime()> m_now;
    std::optional<QDateTime> m_lastCheck;
};

}  // namespace vantrel
