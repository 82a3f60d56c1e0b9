/*
 * Presents one profile's overwrite mode and script choice to QML and writes changes back to the
 * profile store. Data flows in a circle: setType() and chooseScript() only update the store, whose
 * listener runs sync(), which refreshes m_profile and emits what changed. setProfileId() picks the
 * profile and makes the first read. On destruction the current profile is applied again if an id
 * was set.
 */
#include "views/overwrite/overwrite_page_model.h"

#include "enum/enum_traits.h"
#include "providers/app_container.h"
#include "views/overwrite/row_text.h"
#include "views/overwrite/rule_logic.h"

namespace vantrel {

OverwritePageModel::OverwritePageModel(QObject* parent) : QObject(parent), m_deps(overwriteDeps()) {
    if (m_deps.container) {
        AppContainer& c = *m_deps.container;
        // The listeners ignore their arguments and let sync() read everything again; the
        // constructor reads nothing, as there is no id yet.
        m_subscriptions += c.profiles.listen([this](const auto&, const auto&) { sync(); });
        m_subscriptions += c.overwrite.scriptsProvider().listen([this](const auto&, const auto&) { sync(); });
    }
}

OverwritePageModel::~OverwritePageModel() {
    // Leaving the page hands the current profile over again; the core is
    // reconfigured only when its configuration changed.
    if (m_id && m_deps.autoApply) m_deps.autoApply();
}

void OverwritePageModel::setProfileId(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (value == m_id) return;
    m_id = value;
    emit profileIdChanged();
    sync();
}

// A missing profile counts as standard mode without a script, so when a standard profile without a
// script appears, only existsChanged is emitted.
void OverwritePageModel::sync() {
    std::optional<Profile> next;
    if (m_id && m_deps.container) next = getProfile(m_deps.container->profiles.get(), *m_id);
    const std::optional<Profile> before = m_profile;
    // Replaced before the signals, so that handlers reading the properties get the new values.
    m_profile = next;
    if (before.has_value() != next.has_value()) emit existsChanged();
    const auto typeOf = [](const std::optional<Profile>& p) { return p ? p->overwriteType : OverwriteType::standard; };
    const auto scriptOf = [](const std::optional<Profile>& p) { return p ? p->scriptId : std::nullopt; };
    if (typeOf(before) != typeOf(next)) emit overwriteTypeChanged();
    if (scriptOf(before) != scriptOf(next)) emit scriptIdChanged();
    const std::vector<Script> scripts =
        m_deps.container ? m_deps.container->overwrite.scriptsProvider().get() : std::vector<Script>{};
    m_scripts.sync(scripts, scriptOf(next));
}

QString OverwritePageModel::overwriteType() const {
    return enumText(m_profile ? m_profile->overwriteType : OverwriteType::standard);
}

QString OverwritePageModel::typeDesc() const {
    return overwriteTypeDesc(m_profile ? m_profile->overwriteType : OverwriteType::standard);
}

QString OverwritePageModel::scriptId() const {
    return m_profile && m_profile->scriptId ? QString::number(*m_profile->scriptId) : QString();
}

void OverwritePageModel::setType(const QString& type) {
    const std::optional<OverwriteType> value = enumFromTextOpt<OverwriteType>(type);
    if (!value || !m_id || !m_deps.container) return;
    const OverwriteType chosen = *value;
    // The change is made on the profile handed in, not on m_profile, so its other fields are kept
    // as they are there.
    m_deps.container->profiles.updateProfile(*m_id, [chosen](const Profile& p) {
        Profile next = p;
        next.overwriteType = chosen;
        return next;
    });
}

void OverwritePageModel::chooseScript(const QString& id) {
    const std::optional<qint64> value = parseRowId(id);
    if (!value || !m_id || !m_deps.container) return;
    const qint64 tapped = *value;
    m_deps.container->profiles.updateProfile(*m_id, [tapped](const Profile& p) {
        Profile next = p;
        // With script 7 stored, tapping 7 clears the choice and tapping 9 stores 9.
        next.scriptId = p.scriptId == tapped ? std::nullopt : std::optional<qint64>(tapped);
        return next;
    });
}

}  // namespace vantrel
