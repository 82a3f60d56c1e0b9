#pragma once

#include <functional>

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "widgets/items/super_grid_state.h"

namespace vantrel {

class AppContainer;

// The page: the column count, the spacing, the card list, the card heights
// and the edit mode that stores the order of the editable grid.
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacing READ spacing NOTIFY layoutChanged)
    Q_PROPERTY(QStringList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    // The theme's text scale, bound by the page.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)

public:
    explicit DashboardModel(QObject* parent = nullptr);

    int columns() const { return m_columns; }
    qreal spacing() const;
    QStringList cards() const { return m_cards; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);

    // getWidgetHeight of `rows` rows at the current text scale.
    Q_INVOKABLE qreal widgetHeight(qreal rows) const;
    Q_INVOKABLE int crossAxisCellCount(const QString& card) const;
    // Stores the editable grid's order; an empty order stores nothing.
    Q_INVOKABLE void save(const QStringList& order);
    // Stores `grid`'s order once its running reorder animation has ended, so
    // the order stored is the one the grid shows.
    Q_INVOKABLE void saveGrid(SuperGridState* grid);
    // Saves as above, then leaves edit mode.
    Q_INVOKABLE void leaveEditMode(SuperGridState* grid);

signals:
    void layoutChanged();
    void cardsChanged();
    void editingChanged();

private:
    AppContainer* container() const;
    void saveThen(SuperGridState* grid, std::function<void()> then);

    QStringList m_cards;
    bool m_editing = false;
    qreal m_textScale = 1;
    int m_columns = 8;
    Subscriptions m_subscriptions;
};

// Makes the module "Vantrel.Dashboard" importable; call once before loading QML.
void registerDashboardQmlModule();

}  // namespace vantrel
