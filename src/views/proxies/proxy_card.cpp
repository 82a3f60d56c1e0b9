/*
 * Turns a proxy's name, type, delay and group type into what its card shows, with no state beyond
 * constant tables. Names are searched for substrings to find a flag or spot a note, while types
 * are compared whole. delayLook sorts a raw delay into one state, and both delayText and
 * delayColor switch on it, so text and colour cannot disagree.
 */
#include "views/proxies/proxy_card.h"

#include <array>

#include <utility>
#include <vector>

namespace vantrel {

namespace {

struct FlagRow {
    FlagRow(std::vector<const char16_t*> keywords, const char16_t* flag)
        : keywords(std::move(keywords)), flag(QString::fromUtf16(flag)) {}
    // Bare pointers: the text must live as long as the table, as string literals do.
    std::vector<const char16_t*> keywords;
    QString flag;  // made once: every card of a large group asks for one
};

// Row order settles names that fit several rows: "SG-HK 01" gets the Hong Kong flag, as that row
// comes first.
const std::vector<FlagRow>& flagRows() {
    static const std::vector<FlagRow> rows{
        {{u"香港", u"HK", u"Hong"}, u"🇭🇰"},
        {{u"新加坡", u"狮城", u"獅城", u"Singapore", u"SG"}, u"🇸🇬"},
        {{u"日本", u"東京", u"东京", u"Japan", u"JP"}, u"🇯🇵"},
        {{u"韩国", u"韓國", u"首尔", u"Korea", u"KR"}, u"🇰🇷"},
        {{u"荷兰", u"荷蘭", u"Netherlands", u"NL"}, u"🇳🇱"},
        {{u"英国", u"英國", u"UK", u"London", u"GB"}, u"🇬🇧"},
        {{u"德国", u"德國", u"Germany", u"DE"}, u"🇩🇪"},
        {{u"台湾", u"台灣", u"Taiwan", u"TW"}, u"🇨🇳"},
        {{u"美国", u"美國", u"US", u"United States"}, u"🇺🇸"},
    };
    return rows;
}

// The size must equal the number of entries. A larger one leaves null pointers at the end, and an
// empty view is found in every string, so each name would count as a note.
constexpr std::array<const char16_t*, 8> kBannerKeywords{u"━", u"剩余流量", u"套餐", u"到期",
                                                         u"官网", u"客服", u"邀请码", u"打不开"};

constexpr std::array<const char16_t*, 14> kProtocolNames{u"vless",  u"trojan",    u"vmess", u"ss",     u"ssr",
                                                         u"hysteria", u"hysteria2", u"tuic",  u"wireguard", u"http",
                                                         u"socks5", u"snell",     u"anytls", u"mieru"};

}  // namespace

// Letter case counts because short codes turn up inside words: "US" would otherwise match
// "Belarus".
QString regionFlag(const QString& name) {
    for (const FlagRow& row : flagRows())
        for (const char16_t* keyword : row.keywords)
            if (name.contains(QStringView(keyword), Qt::CaseSensitive)) return row.flag;
    return {};
}

QString proxyDisplayName(const QString& name) {
    const QString flag = regionFlag(name);
    return flag.isEmpty() ? name : flag + QLatin1Char(' ') + name;
}

bool isInfoBanner(const QString& name) {
    for (const char16_t* keyword : kBannerKeywords)
        if (name.contains(QStringView(keyword))) return true;
    return false;
}

QString infoBannerText(const QString& name) {
    QString text = name;
    text.remove(QChar(u'━'));
    return text.trimmed();
}

// The whole type must match: "VLESS" equals "vless", but "ss-local" is not "ss".
bool isProtocolTypeName(const QString& type) {
    for (const char16_t* protocol : kProtocolNames)
        if (QStringView(type).compare(QStringView(protocol), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString shownProxyType(const QString& type) { return isProtocolTypeName(type) ? QString() : type; }

// The order matters: the empty check guards the dereferences, and zero and negatives must go
// before the limit or they would count as fast. So 0 is testing, -1 timeout, 599 fast and 600
// slow.
DelayLook delayLook(const std::optional<int>& delay) {
    if (!delay) return DelayLook::untested;
    if (*delay == 0) return DelayLook::testing;
    if (*delay < 0) return DelayLook::timeout;
    return *delay < 600 ? DelayLook::fast : DelayLook::slow;
}

QString delayText(const std::optional<int>& delay, const QString& timeoutText) {
    switch (delayLook(delay)) {
        case DelayLook::fast:
        // Reading *delay is valid here, as delayLook gives these two states only to a delay that
        // holds a value.
        case DelayLook::slow: return QString::number(*delay) + QStringLiteral(" ms");
        case DelayLook::timeout: return timeoutText;
        case DelayLook::untested:
        case DelayLook::testing: break;
    }
    return {};
}

QColor delayColor(const std::optional<int>& delay) {
    switch (delayLook(delay)) {
        case DelayLook::fast: return QColor(0xFF4CAF50);
        case DelayLook::slow: return QColor(0xFFC57F0A);
        case DelayLook::timeout: return QColor(0xFFF44336);
        case DelayLook::untested:
        case DelayLook::testing: break;
    }
    return QColor(Qt::transparent);
}

std::optional<QString> choiceForTap(GroupType type, const std::optional<QString>& stored, const QString& proxyName) {
    if (type != GroupType::Selector && !isComputedSelected(type)) return std::nullopt;
    // An empty string inside the optional means unpin, while nullopt means there is nothing to
    // store.
    if (isComputedSelected(type) && stored == proxyName) return QString();
    return proxyName;
}

}  // namespace vantrel
