#pragma once

#include <map>
#include <vector>

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "views/overwrite/group_editor_names_model.h"

namespace vantrel {

// The add page of the members ("proxies") or providers ("use"): what the
// profile offers that the group does not hold yet. Marks of one section are
// appended together, in the order marked, once marking stops.
class GroupCandidatesModel : public GroupEditorNamesModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool noData READ noData NOTIFY noDataChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, SectionRole, MarkedRole, PositionRole };

    explicit GroupCandidatesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool noData() const { return m_noData; }

    Q_INVOKABLE void markAdd(const QString& name, const QString& section);

signals:
    void noDataChanged();

private:
    void sync() override;
    void clearMarks() override { m_marks.clear(); }

    std::map<QString, std::vector<QString>> m_marks;  // per section, in the order marked
    bool m_noData = true;
};

}  // namespace vantrel
