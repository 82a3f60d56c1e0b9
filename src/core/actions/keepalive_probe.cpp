#include "core/actions/keepalive_probe.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>

#include "common/timings.h"
#include "network/http_client.h"

namespace vantrel {

QCoro::Task<bool> probeThroughProxy(QUrl url, int mixedPort) {
    // A client for this one request: nothing is kept alive between probes.
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(mixedPort)));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Each step (connect, send, answer) may stall this long; the whole call at most all three.
    const Millis step = timings().keepaliveStepTimeout;
    request.setTransferTimeout(int(step.count()));
    HttpCallOptions options;
    options.limit = step * 3;
    auto calling = httpCall(client, request, options);
    const HttpResponse response = co_await std::move(calling);
    co_return response.ok() && (response.statusCode == 200 || response.statusCode == 204);
}

}  // namespace vantrel
