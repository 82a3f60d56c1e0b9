/*
 * Turns a payment method's icon link into bytes that a tile can draw. setLink sorts the link and
 * either shows a result at once or starts the download coroutine; both paths end in show and
 * setLoading, which signal only real changes. A generation number, raised by each new link, and a
 * shared alive flag tell a download that resumes late whether its answer is still wanted.
 */
#include "views/shop/pay_icon.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "common/log.h"
#include "common/task.h"
#include "marlowen/marlowen_api.h"
#include "views/shop/shop_logic.h"

namespace vantrel {

// Drawn at 28 px with corners of 6, at twice the size for sharp screens.
constexpr int kPayIconPixels = 56;
constexpr qreal kPayIconRadius = 12;

PayIcon::PayIcon(QObject* parent) : QObject(parent), m_services(shopServices()) {}

PayIcon::~PayIcon() { *m_alive = false; }

void PayIcon::setLink(const QString& link) {
    if (link == m_link) return;
    m_link = link;
    // A download for the first link carries 1; a second link makes the member 2, so the first
    // answer no longer matches and is dropped.
    const int generation = ++m_generation;
    emit linkChanged();
    const shop::PayIconLink target = shop::payIconLink(link);
    using Kind = shop::PayIconLink::Kind;
    switch (target.kind) {
    case Kind::fallback: show({}, false); setLoading(false); break;
    case Kind::svg: show(target.svg, true); setLoading(false); break;
    case Kind::svgDownload:
    case Kind::pictureDownload:
        show({}, false);
        setLoading(true);
        spawn(download(link, target.kind == Kind::svgDownload, generation), QStringLiteral("payment icon"));
        break;
    }
}

QCoro::Task<> PayIcon::download(QString link, bool svg, int generation) {
    // The coroutine's own share of the flag outlives the object, so it can be read after the await
    // even when `this` is gone.
    const auto alive = m_alive;
    MarlowenApi* api = m_services.api ? m_services.api() : nullptr;
    QByteArray bytes;
    if (api) {
        try {
            auto downloading = api->downloadPicture(link);
            bytes = co_await std::move(downloading);
        } catch (const AppError& e) {
            // After a failed download `bytes` stays empty and runs on through the steps below,
            // which leaves the tile its fallback and ends the loading state.
            appLog(QStringLiteral("payment icon: ") + e.message(), LogLevel::warning);
        }
    }
    // The flag is tested first because m_generation may be read only while the object exists.
    if (!*alive || generation != m_generation) co_return;
    if (!svg) bytes = roundedPicture(bytes, kPayIconPixels, kPayIconRadius);
    show(bytes, svg);
    setLoading(false);
}

void PayIcon::show(QByteArray bytes, bool svg) {
    if (bytes == m_bytes && svg == m_isSvg) return;
    m_bytes = std::move(bytes);
    m_isSvg = svg;
    emit bytesChanged();
}

void PayIcon::setLoading(bool on) {
    if (on == m_loading) return;
    m_loading = on;
    emit loadingChanged();
}

QByteArray roundedPicture(const QByteArray& bytes, int pixels, qreal radius) {
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) return {};
    // Filled to the square, the middle kept.
    const QImage scaled = picture.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(0, 0, pixels, pixels), radius, radius);
    painter.setClipPath(corners);
    // A 200 by 100 picture is scaled to 112 by 56, so x is (56 - 112) / 2 = -28 and 28 pixels fall
    // off each side.
    painter.drawImage(QPointF((pixels - scaled.width()) / 2.0, (pixels - scaled.height()) / 2.0), scaled);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    out.save(&buffer, "PNG");
    return png;
}

}  // namespace vantrel
