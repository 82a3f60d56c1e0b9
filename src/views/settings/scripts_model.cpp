/*
 * Backs the scripts page: a list model over the stored scripts, plus the name check and save the
 * editor uses. The model copies rows from Scripts in sync(), which runs at construction and again
 * on each change Scripts reports, so the write methods leave the row list to that path. Ids travel
 * as decimal strings and are parsed back before lookup. Without the app's container the list is
 * empty, and saving or removing does nothing.
 */
#include "views/settings/scripts_model.h"

#include <QFile>

#include "common/log.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"
#include "providers/global_state.h"

namespace vantrel {

namespace scriptspage {

namespace {
const QString kName = QStringLiteral("Name");
}  // namespace

QString scriptTemplate() { return QStringLiteral("const main = (config) => {\n  return config;\n}"); }

QString labelError(const Scripts& scripts, const QString& label, const std::optional<QString>& labelBefore) {
    const auto& l = AppLocalizations::current();
    if (label.isEmpty()) return l.emptyTip(kName);
    // A new script has no labelBefore, and an empty optional differs from any label, so its name
    // is always looked up. Keeping "A" on the script already called "A" skips the lookup, which
    // would otherwise find the script itself.
    if (label != labelBefore && scripts.isExits(label)) return l.existsTip(kName);
    return QString();
}

SaveResult save(Scripts& scripts, const std::optional<Script>& before, const QString& label, const QString& text,
                QString* message) {
    // An empty label returns before labelError, so the page can ask for a name instead of showing
    // a refusal.
    if (label.isEmpty()) return SaveResult::needsName;
    const std::optional<QString> labelBefore = before ? std::optional(before->label) : std::nullopt;
    const QString error = labelError(scripts, label, labelBefore);
    if (!error.isEmpty()) {
        if (message) *message = error;
        return SaveResult::refused;
    }
    // Editing starts from a copy of the stored script, which keeps its id and other fields; only
    // the label is replaced.
    Script script = before ? *before : Script::create(label);
    script.label = label;
    // The argument is evaluated first, so if script.save throws, put is never reached and the
    // stored row stays as it was.
    scripts.put(script.save(text));
    return SaveResult::saved;
}

}  // namespace scriptspage

namespace {
Scripts* scriptsOf() {
    return globalState().hasContainer() ? &globalState().container().overwrite.scriptsProvider() : nullptr;
}
std::optional<qint64> parseScriptId(const QString& id) {
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
}  // namespace

ScriptsPageModel::ScriptsPageModel(QObject* parent) : IdRowsModel<Script>(parent) {
    if (Scripts* scripts = scriptsOf()) m_watch = scripts->listen([this](const auto&, const auto&) { sync(); });
    sync();
}

void ScriptsPageModel::sync() {
    const int before = count();
    Scripts* scripts = scriptsOf();
    syncItems(scripts ? scripts->get() : std::vector<Script>{});
    // Runs after syncItems because scriptOf searches m_items: a selection whose script has just
    // gone is dropped here.
    if (m_selected && !scriptOf(QString::number(*m_selected))) setSelected(std::nullopt);
    if (before != count()) emit countChanged();
}

std::optional<Script> ScriptsPageModel::scriptOf(const QString& id) const {
    return getScript(m_items, parseScriptId(id));
}

QVariant ScriptsPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Script& s = m_items[std::size_t(index.row())];
    switch (role) {
        case IdRole: return QString::number(s.id);
        case LabelRole: return s.label;
        case SelectedRole: return m_selected == s.id;
        default: return {};
    }
}

QHash<int, QByteArray> ScriptsPageModel::roleNames() const {
    return {{IdRole, "scriptId"}, {LabelRole, "label"}, {SelectedRole, "selected"}};
}

void ScriptsPageModel::setSelected(std::optional<qint64> id) {
    if (id == m_selected) return;
    // m_selected changes before the signals, so a view calling data() from dataChanged reads the
    // new state. Moving from 5 to 8 refreshes the rows with ids 5 and 8; an empty optional matches
    // no row.
    const std::optional<qint64> before = std::exchange(m_selected, id);
    for (int row = 0; row < count(); ++row) {
        const qint64 rowId = m_items[std::size_t(row)].id;
        if (rowId == before || rowId == m_selected) emit dataChanged(index(row), index(row), {SelectedRole});
    }
    emit selectionChanged();
}

void ScriptsPageModel::toggle(const QString& id) {
    const auto value = parseScriptId(id);
    if (!value) return;
    setSelected(m_selected == value ? std::nullopt : value);
}

bool ScriptsPageModel::back() {
    if (!m_selected) return false;
    setSelected(std::nullopt);
    return true;
}

QString ScriptsPageModel::labelOf(const QString& id) const {
    const auto script = scriptOf(id);
    return script ? script->label : QString();
}

QString ScriptsPageModel::editorText(const QString& id) const {
    const auto script = scriptOf(id);
    if (!script) return scriptspage::scriptTemplate();
    try {
        // An absent content, like an unknown id or a failed read, opens the editor with the
        // template.
        return script->content().value_or(scriptspage::scriptTemplate());
    } catch (const std::exception& e) {
        appLog(QStringLiteral("script read ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
        return scriptspage::scriptTemplate();
    }
}

QString ScriptsPageModel::labelError(const QString& id, const QString& label) const {
    Scripts* scripts = scriptsOf();
    if (!scripts) return QString();
    const auto script = scriptOf(id);
    return scriptspage::labelError(*scripts, label, script ? std::optional(script->label) : std::nullopt);
}

QString ScriptsPageModel::save(const QString& id, const QString& label, const QString& text) {
    Scripts* scripts = scriptsOf();
    if (!scripts) return QString();
    QString message;
    try {
        switch (scriptspage::save(*scripts, scriptOf(id), label, text, &message)) {
            case scriptspage::SaveResult::saved: return QStringLiteral("saved");
            case scriptspage::SaveResult::needsName: return QStringLiteral("needsName");
            case scriptspage::SaveResult::refused: return message;
        }
    } catch (const std::exception& e) {
        // The file could not be written: no row either.
        appLog(QStringLiteral("script save ===> ") + QString::fromUtf8(e.what()), LogLevel::warning);
        return QString::fromUtf8(e.what());
    }
    return message;
}

void ScriptsPageModel::remove(const QString& id) {
    Scripts* scripts = scriptsOf();
    const auto script = scriptOf(id);
    if (!scripts || !script) return;
    scripts->del(script->id);
    // Deleting may already have cleared the selection through sync(); this is then a no-op. script
    // is a copy, so its path is still usable after the row is gone.
    if (m_selected == script->id) setSelected(std::nullopt);
    QFile::remove(script->path());
}

}  // namespace vantrel
