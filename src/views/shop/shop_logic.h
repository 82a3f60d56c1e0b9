#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include "marlowen/plan.h"
#include "marlowen/records.h"

// What the shop, the payment and the orders pages show, without a window.
namespace vantrel::shop {

// The first two lines of a plan's HTML content as plain text, or none.
std::optional<QString> planSubtitle(const std::optional<QString>& content);

// The chips of a plan card: data, speed (above 0 only), the first period's duration.
QStringList planTags(const MarlowenPlan& plan);
// The chips of a period card: data, duration (not for one-time), speed.
QStringList periodTags(const MarlowenPlan& plan, const MarlowenPlanPeriod& period);
// "Name · Label  ¥8": the title of an order made in the shop.
QString orderTitle(const MarlowenPlan& plan, const MarlowenPlanPeriod& period);

bool balanceCovers(qint64 balanceCents, qint64 amountCents);

// Only these links leave the app for the browser.
bool isWebLink(const QUrl& url);

// The built-in picture of a payment method ("alipay", "wechat", "usdt",
// "card"), or "" when its name names none.
QString payIconKind(const QString& name);
// What leads a payment tile: "wallet", a built-in picture, or "credit_card".
QString payLeading(const QString& title);

// What a payment method's icon link gives its tile: nothing to draw (the
// tile shows its fallback), SVG text, or a picture to download first.
struct PayIconLink {
    enum class Kind { fallback, svg, svgDownload, pictureDownload };
    Kind kind = Kind::fallback;
    QByteArray svg;  // the SVG text of a data link
    bool operator==(const PayIconLink&) const = default;
};
PayIconLink payIconLink(const QString& link);

// "yyyy-MM-dd HH:mm" in local time; "" for 0.
QString orderDateText(qint64 createdAt);
// "amber", "green" or "muted".
QString orderStatusTone(qint64 status);

// The dark modules of `content` as a QR code, row by row; empty when it cannot be encoded.
std::vector<std::vector<bool>> qrModules(const QString& content);

}  // namespace vantrel::shop
