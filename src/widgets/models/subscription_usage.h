#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/subscription_info.h"

namespace vantrel {

// What a subscription's usage view shows: the share used (0..1, full when
// over the quota) and "used / total · expiry", the expiry being the local
// date or `noExpiry` when the subscription does not end.
struct SubscriptionUsageView {
    bool shown = false;
    double progress = 0;
    QString text;
    bool operator==(const SubscriptionUsageView&) const = default;
};
SubscriptionUsageView subscriptionUsageView(const SubscriptionInfo& info, const QString& noExpiry);

// `SubscriptionUsageView` for QML: set the four numbers, read the rest.
class SubscriptionUsage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double upload READ upload WRITE setUpload NOTIFY inputChanged)
    Q_PROPERTY(double download READ download WRITE setDownload NOTIFY inputChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY inputChanged)
    Q_PROPERTY(double expire READ expire WRITE setExpire NOTIFY inputChanged)
    Q_PROPERTY(QString noExpiryText READ noExpiryText WRITE setNoExpiryText NOTIFY inputChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY viewChanged)
    Q_PROPERTY(double progress READ progress NOTIFY viewChanged)
    Q_PROPERTY(QString text READ text NOTIFY viewChanged)

public:
    using QObject::QObject;

    double upload() const { return double(m_info.upload); }
    void setUpload(double v) { set(m_info.upload, v); }
    double download() const { return double(m_info.download); }
    void setDownload(double v) { set(m_info.download, v); }
    double total() const { return double(m_info.total); }
    void setTotal(double v) { set(m_info.total, v); }
    double expire() const { return double(m_info.expire); }
    void setExpire(double v) { set(m_info.expire, v); }
    QString noExpiryText() const { return m_noExpiry; }
    void setNoExpiryText(const QString& text);

    bool shown() const { return m_view.shown; }
    double progress() const { return m_view.progress; }
    QString text() const { return m_view.text; }

signals:
    void inputChanged();
    void viewChanged();

private:
    void set(qint64& field, double value);
    void refresh();

    SubscriptionInfo m_info;
    QString m_noExpiry;
    SubscriptionUsageView m_view;
};

}  // namespace vantrel
