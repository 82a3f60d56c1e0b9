#include "views/overwrite/icon_edit_model.h"

#include <QUrl>

#include "common/debounce.h"
#include "common/log.h"
#include "common/task.h"
#include "providers/app_container.h"
#include "views/overwrite/custom_timings.h"

namespace vantrel {

IconEditModel::IconEditModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

IconEditModel::~IconEditModel() = default;

void IconEditModel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    emit textChanged();
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        Tag("_IconEditDialogState_search"),
        [this, alive] {
            if (alive.lock()) spawn(search(), QStringLiteral("icon records"));
        },
        customTimings().iconSearchDebounce);
}

bool IconEditModel::previewable() const {
    const QUrl url(m_text);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !url.host().isEmpty();
}

void IconEditModel::start(const QString& text) {
    m_text = text;
    emit textChanged();
    spawn(search(), QStringLiteral("icon records"));
}

QCoro::Task<> IconEditModel::search() {
    setRecords({});
    if (!m_deps.container) co_return;
    std::weak_ptr<int> alive = m_alive;
    QStringList urls;
    try {
        auto querying = m_deps.container->database.iconRecordsDao().query(m_text);
        const std::vector<db::IconRecord> records = co_await std::move(querying);
        for (const db::IconRecord& r : records) urls << r.url;
    } catch (const std::exception& e) {
        appLog(QStringLiteral("icon records ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    if (alive.lock()) setRecords(urls);
}

void IconEditModel::setRecords(QStringList records) {
    if (records == m_records) return;
    m_records = std::move(records);
    emit recordsChanged();
}

}  // namespace vantrel
