#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include "models/core_protocol.h"
#include "models/patch_clash_config.h"
#include "state/observable.h"

namespace vantrel {

// One geodata file the core reads from the home folder.
struct GeoItem {
    const char* label;     // shown, and the geodata type sent to the core
    const char* key;       // its address's field in the geodata addresses
    const char* fileName;  // in the home folder
};

const std::array<GeoItem, 4>& geoItems();
// The address of `item` among `urls` (`key` names the field).
QString geoUrlOf(const GeoXUrl& urls, const GeoItem& item);
// `urls` with the address of `item` replaced.
GeoXUrl withGeoUrl(GeoXUrl urls, const GeoItem& item, const QString& url);

// The four geodata files: size and age of each, its download address (which
// can be changed and reset), and a sync through the core, each row on its own.
class GeoResourcesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { LabelRole = Qt::UserRole + 1, FileNameRole, UrlRole, DefaultUrlRole, FileDescRole, UpdatingRole };
    using Request = std::function<QCoro::Task<std::optional<QString>>(UpdateGeoDataParams)>;

    explicit GeoResourcesModel(QObject* parent = nullptr);
    ~GeoResourcesModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Asks the core to update the row's file; a failure shows in a dialog.
    Q_INVOKABLE void sync(int row);
    QCoro::Task<bool> syncAsync(int row);
    // Stores `text` as the row's address; an address that is not a URL is
    // refused with a message and gives false. The same address writes nothing.
    Q_INVOKABLE bool applyUrl(int row, const QString& text);
    // Reads the files again.
    Q_INVOKABLE void refreshFiles();

    // Tests: the core request, and "now" for the files' ages.
    void setRequest(Request request) { m_request = std::move(request); }
    void setClock(std::function<QDateTime()> now);

private:
    GeoXUrl urls() const;
    void setUpdating(int row, bool on);
    void refreshFile(int row);

    std::array<bool, 4> m_updating{};
    std::array<QString, 4> m_fileDesc;
    Request m_request;
    std::function<QDateTime()> m_now;
    Subscription m_watch;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
