#pragma once

#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "views/overwrite/name_rows_model.h"
#include "views/overwrite/proxy_group_editor.h"

namespace vantrel {

// One row of a group's members, providers or candidates.
struct NameRow {
    QString name;
    QString subtitle;
    QString section;  // candidates: "targets", "groups", "proxies" or "providers"
    bool invalid = false;
    bool marked = false;
    QString position;
    bool operator==(const NameRow&) const = default;
};

// A list of names that follows the group being edited, for one kind:
// its members ("proxies") or its providers ("use"). Changing the kind drops
// the marks of the kind before.
class GroupEditorNamesModel : public NameRowsModel<NameRow> {
    Q_OBJECT
    Q_PROPERTY(ProxyGroupEditor* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    ~GroupEditorNamesModel() override;

    ProxyGroupEditor* editor() const { return m_editor; }
    void setEditor(ProxyGroupEditor* editor);
    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    int count() const { return int(m_rows.size()); }

signals:
    void editorChanged();
    void kindChanged();
    void countChanged();

protected:
    // `followsGroupName`: the rows depend on the group's own name too.
    GroupEditorNamesModel(QObject* parent, bool followsGroupName);

    virtual void sync() = 0;
    virtual void clearMarks() = 0;
    void publish(std::vector<NameRow> next);
    bool providersKind() const { return m_kind == QLatin1String("use"); }

    QPointer<ProxyGroupEditor> m_editor;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    QString m_kind = QStringLiteral("proxies");
    bool m_followsGroupName = false;
    std::vector<QMetaObject::Connection> m_connections;
};

}  // namespace vantrel
