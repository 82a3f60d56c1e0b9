/*
 * Turns the icon field's text into two results: the recorded URLs that match it and a local image
 * file to preview. start() looks both up at once, while setText() waits for the debounce; both
 * paths meet in follow(), which spawns the record query and renews the image watch. Work that
 * finishes later first checks a weak reference to m_alive, or a QPointer, before it touches the
 * model.
 */
#include "views/overwrite/icon_edit_model.h"

#include <QPointer>

#include "common/debounce.h"
#include "common/file_cache.h"
#include "common/log.h"
#include "common/string_ext.h"
#include "common/task.h"
#include "providers/app_container.h"
#include "views/overwrite/custom_timings.h"
#include "widgets/models/icon_images.h"

namespace vantrel {

IconEditModel::IconEditModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {}

IconEditModel::~IconEditModel() = default;

void IconEditModel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    emit textChanged();
    // The debounced call can come due after the model is destroyed; the weak reference has expired
    // by then, so `this` is not used.
    std::weak_ptr<int> alive = m_alive;
    debouncer().call(
        Tag("_IconEditDialogState_search"),
        [this, alive] {
            if (alive.lock()) follow();
        },
        customTimings().iconSearchDebounce);
}

bool IconEditModel::previewSvg() const { return isSvg(m_text); }

void IconEditModel::start(const QString& text) {
    m_text = text;
    emit textChanged();
    follow();
}

void IconEditModel::follow() {
    spawn(search(), QStringLiteral("icon records"));
    preview();
}

// Through the app's icon store: its cache first, then a download when there
// is none or it is stale. A failed download leaves the preview hidden; the
// preview alone records nothing.
void IconEditModel::preview() {
    // The old watch and its file go first, so text that is no URL does not keep showing the image
    // of the text before it.
    m_previewWatch.reset();
    setPreviewFile(QString());
    if (!isUrl(m_text)) return;
    IconImages* images = iconImages();
    if (!images) return;
    const QPointer<IconEditModel> self(this);
    m_previewWatch = images->watch(
        m_text,
        [self](const CachedFile& file) {
            if (self) self->setPreviewFile(file.path);
        },
        false);
}

void IconEditModel::setPreviewFile(const QString& file) {
    if (file.isEmpty() && m_previewFile.isEmpty()) return;
    m_previewFile = file;
    emit previewFileChanged();
}

QCoro::Task<> IconEditModel::search() {
    // Emptied before the wait, so matches of the previous text do not stand beside the new one
    // while the query runs.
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
    // A failed query arrives here with no URLs, so the list just stays empty.
    if (alive.lock()) setRecords(urls);
}

void IconEditModel::setRecords(QStringList records) {
    if (records == m_records) return;
    m_records = std::move(records);
    emit recordsChanged();
}

}  // namespace vantrel
