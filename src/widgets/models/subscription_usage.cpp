/*
 * Turns raw traffic numbers into the share and text a view shows, with a wrapper that recomputes
 * them after each changed input and signals only real differences.
 */
#include "widgets/models/subscription_usage.h"

#include <algorithm>

#include <QDateTime>

#include "common/date_ext.h"
#include "common/num_ext.h"

namespace vantrel {

SubscriptionUsageView subscriptionUsageView(const SubscriptionInfo& info, const QString& noExpiry) {
    if (info.total <= 0) return {};
    // Each counter is widened before adding, so two huge values can't overflow the 64-bit integer.
    const double used = double(info.upload) + double(info.download);
    // The expiry is in seconds, hence the factor for milliseconds; 0 means it does not end.
    const QString expiry =
        info.expire == 0 ? noExpiry : dateShow(QDateTime::fromMSecsSinceEpoch(info.expire * 1000));
    // With 30 up, 90 down and a total of 100, 1.2 is clamped to 1.0 while the text still tells the
    // real 120.
    return {true, std::clamp(used / double(info.total), 0.0, 1.0),
            traffic(used).show() + QStringLiteral(" / ") + traffic(double(info.total)).show() +
                QStringLiteral(" · ") + expiry};
}

void SubscriptionUsage::setNoExpiryText(const QString& text) {
    if (text == m_noExpiry) return;
    m_noExpiry = text;
    emit inputChanged();
    refresh();
}

void SubscriptionUsage::set(qint64& field, double value) {
    const qint64 v = qint64(value);
    if (v == field) return;
    field = v;
    emit inputChanged();
    refresh();
}

void SubscriptionUsage::refresh() {
    const SubscriptionUsageView view = subscriptionUsageView(m_info, m_noExpiry);
    if (view == m_view) return;
    m_view = view;
    emit viewChanged();
}

}  // namespace vantrel
