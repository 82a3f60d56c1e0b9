/*
 * Backs the dashboard page: which cards it shows, the measures of its grid, and its edit mode.
 * Column count and text scale are held here, and a change to either goes out as layoutChanged().
 * Saving reads the card names from the grid once its current transform has finished, then writes
 * them to the app settings. Leaving edit mode uses the same path and clears the editing flag only
 * after that step.
 */
#include "views/dashboard/dashboard_model.h"

#include <QPointer>

#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"
#include "views/account/account_models.h"
#include "views/dashboard/dashboard_layout.h"

// Declared at global scope on purpose: inside the namespace it would name a different function,
// and the link would fail.
void qml_register_types_Vantrel_Dashboard();

namespace vantrel {

DashboardModel::DashboardModel(QObject* parent) : QObject(parent) {
    for (DashboardWidget w : dashboard::shownCards(currentPlatform())) m_cards << enumName(w);
    if (AppContainer* c = container()) {
        m_columns = dashboard::columns(c->views.dashboardStateProvider().contentWidth);
        m_subscriptions += c->views.dashboardStateProvider.listenChanges([this, c] {
            const int columns = dashboard::columns(c->views.dashboardStateProvider().contentWidth);
            // Many widths share a column count, so resizing from 600 to 800 stays at 12 columns
            // and causes no new layout.
            if (columns == m_columns) return;
            m_columns = columns;
            emit layoutChanged();
        });
    }
}

AppContainer* DashboardModel::container() const { return appContainer(); }

qreal DashboardModel::spacing() const { return dashboard::spacing(m_textScale); }

void DashboardModel::setTextScale(qreal scale) {
    if (qFuzzyCompare(scale, m_textScale)) return;
    m_textScale = scale;
    emit layoutChanged();
}

void DashboardModel::setEditing(bool editing) {
    if (editing == m_editing) return;
    m_editing = editing;
    emit editingChanged();
}

qreal DashboardModel::widgetHeight(qreal rows) const { return dashboard::widgetHeight(rows, m_textScale); }

int DashboardModel::crossAxisCellCount(const QString& card) const {
    const auto widget = enumFromName<DashboardWidget>(card);
    // A name that matches no card gets a width of 4 cells.
    return widget ? dashboardWidgetItem(*widget).crossAxisCellCount : 4;
}

// An empty order is ignored, so the stored cards stay as they are. Names that match no card are
// skipped.
void DashboardModel::save(const QStringList& order) {
    if (order.isEmpty()) return;
    AppContainer* c = container();
    if (!c) return;
    QList<DashboardWidget> widgets;
    for (const QString& name : order)
        if (const auto widget = enumFromName<DashboardWidget>(name)) widgets << *widget;
    c->settings.appSettingProvider.update([&](const AppSettingProps& props) {
        AppSettingProps next = props;
        next.dashboardWidgets = widgets;
        return next;
    });
}

void DashboardModel::saveGrid(SuperGridState* grid) { saveThen(grid, {}); }

void DashboardModel::leaveEditMode(SuperGridState* grid) {
    if (!m_editing) return;
    saveThen(grid, [this] { setEditing(false); });
}

// Waits for a transform in progress, so that the order is read after it and not halfway through.
// `then` runs in every case that gets this far, even without a grid, so leaving edit mode doesn't
// depend on there being something to store.
void DashboardModel::saveThen(SuperGridState* grid, std::function<void()> then) {
    const auto store = [this, alive = QPointer<SuperGridState>(grid), then] {
        // A grid that went with its page has nothing to store.
        if (alive) {
            QStringList order;
            for (const QVariant& item : alive->items()) order << item.toMap().value(QStringLiteral("name")).toString();
            save(order);
        }
        if (then) then();
    };
    if (!grid) {
        if (then) then();
        return;
    }
    QFuture<bool> flight = grid->isTransformCompleter();
    // With `this` as context, the continuation runs in the model's thread and is dropped if the
    // model is destroyed first. The grid is guarded separately by the QPointer.
    if (flight.isFinished()) store();
    else flight.then(this, [store](bool) { store(); });
}

void registerDashboardQmlModule() {
    // The account page and the onboarding sheet open from the cards.
    registerAccountQmlModule();
    // The static's initializer runs once per process, so repeated calls don't register the types
    // again; the comma expression only supplies a value to store.
    static const bool registered = (qml_register_types_Vantrel_Dashboard(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
