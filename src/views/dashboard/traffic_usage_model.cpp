/*
 * Keeps the total traffic up and down and formats each as a value with its unit.
 */
#include "views/dashboard/traffic_usage_model.h"

#include "common/num_ext.h"
#include "providers/app_container.h"
#include "views/dashboard/dashboard_helpers.h"

namespace vantrel {

TrafficUsageModel::TrafficUsageModel(QObject* parent) : QObject(parent) {
    if (AppContainer* c = appContainer()) {
        auto take = [this](const Traffic&, const Traffic& total) {
            // The numbers are stored even while drawing is paused; only the signal waits. Whoever
            // reads in between gets the latest totals, and one later changed covers all the
            // samples missed.
            m_up = total.up;
            m_down = total.down;
            m_announce();
        };
        m_subscriptions += c->app.totalTrafficProvider.listen(take, true);
    }
}

QString TrafficUsageModel::upValue() const { return traffic(m_up).value; }
QString TrafficUsageModel::upUnit() const { return traffic(m_up).unit; }
QString TrafficUsageModel::downValue() const { return traffic(m_down).value; }
QString TrafficUsageModel::downUnit() const { return traffic(m_down).unit; }

}  // namespace vantrel
