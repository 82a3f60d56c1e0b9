#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include "common/fixed_list.h"
#include "common/log.h"
#include "enum/enums.h"
#include "models/core_reports.h"
#include "models/external_provider.h"
#include "models/group.h"
#include "models/tracker_info.h"
#include "models/view_values.h"

namespace vantrel {

// The bounds of the runtime lists.
inline constexpr int kMaxRequests = 1000;
inline constexpr int kMaxLogs = 1000;
inline constexpr int kMaxTraffics = 30;

// The start values of the runtime state. Start-up builds one and hands each
// field to the state that owns it from then on; the record is not kept.
// The bounded lists compare by identity: a record with new lists differs.
struct AppState {
    bool isInit = false;
    bool backBlock = false;
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<Package> packages;
    int sortNum = 0;
    QSizeF viewSize{0, 0};
    double sideWidth = 0;
    DelayMap delayMap;
    std::vector<Group> groups;
    int checkIpNum = 0;
    Brightness brightness = Brightness::light;
    std::optional<qint64> runTime;
    std::vector<ExternalProvider> providers;
    std::optional<QString> localIp;
    SharedFixedList<TrackerInfo> requests = std::make_shared<const FixedList<TrackerInfo>>(kMaxRequests);
    int version = 0;
    SharedFixedList<Log> logs = std::make_shared<const FixedList<Log>>(kMaxLogs);
    SharedFixedList<Traffic> traffics = std::make_shared<const FixedList<Traffic>>(kMaxTraffics);
    Traffic totalTraffic;
    bool realTunEnable = false;
    bool loading = false;
    // The system bars' brightness; none leaves the platform's default style.
    std::optional<Brightness> systemUiOverlayStyle;
    CoreStatus coreStatus = CoreStatus::connecting;

    static constexpr const char* kTypeName = "AppState";

    // What start-up builds from the platform's brightness and the Windows major version.
    static AppState initial(Brightness platformBrightness, int version);

    QString toString() const;
    bool operator==(const AppState&) const = default;
};

}  // namespace vantrel
