/*
 * Rebuilds the speed chart's points and the newest speed text from the traffic samples. The
 * constructor fills them once directly; later samples go through m_refresh, which waits while
 * drawing is paused.
 */
#include "views/dashboard/network_speed_model.h"

#include <QPointF>

#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"

namespace vantrel {

NetworkSpeedModel::NetworkSpeedModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) m_subscriptions += c->app.trafficsProvider.listenChanges([this] { m_refresh(); });
    refresh();
}

void NetworkSpeedModel::refresh() {
    // Two zero points lead the line, so samples start at x = 2: sums 5 and 7 give (0,0), (1,0),
    // (2,5), (3,7).
    QVariantList points{QPointF(0, 0), QPointF(1, 0)};
    Traffic newest;
    if (AppContainer* c = appContainer()) {
        if (const auto& list = c->app.trafficsProvider(); list) {
            int i = 0;
            for (const Traffic& sample : list->items()) points << QPointF(i++ + 2, sample.up + sample.down);
            if (!list->empty()) newest = (*list)[list->size() - 1];
        }
    }
    m_points = points;
    m_speedText = newest.speedText();
    emit changed();
}

}  // namespace vantrel
