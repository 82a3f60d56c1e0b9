#pragma once

#include <memory>

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "views/shop/shop_services.h"

namespace vantrel {

// The picture a payment method's icon link gives its tile: the SVG of a data
// link at once; an http(s) SVG or raster picture once it is downloaded
// through the service's client (a raster one cut to rounded corners).
// Empty `bytes` while it loads and when it cannot be had: the tile then
// shows its fallback.
class PayIcon : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(QByteArray bytes READ bytes NOTIFY bytesChanged)
    Q_PROPERTY(bool isSvg READ isSvg NOTIFY bytesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit PayIcon(QObject* parent = nullptr);
    ~PayIcon() override;

    QString link() const { return m_link; }
    void setLink(const QString& link);
    QByteArray bytes() const { return m_bytes; }
    bool isSvg() const { return m_isSvg; }
    bool loading() const { return m_loading; }

signals:
    void linkChanged();
    void bytesChanged();
    void loadingChanged();

private:
    QCoro::Task<> download(QString link, bool svg, int generation);
    void show(QByteArray bytes, bool svg);
    void setLoading(bool on);

    ShopServices m_services;
    QString m_link;
    QByteArray m_bytes;
    bool m_isSvg = false;
    bool m_loading = false;
    int m_generation = 0;  // a newer link drops the answer of an older one
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A raster picture cut to a rounded square of `pixels` (PNG), or empty when
// it does not decode.
QByteArray roundedPicture(const QByteArray& bytes, int pixels, qreal radius);

}  // namespace vantrel
