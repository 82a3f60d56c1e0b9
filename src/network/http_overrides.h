#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "models/patch_clash_config.h"
#include "network/http_client.h"
#include "state/observable.h"

namespace vantrel {

// The process-wide HTTP setting: every HTTP client of the app takes its proxy
// choice from here, per request. While the proxy runs and is not suspended,
// requests go through the core's mixed port; loopback requests always go
// direct. Certificates are verified on every route (see HttpClient).
class VantrelHttpOverrides {
public:
    VantrelHttpOverrides(const Readable<bool>& isStartProvider, const Readable<bool>& suspendProvider,
                         const Readable<PatchClashConfig>& patchClashConfigProvider);
    VantrelHttpOverrides(const VantrelHttpOverrides&) = delete;
    VantrelHttpOverrides& operator=(const VantrelHttpOverrides&) = delete;

    // "DIRECT", or "PROXY localhost:" and the mixed port.
    QString handleFindProxy(const QUrl& url) const;

    // A client whose every request follows handleFindProxy (these overrides
    // must outlive it). `defaultUserAgent` is asked at each request that
    // brings no User-Agent of its own.
    std::unique_ptr<HttpClient> createHttpClient(std::function<QByteArray()> defaultUserAgent) const;

    // The overrides every client made from now on should follow; none before.
    static void install(std::shared_ptr<VantrelHttpOverrides> overrides);
    static std::shared_ptr<VantrelHttpOverrides> current();

private:
    const Readable<bool>& m_isStart;
    const Readable<bool>& m_suspend;
    const Readable<PatchClashConfig>& m_patchClashConfig;
};

}  // namespace vantrel
