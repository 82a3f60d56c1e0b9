#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "common/log.h"
#include "models/core_reports.h"
#include "models/tracker_info.h"
#include "models/view_values.h"

// Small records that views hold as local state or hand to shared view parts.

namespace vantrel {

// What the log list shows.
struct LogsState {
    std::vector<Log> logs;  // oldest first
    std::vector<QString> keywords;  // chosen level names
    QString query;
    bool autoScrollToEnd = true;

    static constexpr const char* kTypeName = "LogsState";
    QString toString() const;
    bool operator==(const LogsState&) const = default;

    // The entries whose level is every keyword and whose payload or level
    // name holds the query, in any case. The query's blanks count.
    std::vector<Log> list() const;
};

// What a connection list (open connections or recent requests) shows.
struct TrackerInfosState {
    std::vector<TrackerInfo> trackerInfos;
    std::vector<QString> keywords;  // proxy, group or process names
    QString query;
    bool autoScrollToEnd = true;

    static constexpr const char* kTypeName = "TrackerInfosState";
    QString toString() const;
    bool operator==(const TrackerInfosState&) const = default;

    // The entries that carry every keyword as a chain or as their process and
    // whose network, host, address, process or joined chains hold the
    // trimmed query, in any case.
    std::vector<TrackerInfo> list() const;
};

// The sort key of a proxy when proxies are sorted by delay.
struct DelayState {
    int delay = 0;  // positive: measured; 0: not tested yet; negative: failed
    bool group = false;

    static constexpr const char* kTypeName = "DelayState";
    QString toString() const;
    bool operator==(const DelayState&) const = default;

    // Below 0, 0 or above 0: measured first (fastest first), then untested,
    // then failed; groups lead among equals.
    int compareTo(const DelayState& other) const;
};

// Size and age of a local file.
struct FileInfo {
    qint64 size = 0;
    QDateTime lastModified;

    static constexpr const char* kTypeName = "FileInfo";
    QString toString() const;
    bool operator==(const FileInfo&) const = default;

    // "2KB  ·  1 minute ago", in the current language.
    QString getDesc(const QDateTime& now = QDateTime::currentDateTime()) const;
};

// One icon button a view hands to a shared scaffold.
struct IconButtonData {
    QString icon;  // the icon's name
    SharedFunction<void()> onPressed;

    static constexpr const char* kTypeName = "IconButtonData";
    QString toString() const;
    bool operator==(const IconButtonData&) const = default;
};

// One failure of a run of updates; the run lists them all at its end.
struct UpdatingMessage {
    QString label;    // a profile's display label or a provider's name
    QString message;  // the error text

    static constexpr const char* kTypeName = "UpdatingMessage";
    QString toString() const;
    bool operator==(const UpdatingMessage&) const = default;
};

// One text field of the add-or-edit dialog.
struct Field {
    QString label;
    QString value;  // "" for a new entry
    // Gives an error text for an unacceptable entry; empty when the field has no test.
    SharedFunction<std::optional<QString>(const QString&)> validator;

    static constexpr const char* kTypeName = "Field";
    QString toString() const;
    bool operator==(const Field&) const = default;
};

// The exit-address check: a check starts loading with no address, and its
// end stops loading with the address found, or none.
struct NetworkDetectionState {
    bool isLoading = true;
    std::optional<IpInfo> ipInfo;

    static constexpr const char* kTypeName = "NetworkDetectionState";
    QString toString() const;
    bool operator==(const NetworkDetectionState&) const = default;
};

}  // namespace vantrel
