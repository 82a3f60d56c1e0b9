#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "models/rule.h"
#include "views/overwrite/id_rows_model.h"
#include "views/overwrite/rule_logic.h"

namespace vantrel {

class RuleList;

// The rows of a rule list with a selection over them: the roles every rule
// list shows, selecting, deleting the selection after a question, and
// reordering by a drop. Subclasses name the list and how a rule is judged.
class RuleRowsModel : public IdRowsModel<Rule> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TypeNameRole,
        ContentRole,
        TargetRole,
        HasTargetRole,
        InvalidRole,
        ToneRole,
        InfoMessageRole,
        SelectedRole,
        PositionRole,
    };

    explicit RuleRowsModel(QObject* parent = nullptr);
    ~RuleRowsModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    bool loading() const { return m_loading; }
    int selectionCount() const { return int(m_selection.size()); }
    const std::set<qint64>& selection() const { return m_selection; }
    const std::vector<Rule>& rules() const { return m_items; }

    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // The back action: true when it only cleared the selection.
    Q_INVOKABLE bool back();
    // Asks, then deletes the selected rules and clears the selection.
    Q_INVOKABLE void deleteSelected();
    QCoro::Task<> runDeleteSelected();
    // A drop: from the row's index to the drop position (counted before the row was taken out).
    Q_INVOKABLE void move(int from, int to);

signals:
    void countChanged();
    void loadingChanged();
    void selectionChanged();

protected:
    qint64 idOf(const Rule& r) const override { return r.id; }
    QList<int> positionRoles() const override { return {PositionRole}; }

    // The list shown, or none.
    virtual RuleList* list() const = 0;
    virtual RuleStatus status(const Rule& rule) const = 0;
    virtual QString typeName(const Rule& rule) const = 0;
    // Names the list in log lines.
    virtual QString what() const = 0;

    // Shows the list as it now stands; rules that are gone leave the selection.
    void syncFromList();
    void setSelection(std::set<qint64> next);

    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    bool m_loading = true;
    std::set<qint64> m_selection;
};

}  // namespace vantrel
