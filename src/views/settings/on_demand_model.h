#pragma once

#include <optional>

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

namespace ondemand {

inline constexpr int kMaxNameLength = 32;

// The dialog's message for `text`, or "" when it may be submitted.
QString validate(const QStringList& names, const QString& text, const std::optional<QString>& oldName);
// The list after an add (no old name) or an edit: distinct names in their
// first-seen order, the old name gone, the new one last. None when nothing
// changes (the old name submitted unchanged).
std::optional<QStringList> submitted(const QStringList& names, const QString& text, const std::optional<QString>& oldName);
// A reorderable list's drop: the new index counts the gap before the row
// dropped on, so a move down lands one lower.
QStringList reordered(const QStringList& names, int oldIndex, int newIndex);

}  // namespace ondemand

// The excluded Wi-Fi names, with the page's own selection. Rows follow the
// stored list row by row.
class OnDemandModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    // The system refuses this app the Wi-Fi name (location permission), so
    // no listed name can match until the user allows it.
    Q_PROPERTY(bool wifiNameDenied READ wifiNameDenied NOTIFY wifiNameDeniedChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, SelectedRole, PositionRole };
    explicit OnDemandModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_names.size()); }
    int selectedCount() const { return int(m_selected.size()); }
    int maxLength() const { return ondemand::kMaxNameLength; }
    bool wifiNameDenied() const { return m_wifiNameDenied; }

    // `oldName` "" with `editing` false adds.
    Q_INVOKABLE QString validate(const QString& text, const QString& oldName, bool editing) const;
    Q_INVOKABLE void submit(const QString& text, const QString& oldName, bool editing);
    Q_INVOKABLE QString nameAt(int row) const { return m_names.value(row); }
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void reorder(int oldIndex, int newIndex);

signals:
    void countChanged();
    void selectionChanged();
    void wifiNameDeniedChanged();

private:
    void follow(const QStringList& next);
    void write(const QStringList& next);
    void setSelected(const QSet<QString>& selected);
    QString positionOf(int row) const;

    QStringList m_names;
    QSet<QString> m_selected;
    Subscription m_subscription;
    bool m_wifiNameDenied = false;
    Subscription m_deniedSubscription;
};

}  // namespace vantrel
