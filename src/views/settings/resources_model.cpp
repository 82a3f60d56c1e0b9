/*
 * Lists geodata files as rows that join a fixed table, an address read live from the settings
 * store, and cached state for the file description and a running sync. The cached values signal a
 * change only when they differ, while a settings listener signals for the addresses. A sync runs
 * from syncAsync through safeRun to the core request and then reads the file again. The row number
 * indexes the table and both cached arrays, so their sizes must match.
 */
#include "views/settings/resources_model.h"

#include <QDir>
#include <QFileInfo>

#include "common/app_path.h"
#include "errors/errors.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "core/core_controller.h"
#include "models/list_view_records.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace {

AppContainer* resourcesContainer() { return globalState().containerIfAttached(); }

// Returning a pointer to member lets the reading and the replacing helper share one mapping from
// key to field.
QString GeoXUrl::* fieldOf(const GeoItem& item) {
    const QLatin1String key(item.key);
    if (key == QLatin1String("geoip")) return &GeoXUrl::geoip;
    if (key == QLatin1String("geosite")) return &GeoXUrl::geosite;
    if (key == QLatin1String("mmdb")) return &GeoXUrl::mmdb;
    // Serves the asn key, and also any key not matched above.
    return &GeoXUrl::asn;
}

// The sync's work: an answer that is not empty is the core's error, and no
// answer at all is a time-out, never a success.
QCoro::Task<> updateGeoFile(GeoResourcesModel::Request request, UpdateGeoDataParams params) {
    // Copied now because params is moved into the request, and the time-out message still needs
    // the name.
    const QString name = params.geoName;
    // The request is a by-value parameter, so it stays in this coroutine's frame until the answer
    // arrives. That matters when the callable is itself a coroutine that uses its captures.
    auto requesting = request(std::move(params));
    const std::optional<QString> answer = co_await std::move(requesting);
    if (!answer) throw AppError(QStringLiteral("updateGeoData %1: timed out, the core did not answer").arg(name));
    if (!answer->isEmpty()) throw AppError(*answer);
}

}  // namespace

const std::array<GeoItem, 4>& geoItems() {
    static const std::array<GeoItem, 4> items{{
        {"GEOIP", "geoip", "GEOIP.dat"},
        {"GEOSITE", "geosite", "GEOSITE.dat"},
        {"MMDB", "mmdb", "GEOIP.metadb"},
        {"ASN", "asn", "ASN.mmdb"},
    }};
    return items;
}

QString geoUrlOf(const GeoXUrl& urls, const GeoItem& item) { return urls.*fieldOf(item); }

GeoXUrl withGeoUrl(GeoXUrl urls, const GeoItem& item, const QString& url) {
    // The parameter is already a copy, so the caller's addresses stay as they were.
    urls.*fieldOf(item) = url;
    return urls;
}

GeoResourcesModel::GeoResourcesModel(QObject* parent)
    : QAbstractListModel(parent), m_request([](UpdateGeoDataParams params) {
          // The controller is looked up at each request, not when the model is built.
          return coreController().updateGeoData(std::move(params));
      }) {
    if (AppContainer* c = resourcesContainer())
        m_watch = c->settings.patchClashConfigProvider.listen([this](const PatchClashConfig& before, const PatchClashConfig& after) {
            // The listener hears of every change to this config, so edits that leave the addresses
            // alone stop here.
            if (before.geoXUrl == after.geoXUrl) return;
            for (int row = 0; row < rowCount(); ++row) {
                const GeoItem& item = geoItems()[std::size_t(row)];
                if (geoUrlOf(before.geoXUrl, item) != geoUrlOf(after.geoXUrl, item))
                    emit dataChanged(index(row), index(row), {UrlRole});
            }
        });
    for (int row = 0; row < rowCount(); ++row) refreshFile(row);
}

GeoResourcesModel::~GeoResourcesModel() = default;

int GeoResourcesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(geoItems().size()); }

QHash<int, QByteArray> GeoResourcesModel::roleNames() const {
    return {{LabelRole, "label"},           {FileNameRole, "fileName"}, {UrlRole, "url"},
            {DefaultUrlRole, "defaultUrl"}, {FileDescRole, "fileDesc"}, {UpdatingRole, "updating"}};
}

GeoXUrl GeoResourcesModel::urls() const {
    AppContainer* c = resourcesContainer();
    return c ? c->settings.patchClashConfigProvider().geoXUrl : GeoXUrl{};
}

QVariant GeoResourcesModel::data(const QModelIndex& index, int role) const {
    // Also checks the row against rowCount, which keeps the array accesses below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const std::size_t row = std::size_t(index.row());
    const GeoItem& item = geoItems()[row];
    switch (role) {
        case LabelRole: return QString::fromLatin1(item.label);
        case FileNameRole: return QString::fromLatin1(item.fileName);
        case UrlRole: return geoUrlOf(urls(), item);
        // A default-constructed GeoXUrl carries the default addresses, whatever is stored.
        case DefaultUrlRole: return geoUrlOf(GeoXUrl{}, item);
        case FileDescRole: return m_fileDesc[row];
        case UpdatingRole: return m_updating[row];
        default: return {};
    }
}

void GeoResourcesModel::setClock(std::function<QDateTime()> now) {
    m_now = std::move(now);
    // The descriptions depend on the current time, so a new clock means working them out again.
    refreshFiles();
}

void GeoResourcesModel::refreshFiles() {
    for (int row = 0; row < rowCount(); ++row) refreshFile(row);
}

void GeoResourcesModel::refreshFile(int row) {
    const QFileInfo file(QDir(appPath().homeDirPath()).filePath(QString::fromLatin1(geoItems()[std::size_t(row)].fileName)));
    QString desc;
    // A missing or unreadable file leaves its line empty.
    if (file.isFile() && file.isReadable()) {
        const FileInfo info{file.size(), file.lastModified()};
        desc = info.getDesc(m_now ? m_now() : QDateTime::currentDateTime());
    }
    if (desc == m_fileDesc[std::size_t(row)]) return;
    // Stored before the signal, since views read the role again in response to it.
    m_fileDesc[std::size_t(row)] = desc;
    emit dataChanged(index(row), index(row), {FileDescRole});
}

void GeoResourcesModel::setUpdating(int row, bool on) {
    if (m_updating[std::size_t(row)] == on) return;
    m_updating[std::size_t(row)] = on;
    emit dataChanged(index(row), index(row), {UpdatingRole});
}

void GeoResourcesModel::sync(int row) { spawn(syncAsync(row), QStringLiteral("sync geodata")); }

QCoro::Task<bool> GeoResourcesModel::syncAsync(int row) {
    // A second sync of a row still updating gives false at once; other rows can sync at the same
    // time.
    if (row < 0 || row >= rowCount() || m_updating[std::size_t(row)]) co_return false;
    const GeoItem& item = geoItems()[std::size_t(row)];
    const UpdateGeoDataParams params{QString::fromLatin1(item.label), QString::fromLatin1(item.fileName)};
    // Copied so that the work below does not reach through this, and a later setRequest leaves a
    // running sync alone.
    const Request request = m_request;
    // The model owns the only strong reference, so this expires when the model is destroyed. Code
    // that may run after the wait has to test it before touching any member.
    const std::weak_ptr<int> alive = m_alive;
    setUpdating(row, true);
    SafeRunOptions options;
    options.silence = false;
    // The flag is cleared whatever the outcome, before the failure shows.
    options.onEnd = [this, alive, row] {
        if (!alive.expired()) setUpdating(row, false);
    };
    auto running = globalState().safeRun<void>([request, params] { return updateGeoFile(request, params); }, options);
    const bool done = co_await std::move(running);
    // Without the model there is no row left to refresh, but the caller still gets the outcome.
    if (alive.expired()) co_return done;
    // Runs after a failed sync too, so the line shows what is on disk either way.
    refreshFile(row);
    co_return done;
}

bool GeoResourcesModel::applyUrl(int row, const QString& text) {
    if (row < 0 || row >= rowCount()) return false;
    const GeoItem& item = geoItems()[std::size_t(row)];
    // Tested before the URL check, so a stored address is accepted unchanged even if it would not
    // pass as a URL.
    if (text == geoUrlOf(urls(), item)) return true;
    if (!isUrl(text)) {
        MessageOptions options;
        options.title = QString::fromLatin1(item.label);
        options.cancelable = false;
        spawn(globalState().showMessage(QStringLiteral("Invalid url"), options), QStringLiteral("invalid url"));
        return false;
    }
    if (AppContainer* c = resourcesContainer())
        c->settings.patchClashConfigProvider.update([&](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            // Built from the config passed to the update, not from an earlier read, so the other
            // addresses keep their values as of this write.
            next.geoXUrl = withGeoUrl(config.geoXUrl, item, text);
            return next;
        });
    return true;
}

}  // namespace vantrel
