#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

#include "common/timings.h"

namespace vantrel {

// ---- the prober's answers ------------------------------------------------------------

struct LatencyResult {
    QString name;
    std::optional<int> ms;  // the best timed try; none when no timed try succeeded
    bool operator==(const LatencyResult&) const = default;
};

enum class UnlockStatus { yes, no, error, loading };

struct UnlockResult {
    QString name;
    UnlockStatus status = UnlockStatus::loading;
    QString region;  // two capitals, or empty
    QString note;    // shown beside the verdict, or empty
    bool operator==(const UnlockResult&) const = default;
};

struct SplitRouteResult {
    QString name;
    bool domestic = false;
    QString region;  // two capitals, "XX" (domestic probe abroad) or empty
    bool ok = false;
    bool operator==(const SplitRouteResult&) const = default;
};

struct ExitIpInfo {
    QString ip;
    QString countryCode;
    QString country;
    QString city;
    QString isp;
    bool operator==(const ExitIpInfo&) const = default;
};

// How long the prober waits. Each bounds one wait for more data, so a slow
// but moving answer still arrives.
struct DetectionTimings {
    Millis probe{8000};    // every request unless said otherwise
    Millis ping{6000};     // one latency try
    Millis premium{15000}; // the streamed premium page
};

// Where the prober finds each outside service: scheme and host (a port for
// tests); each path is fixed by the prober.
struct DetectionSettings {
    QUrl cloudflare{QStringLiteral("https://www.cloudflare.com")};
    QUrl google{QStringLiteral("https://www.google.com")};
    QUrl youtubeImages{QStringLiteral("https://i.ytimg.com")};
    QUrl jsdelivr{QStringLiteral("https://cdn.jsdelivr.net")};
    QUrl baidu{QStringLiteral("https://www.baidu.com")};
    QUrl taobao{QStringLiteral("https://www.taobao.com")};
    QUrl bilibili{QStringLiteral("https://www.bilibili.com")};
    QUrl wechat{QStringLiteral("https://res.wx.qq.com")};
    QUrl douyin{QStringLiteral("https://www.douyin.com")};
    QUrl ipFirst{QStringLiteral("https://ipwho.is")};
    QUrl ipSecond{QStringLiteral("https://ipapi.co")};
    QUrl ipThird{QStringLiteral("https://api.ip.sb")};
    QUrl chatgpt{QStringLiteral("https://chatgpt.com")};
    QUrl chatgptApi{QStringLiteral("https://api.openai.com")};
    QUrl claude{QStringLiteral("https://claude.ai")};
    QUrl biliApi{QStringLiteral("https://api.bilibili.com")};
    QUrl youtube{QStringLiteral("https://www.youtube.com")};
    QUrl netflixApi{QStringLiteral("https://api.fast.com")};
    QUrl netflix{QStringLiteral("https://www.netflix.com")};
    QUrl disney{QStringLiteral("https://www.disneyplus.com")};
    QUrl spotify{QStringLiteral("https://www.spotify.com")};
    QUrl tiktok{QStringLiteral("https://www.tiktok.com")};
    QString netflixToken = QStringLiteral("YXNkZmFzZGxmbnNkYWZoYXNkZmhrYWxm");
    QString biliSession = QStringLiteral("2a9c4e0f7d1b3a5c6e8f0a2b4c6d8e0f");
    // A host that only the premium page served to China carries.
    QString youtubeChinaMarker = QStringLiteral("www.google.cn");
    DetectionTimings timings;
};

// ---- the local diagnosis -------------------------------------------------------------

enum class DiagLevel { ok, warn, bad, info };

struct DiagItem {
    QString title;
    QString value;
    std::optional<QString> detail;
    DiagLevel level = DiagLevel::info;
    bool operator==(const DiagItem&) const = default;
};

struct LocalDiagnosis {
    std::vector<DiagItem> items;
    QString summary;
    DiagLevel level = DiagLevel::info;
    bool systemProxyTaken = false;
    bool operator==(const LocalDiagnosis&) const = default;
};

struct DiagnosisSettings {
    // The app's reverse-domain id: its processes are the app's own.
    QString applicationId = QStringLiteral("com.marlowen.app");
    // The image name of this very program, as the process list shows it
    // (empty: the running executable's); a line of it is the app's own.
    QString ownImageName;
    Millis commandLimit{6000};  // a command that overruns is ended
    Millis portCheckLimit{3000};  // the connection that asks whether the port answers
};

}  // namespace vantrel
