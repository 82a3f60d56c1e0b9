/*
 * Ties a list of names to the group editor it shows. A new editor, a new kind or a change signal
 * from the editor leads to the subclass's sync(), which builds the rows and hands them to
 * publish().
 */
#include "views/overwrite/group_editor_names_model.h"

namespace vantrel {

GroupEditorNamesModel::GroupEditorNamesModel(QObject* parent, bool followsGroupName)
    : NameRowsModel<NameRow>(parent), m_followsGroupName(followsGroupName) {}

GroupEditorNamesModel::~GroupEditorNamesModel() {
    // Left connected, a signal could still arrive once the subclass is gone, when sync() has no
    // implementation to call.
    for (const auto& c : m_connections) disconnect(c);
}

void GroupEditorNamesModel::setEditor(ProxyGroupEditor* editor) {
    if (editor == m_editor) return;
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_editor = editor;
    if (editor) {
        const auto resync = [this] { sync(); };
        m_connections.push_back(connect(editor, &ProxyGroupEditor::proxiesChanged, this, resync));
        m_connections.push_back(connect(editor, &ProxyGroupEditor::useChanged, this, resync));
        m_connections.push_back(connect(editor, &ProxyGroupEditor::namesChanged, this, resync));
        if (m_followsGroupName) m_connections.push_back(connect(editor, &ProxyGroupEditor::nameChanged, this, resync));
    }
    emit editorChanged();
    sync();
}

void GroupEditorNamesModel::setKind(const QString& kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    // Marks go before the signal and the sync, so names of the old kind are neither drawn as
    // marked nor picked up by a pending callback.
    clearMarks();
    emit kindChanged();
    sync();
}

void GroupEditorNamesModel::publish(std::vector<NameRow> next) {
    const int before = count();
    setRows(std::move(next));
    if (before != count()) emit countChanged();
}

}  // namespace vantrel
