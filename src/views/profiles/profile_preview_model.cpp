/*
 * Generates and holds the preview text of one profile. setProfileId() has to come first, since
 * load() does nothing without an id; the finished text is then published through textChanged().
 */
#include "views/profiles/profile_preview_model.h"

#include "common/task.h"
#include "models/profile.h"
#include "providers/app_container.h"
#include "views/profiles/profiles_helpers.h"

namespace vantrel {

ProfilePreviewModel::ProfilePreviewModel(QObject* parent) : QObject(parent), m_deps(profilesDeps()) {}

ProfilePreviewModel::~ProfilePreviewModel() = default;

void ProfilePreviewModel::setProfileId(const QString& id) {
    const auto value = parseId(id);
    if (!value || m_id == value) return;
    m_id = value;
    // An id without a stored profile is accepted too, and its number becomes the title.
    const std::optional<Profile> p = m_deps.container ? getProfile(m_deps.container->profiles.get(), *value) : std::nullopt;
    m_title = p ? p->realLabel() : QString::number(*value);
    emit profileChanged();
}

void ProfilePreviewModel::load() { spawn(runLoad(), QStringLiteral("preview profile")); }

QCoro::Task<> ProfilePreviewModel::runLoad() {
    if (!m_id) co_return;
    std::weak_ptr<int> alive = m_alive;
    QString text;
    if (m_deps.preview) {
        auto generating = m_deps.preview(*m_id);
        text = co_await std::move(generating);
    }
    // The model may be destroyed during the wait, so the text stays local until here.
    if (!alive.lock()) co_return;
    m_text = text;
    emit textChanged();
}

}  // namespace vantrel
