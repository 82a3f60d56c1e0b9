/*
 * Turns one tracked connection and its endpoint record into JSON, back again, into log text and
 * into two short display lines. Reading is lenient for the endpoint record, whose keys have
 * fallbacks, and strict for the connection, most of whose keys are required. A failed read throws,
 * so no half-filled record reaches the caller. The key names are spelled out separately in the
 * reading, writing and text methods, and have to stay in step by hand.
 */
#include "models/tracker_info.h"

#include <QStringList>

#include "common/text_form.h"

namespace vantrel {

namespace {

// A missing key and an explicit null both mean that no mode is known. Everything else must be the
// text of a DnsMode, or the read throws; a number such as 7 skips the text branch and fails as
// well.
std::optional<DnsMode> readDnsMode(const Json& j) {
    auto it = j.find("dnsMode");
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (it->is_string())
        if (auto mode = enumFromTextOpt<DnsMode>(fromStd(it->get<std::string>()))) return mode;
    // Reached by a text that matches no mode as well as by a value that is not text. The list is
    // built from the enum, so a mode added there shows up in the message by itself.
    QStringList supported;
    for (auto mode : enumValues<DnsMode>()) supported << enumText(mode);
    // Text is quoted bare, other values as their JSON form, so the message shows what was received
    // whatever its type.
    const QString value = it->is_string() ? fromStd(it->get<std::string>()) : dumpJson(*it);
    throw ArgumentError(QStringLiteral("`") + value + QStringLiteral("` is not one of the supported values: ") +
                        supported.join(QStringLiteral(", ")));
}

}  // namespace

// Starts from the struct's defaults and fills field by field; the fallbacks passed here repeat
// those defaults, so an empty object gives a record equal to a default one.
Metadata Metadata::fromJson(const Json& j) {
    requireJsonObject(j);
    // A typed empty list, because jsonField needs a fallback of the field's own type; both country
    // lists share it.
    const std::vector<QString> none;
    Metadata m;
    m.uid = jsonNumAsInt(j, "uid", 0);
    m.network = jsonField(j, "network", QString());
    m.sourceIP = jsonField(j, "sourceIP", QString());
    m.sourcePort = jsonField(j, "sourcePort", QString());
    m.destinationIP = jsonField(j, "destinationIP", QString());
    m.destinationPort = jsonField(j, "destinationPort", QString());
    m.host = jsonField(j, "host", QString());
    // An unknown mode throws from here and abandons the whole record, while an absent one just
    // leaves the field unset.
    m.dnsMode = readDnsMode(j);
    m.process = jsonField(j, "process", QString());
    m.processPath = jsonField(j, "processPath", QString());
    m.remoteDestination = jsonField(j, "remoteDestination", QString());
    m.sourceGeoIP = jsonField(j, "sourceGeoIP", none);
    m.destinationGeoIP = jsonField(j, "destinationGeoIP", none);
    m.destinationIPASN = jsonField(j, "destinationIPASN", QString());
    m.sourceIPASN = jsonField(j, "sourceIPASN", QString());
    m.specialRules = jsonField(j, "specialRules", QString());
    m.specialProxy = jsonField(j, "specialProxy", QString());
    return m;
}

// Writes a key for each field even at its default value. An unset dnsMode reads back as unset,
// since readDnsMode takes null like a missing key.
Json Metadata::toJson() const {
    Json j = Json::object();
    j["uid"] = uid;
    j["network"] = toJsonValue(network);
    j["sourceIP"] = toJsonValue(sourceIP);
    j["sourcePort"] = toJsonValue(sourcePort);
    j["destinationIP"] = toJsonValue(destinationIP);
    j["destinationPort"] = toJsonValue(destinationPort);
    j["host"] = toJsonValue(host);
    j["dnsMode"] = toJsonValue(dnsMode);
    j["process"] = toJsonValue(process);
    j["processPath"] = toJsonValue(processPath);
    j["remoteDestination"] = toJsonValue(remoteDestination);
    j["sourceGeoIP"] = toJsonValue(sourceGeoIP);
    j["destinationGeoIP"] = toJsonValue(destinationGeoIP);
    j["destinationIPASN"] = toJsonValue(destinationIPASN);
    j["sourceIPASN"] = toJsonValue(sourceIPASN);
    j["specialRules"] = toJsonValue(specialRules);
    j["specialProxy"] = toJsonValue(specialProxy);
    return j;
}

// Fields appear in the order of the calls. A new member has to be added here, in fromJson and in
// toJson; the defaulted comparison picks it up by itself.
QString Metadata::toString() const {
    return RecordText(kTypeName)
        .field("uid", uid)
        .field("network", network)
        .field("sourceIP", sourceIP)
        .field("sourcePort", sourcePort)
        .field("destinationIP", destinationIP)
        .field("destinationPort", destinationPort)
        .field("host", host)
        .field("dnsMode", dnsMode)
        .field("process", process)
        .field("processPath", processPath)
        .field("remoteDestination", remoteDestination)
        .field("sourceGeoIP", sourceGeoIP)
        .field("destinationGeoIP", destinationGeoIP)
        .field("destinationIPASN", destinationIPASN)
        .field("sourceIPASN", sourceIPASN)
        .field("specialRules", specialRules)
        .field("specialProxy", specialProxy)
        .str();
}

// The byte counters fall back to 0, but the id, start, metadata, chains and rule texts must be
// there or the read fails.
TrackerInfo TrackerInfo::fromJson(const Json& j) {
    requireJsonObject(j);
    TrackerInfo t;
    t.id = jsonRequired<QString>(j, "id");
    t.upload = jsonNumAsInt(j, "upload", 0);
    t.download = jsonNumAsInt(j, "download", 0);
    t.start = jsonRequired<QDateTime>(j, "start");
    // The key itself is required, yet an empty object satisfies it, as its own fields have
    // fallbacks.
    t.metadata = jsonRequired<Metadata>(j, "metadata");
    t.chains = jsonRequired<std::vector<QString>>(j, "chains");
    t.rule = jsonRequired<QString>(j, "rule");
    t.rulePayload = jsonRequired<QString>(j, "rulePayload");
    // Speeds stay optional instead of becoming 0, which keeps "not reported" apart from "idle".
    t.downloadSpeed = jsonOptionalNumAsInt(j, "downloadSpeed");
    t.uploadSpeed = jsonOptionalNumAsInt(j, "uploadSpeed");
    return t;
}

Json TrackerInfo::toJson() const {
    Json j = Json::object();
    j["id"] = toJsonValue(id);
    j["upload"] = upload;
    j["download"] = download;
    j["start"] = toJsonValue(start);
    j["metadata"] = metadata.toJson();
    j["chains"] = toJsonValue(chains);
    j["rule"] = toJsonValue(rule);
    j["rulePayload"] = toJsonValue(rulePayload);
    j["downloadSpeed"] = toJsonValue(downloadSpeed);
    j["uploadSpeed"] = toJsonValue(uploadSpeed);
    return j;
}

QString TrackerInfo::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("upload", upload)
        .field("download", download)
        .field("start", start)
        .field("metadata", metadata)
        .field("chains", chains)
        .field("rule", rule)
        .field("rulePayload", rulePayload)
        .field("downloadSpeed", downloadSpeed)
        .field("uploadSpeed", uploadSpeed)
        .str();
}

QString TrackerInfo::desc() const {
    QStringList parts;
    for (const QString& part : {metadata.host, metadata.destinationIP})
        if (!part.isEmpty()) parts << part;
    return metadata.network + QStringLiteral("://") + parts.join(QLatin1Char('/')) + QLatin1Char(':') +
           metadata.destinationPort;
}

// Process "curl" with uid 1000 gives "curl(1000)", with uid 0 just "curl"; an empty process with
// uid 1000 gives "(1000)". Trimming comes last and touches only the outer ends.
QString TrackerInfo::progressText() const {
    QString text = metadata.process;
    if (metadata.uid != 0) text += QStringLiteral("(%1)").arg(metadata.uid);
    return text.trimmed();
}

}  // namespace vantrel
