#pragma once

#include <set>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "views/overwrite/group_editor_names_model.h"

namespace vantrel {

// The members page ("proxies") or the providers page ("use") of the group
// being edited: its rows, removal marks applied together after a quiet
// spell, reordering and the include-all switch.
class GroupNamesModel : public GroupEditorNamesModel {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, InvalidRole, InfoMessageRole, MarkedRole, PositionRole };

    explicit GroupNamesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Marks the name; the marks leave the list together once marking stops.
    Q_INVOKABLE void markRemove(const QString& name);
    // A row's dismiss animation ended: the wait starts again.
    Q_INVOKABLE void removalSettled();
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void toggleIncludeAll();

private:
    void sync() override;
    void clearMarks() override { m_marks.clear(); }
    void scheduleRemove();

    std::set<QString> m_marks;
};

}  // namespace vantrel
