#pragma once

#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The rows of a list input page (texts) or a map input page (key and value
// pairs with unique keys): add, edit, reorder, select, delete and reset to
// what the page was opened with. Edits update the rows they touch; only
// opening and Reset replace them all. The selection holds item texts (list)
// or keys (map).
class InputPageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isMap READ isMap WRITE setIsMap NOTIFY isMapChanged)
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY rowsChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY rowsChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, ValueRole, SelectedRole, PositionRole };
    using Entry = std::pair<QString, QString>;

    explicit InputPageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isMap() const { return m_isMap; }
    void setIsMap(bool isMap);
    // The list a list page opens with (also what Reset goes back to).
    QStringList items() const;
    void setItems(const QStringList& items);
    // The pairs a map page opens with, in order: [{"key": k, "value": v}, …].
    QVariantList entries() const;
    void setEntries(const QVariantList& entries);
    void setRows(std::vector<Entry> rows);  // opens the page with these rows
    const std::vector<Entry>& rows() const { return m_rows; }

    int count() const { return int(m_rows.size()); }
    bool selecting() const { return !m_selection.isEmpty(); }
    bool changed() const { return m_rows != m_origin; }

    Q_INVOKABLE bool isSelected(int row) const;
    Q_INVOKABLE void toggle(int row);
    // Selects every row, or clears the selection when every row is selected.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deleteSelected();
    // `to` counts the rows before the moved one is taken out.
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void resetToOrigin();
    // Appends (row −1) or replaces the row.
    Q_INVOKABLE void addOrEdit(int row, const QString& key, const QString& value = QString());
    // The uniqueness check of the add-or-edit dialog: the error text when
    // another row has the text (list) or key (map), "" when free; `row` is
    // the edited row (which may keep its own), −1 when adding.
    Q_INVOKABLE QString uniqueError(const QString& key, int row) const;
    // A request to leave the page: clears a selection and stays (false), or
    // lets the page close with its result (true).
    Q_INVOKABLE bool handleBack();
    // The page's result: the texts (list) or the pairs in order (map).
    Q_INVOKABLE QVariant result() const;

signals:
    void isMapChanged();
    void rowsChanged();
    void selectionChanged();

private:
    QString selectionKey(const Entry& entry) const { return entry.first; }
    void replaceRows(std::vector<Entry> rows);
    void refreshEnds();
    void setSelection(QSet<QString> selection);

    bool m_isMap = false;
    std::vector<Entry> m_origin;
    std::vector<Entry> m_rows;
    QSet<QString> m_selection;
};

}  // namespace vantrel
