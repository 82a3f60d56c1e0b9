// Links handed to the app ("clash://", "clashmeta://", "vantrel://" …): only
// an http or https address with a host is ever offered for import, and the
// logged form of a link never carries its query.
#include <QUrl>

#include "fuzz_support.h"
#include "shell/link_manager.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString link = fuzz::textOf(data, size);
    const AppLink read = LinkManager::readLink(link);
    if (read.kind == AppLink::Kind::subscription) {
        const QUrl target(read.url, QUrl::StrictMode);
        const QString scheme = target.scheme().toLower();
        fuzz::require(scheme == u"http" || scheme == u"https", [&] { return QStringLiteral("offered a non-web link: ") + read.url; });
        fuzz::require(target.isValid() && !target.host().isEmpty(), QStringLiteral("offered a link without a host"));
    }
    const QString logged = LinkManager::loggedForm(link);
    const QUrl url(link);
    const QString query = url.query(QUrl::FullyEncoded);
    fuzz::require(!logged.contains(u'?'), [&] { return QStringLiteral("query logged: ") + logged; });
    // The query's text may also be the host's ("c://install-config?//install-config").
    if (query.size() >= 8 && !(url.scheme() + QStringLiteral("://") + url.host()).contains(query))
        fuzz::require(!logged.contains(query), [&] { return QStringLiteral("query logged: ") + logged; });
    return 0;
}
