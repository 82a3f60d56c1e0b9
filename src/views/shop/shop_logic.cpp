/*
 * Turns plans, orders and payment methods into the texts, tags and kinds that the pages show. The
 * functions keep no state between calls and answer odd input with an empty or neutral value, so a
 * caller can use the result without checking the input first. payLeading builds on payIconKind,
 * while payIconLink decides whether an icon is ready, has to be downloaded or falls back.
 */
#include "views/shop/shop_logic.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>

#include <qrencode.h>

#include "l10n/app_localizations.h"

namespace vantrel::shop {

std::optional<QString> planSubtitle(const std::optional<QString>& content) {
    if (!content || content->trimmed().isEmpty()) return std::nullopt;
    QString text = *content;
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blockEnd(QStringLiteral("</(p|div|li)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    // Line-ending tags become newlines before the other tags are removed, or their texts would run
    // together. "<p>10 GB</p><p>Fast<br>Stable</p>" becomes three lines, of which the first two
    // are returned.
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(blockEnd, QStringLiteral("\n"));
    text.remove(tag);
    // Once each, in this order: "&amp;lt;" ends as "<".
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    // Content made only of tags or spaces passes the first test but leaves no line here, so it
    // also counts as none.
    if (lines.isEmpty()) return std::nullopt;
    return lines.mid(0, 2).join(QLatin1Char('\n'));
}

QStringList planTags(const MarlowenPlan& plan) {
    const AppLocalizations& t = AppLocalizations::current();
    QStringList tags{t.mwTrafficNGb(plan.transferEnable)};
    // A missing limit is read as 0, and neither gets a tag.
    if (plan.speedLimit.value_or(0) > 0) tags << t.mwSpeedLimitNMbps(*plan.speedLimit);
    if (!plan.periods.empty()) {
        const MarlowenPlanPeriod& first = plan.periods.front();
        // A period of less than one day is a one-time purchase and has no duration to show.
        tags << (first.days < 1 ? t.mwOneTime() : t.mwDurationWith(first.durationText()));
    }
    return tags;
}

QStringList periodTags(const MarlowenPlan& plan, const MarlowenPlanPeriod& period) {
    const AppLocalizations& t = AppLocalizations::current();
    QStringList tags{t.mwTrafficNGb(plan.transferEnable)};
    if (period.days > 0) tags << t.mwDurationWith(period.durationText());
    if (plan.speedLimit.value_or(0) > 0) tags << t.mwSpeedLimitNMbps(*plan.speedLimit);
    return tags;
}

QString orderTitle(const MarlowenPlan& plan, const MarlowenPlanPeriod& period) {
    return plan.name + QStringLiteral(" · ") + period.label + QStringLiteral("  ") + period.priceText();
}

bool balanceCovers(qint64 balanceCents, qint64 amountCents) { return balanceCents >= amountCents; }

bool isWebLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString payIconKind(const QString& name) {
    const QString lower = name.toLower();
    struct Test {
        const char* word;
        bool lowered;
        const char* kind;
    };
    // Order matters, since the first word found decides: "Apple USDT" is "usdt" because that row
    // stands before "apple". Rows marked true are looked up in the lower-case name, so "TRC20"
    // matches "trc"; the others are looked up in the name as written.
    static const Test tests[] = {
        {"支付宝", false, "alipay"}, {"alipay", true, "alipay"}, {"微信", false, "wechat"},
        {"wechat", true, "wechat"},  {"weixin", true, "wechat"}, {"USDT", false, "usdt"},
        {"加密", false, "usdt"},     {"usdt", true, "usdt"},     {"trc", true, "usdt"},
        {"crypto", true, "usdt"},    {"信用卡", false, "card"},  {"apple", true, "card"},
        {"google", true, "card"},    {"stripe", true, "card"},   {"card", true, "card"},
    };
    for (const Test& test : tests)
        if ((test.lowered ? lower : name).contains(QString::fromUtf8(test.word))) return QString::fromLatin1(test.kind);
    return QString();
}

QString payLeading(const QString& title) {
    // Tested before the method names, so a title with the word for balance gets the wallet even if
    // it also names a method.
    if (title.contains(QStringLiteral("余额"))) return QStringLiteral("wallet");
    const QString kind = payIconKind(title);
    return kind.isEmpty() ? QStringLiteral("credit_card") : kind;
}

PayIconLink payIconLink(const QString& link) {
    using Kind = PayIconLink::Kind;
    if (link.startsWith(QLatin1String("data:image/svg+xml"))) {
        // For "data:image/svg+xml;base64,PHN2Zz4=" the payload is "PHN2Zz4=", which decodes to
        // "<svg>". Without a comma lastIndexOf gives -1 and the whole link is the payload; its
        // colon is not Base64, so decoding fails and the fallback is used.
        const QByteArray payload = link.mid(link.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) return {};
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The conversion to QString does the decoding, so hasError can be asked only after it. The
        // text serves just this test; the original bytes are what is returned.
        const QString text = utf8(decoded.decoded);
        if (utf8.hasError()) return {};
        return {Kind::svg, decoded.decoded};
    }
    if (link.startsWith(QLatin1String("http"))) {
        // The kind is guessed from the link alone, before anything is downloaded, and decides
        // whether the bytes are later kept as SVG or redrawn as a raster picture.
        const bool svg = link.contains(QLatin1String(".svg")) || link.contains(QLatin1String("simpleicons"));
        return {svg ? Kind::svgDownload : Kind::pictureDownload, {}};
    }
    return {};
}

QString orderDateText(qint64 createdAt) {
    // 0 stands for no time; without this test it would show as a date around the start of 1970.
    if (createdAt == 0) return QString();
    return QDateTime::fromSecsSinceEpoch(createdAt).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString orderStatusTone(qint64 status) {
    if (status == 0 || status == 1) return QStringLiteral("amber");
    if (status == 3) return QStringLiteral("green");
    return QStringLiteral("muted");
}

std::vector<std::vector<bool>> qrModules(const QString& content) {
    const QByteArray bytes = content.toUtf8();
    // Version 0 lets the library choose the smallest code that fits, and the last argument keeps
    // upper and lower case apart. The result is null when the text is empty or too long.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return {};
    // The code is square, so its width sizes both directions. The lowest bit of a data byte marks
    // a dark module, and rows follow one another: with width 21, x = 3 and y = 2 is byte 2 * 21 +
    // 3 = 45.
    std::vector<std::vector<bool>> rows(size_t(code->width), std::vector<bool>(size_t(code->width)));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) rows[size_t(y)][size_t(x)] = code->data[y * code->width + x] & 1;
    // The library allocated the code, so it is given back here, once the modules are copied.
    QRcode_free(code);
    return rows;
}

}  // namespace vantrel::shop
