/*
 * Turns one connection record into the labelled texts of its detail sheet. Small helpers build the
 * combined texts, trackerInfoDetailRows() puts them in display order and drops optional ones that
 * are empty, and trackerInfoDetails() repackages the result as maps for QML. Nothing is kept
 * between calls, so the sheet shows the record as it was when asked for.
 */
#include "views/logs/tracker_info_detail.h"

#include <QStringList>
#include <QVariantList>

#include "common/date_ext.h"
#include "common/num_ext.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {

QString address(const QString& ip, const QString& port) {
    if (ip.isEmpty()) return {};
    return port.isEmpty() ? ip : ip + QLatin1Char(':') + port;
}

}  // namespace

// Process "curl" with uid 1000 gives "curl(1000)"; uid 0 adds nothing. A uid without a process
// name still gives "(1000)", so the row stays.
QString trackerInfoProcessText(const TrackerInfo& info) {
    QString text = info.metadata.process;
    if (info.metadata.uid != 0) text += QStringLiteral("(%1)").arg(info.metadata.uid);
    return text;
}

// Rule "Domain" with payload "example.com" gives "Domain(example.com)".
QString trackerInfoRuleText(const TrackerInfo& info) {
    return info.rulePayload.isEmpty() ? info.rule : info.rule + QLatin1Char('(') + info.rulePayload + QLatin1Char(')');
}

QString trackerInfoSourceAddress(const TrackerInfo& info) {
    return address(info.metadata.sourceIP, info.metadata.sourcePort);
}

QString trackerInfoDestinationAddress(const TrackerInfo& info) {
    return address(info.metadata.destinationIP, info.metadata.destinationPort);
}

std::vector<TrackerInfoDetailRow> trackerInfoDetailRows(const TrackerInfo& info) {
    const AppLocalizations& t = AppLocalizations::current();
    const Metadata& m = info.metadata;
    std::vector<TrackerInfoDetailRow> rows;
    const auto add = [&](const char* key, const QString& label, const QString& value, bool shown) {
        if (shown) rows.push_back({QString::fromLatin1(key), label, value});
    };
    const auto addFilled = [&](const char* key, const QString& label, const QString& value) {
        add(key, label, value, !value.isEmpty());
    };
    add("creationTime", t.creationTime(), dateShowFull(info.start), true);
    addFilled("process", t.process(), trackerInfoProcessText(info));
    add("networkType", t.networkType(), m.network, true);
    add("rule", t.rule(), trackerInfoRuleText(info), true);
    addFilled("host", t.host(), m.host);
    addFilled("source", t.source(), trackerInfoSourceAddress(info));
    addFilled("destination", t.destination(), trackerInfoDestinationAddress(info));
    add("upload", t.upload(), traffic(double(info.upload)).show(), true);
    add("download", t.download(), traffic(double(info.download)).show(), true);
    add("destinationGeoIP", t.destinationGeoIP(),
        QStringList(m.destinationGeoIP.begin(), m.destinationGeoIP.end()).join(QLatin1Char(' ')),
        !m.destinationGeoIP.empty());
    addFilled("destinationIPASN", t.destinationIPASN(), m.destinationIPASN);
    // The value is built before add() looks at the flag, so an absent mode has to be caught here
    // and not dereferenced.
    add("dnsMode", t.dnsMode(), m.dnsMode ? enumName(*m.dnsMode) : QString(), m.dnsMode.has_value());
    addFilled("specialProxy", t.specialProxy(), m.specialProxy);
    addFilled("specialRules", t.specialRules(), m.specialRules);
    addFilled("remoteDestination", t.remoteDestination(), m.remoteDestination);
    // Added even without chains, with an empty value, so that this row stays the last one.
    add("proxyChains", t.proxyChains(), QStringList(info.chains.begin(), info.chains.end()).join(QLatin1Char(' ')),
        true);
    return rows;
}

QVariantMap trackerInfoDetails(const TrackerInfo& info) {
    QVariantList rows;
    for (const TrackerInfoDetailRow& row : trackerInfoDetailRows(info))
        rows.push_back(QVariantMap{{QStringLiteral("key"), row.key},
                                   {QStringLiteral("label"), row.label},
                                   {QStringLiteral("value"), row.value}});
    // The chains go out as a list as well, because the joined row value cannot be split again when
    // a name contains a space.
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("chains"), QStringList(info.chains.begin(), info.chains.end())}};
}

}  // namespace vantrel
