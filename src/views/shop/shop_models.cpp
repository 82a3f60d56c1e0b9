/*
 * Feeds the shop and the orders pages. List models turn stored records into roles, and the two
 * page models fill them through coroutines that need a sign-in token. placeOrder creates an order
 * and hands its trade number to a payment flow; continuePay starts a flow for an order already
 * listed. Each flow calls back into its page model when the payment ends: the shop then refreshes
 * the user, imports the subscription, reloads and asks to be closed, while the orders page just
 * reloads. The coroutines take a share of m_alive first and test it after an await before using
 * the model.
 */
#include "views/shop/shop_models.h"

#include <QVariantMap>

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "providers/global_state.h"
#include "views/shop/shop_logic.h"

// Declared outside the namespace because the function it names is a global one.
void qml_register_types_Vantrel_Shop();

namespace vantrel {

namespace {

// Gives the payment callbacks a task to return when their page model is gone, since the flow
// awaits whatever it gets.
QCoro::Task<> nothingToDo() { co_return; }

}  // namespace

QVariant MarlowenPlanListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_plans.size())) return {};
    const MarlowenPlan& plan = m_plans[size_t(index.row())];
    switch (role) {
        case NameRole: return plan.name;
        case SubtitleRole: return shop::planSubtitle(plan.content).value_or(QString());
        case CyclesRole: return AppLocalizations::current().mwNBillingCycles(qint64(plan.periods.size()));
        case TagsRole: return shop::planTags(plan);
        case PriceRangeRole: return plan.priceRangeText();
        // The periods travel as a list of maps inside one role, so a plan's delegate can repeat
        // over them without a model of its own.
        case PeriodsRole: {
            QVariantList periods;
            for (const MarlowenPlanPeriod& p : plan.periods)
                periods << QVariantMap{{QStringLiteral("label"), p.label},
                                       {QStringLiteral("priceText"), p.priceText()},
                                       {QStringLiteral("tags"), shop::periodTags(plan, p)},
                                       {QStringLiteral("buyText"), AppLocalizations::current().mwBuyNowWith(p.priceText())}};
            return periods;
        }
        // An unknown role gives an invalid QVariant, as a row out of range does.
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenPlanListModel::roleNames() const {
    return {{NameRole, "name"},   {SubtitleRole, "subtitle"},       {CyclesRole, "cycles"},
            {TagsRole, "tags"},   {PriceRangeRole, "priceRange"}, {PeriodsRole, "periods"}};
}

void MarlowenPlanListModel::setPlans(std::vector<MarlowenPlan> plans) {
    replaceRows(m_plans, std::move(plans));
}

// The services are copied once here and handed on to each payment flow, so the page and its
// payments use the same ones.
MarlowenShopModel::MarlowenShopModel(QObject* parent) : QObject(parent), m_services(shopServices()) {}

MarlowenShopModel::~MarlowenShopModel() { *m_alive = false; }

void MarlowenShopModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void MarlowenShopModel::setMessage(const QString& message) {
    if (m_message == message) return;
    m_message = message;
    emit messageChanged();
}

void MarlowenShopModel::notify(const QString& text) {
    if (globalState().hasContainer()) globalState().showNotifier(text);
    emit toast(text);
}

void MarlowenShopModel::load() { spawn(loadNow(), QStringLiteral("shop load")); }

QCoro::Task<> MarlowenShopModel::loadNow() {
    // Taken while the object surely exists; after an await this local share is the only thing that
    // can be read without knowing whether the model still does.
    const auto alive = m_alive;
    setLoading(true);
    // Clears the message of an earlier load, so an old error does not stand beside the loading
    // state.
    setMessage(QString());
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) {
        setLoading(false);
        setMessage(AppLocalizations::current().mwNotSignedInPleaseSignIn());
        co_return;
    }
    try {
        // Both at once.
        auto listing = api->fetchPlans(*token);
        auto reading = api->fetchBalanceCents(*token);
        // Both requests have already started, so waiting for them in turn costs about as long as
        // the slower one, not the sum.
        std::vector<MarlowenPlan> plans = co_await std::move(listing);
        const std::optional<qint64> balance = co_await std::move(reading);
        if (!*alive) co_return;
        // Noted before the move, after which `plans` can no longer tell whether the service sent
        // any.
        const bool empty = plans.empty();
        m_plans.setPlans(std::move(plans));
        const qint64 cents = balance.value_or(0);
        if (cents != m_balanceCents) {
            m_balanceCents = cents;
            emit balanceTextChanged();
        }
        setLoading(false);
        setMessage(empty ? AppLocalizations::current().mwNoPlansAvailable() : QString());
    } catch (const std::exception& e) {
        // An exception can also arrive after the model is gone, so this path needs the same test
        // before it sets the message.
        if (!*alive) co_return;
        setLoading(false);
        setMessage(AppLocalizations::current().mwLoadFailedWith(QString::fromUtf8(e.what())));
    }
}

void MarlowenShopModel::placeOrder(int planRow, int periodRow) {
    const auto& plans = m_plans.plans();
    // The rows come from the page and may be older than the current list, so both are checked
    // before they are used as indexes.
    if (planRow < 0 || planRow >= int(plans.size())) return;
    const MarlowenPlan& plan = plans[size_t(planRow)];
    if (periodRow < 0 || periodRow >= int(plan.periods.size())) return;
    // order takes the plan and the period by value: a reload during its await replaces the list,
    // and references into it would dangle.
    spawn(order(plan, plan.periods[size_t(periodRow)]), QStringLiteral("shop order"));
}

QCoro::Task<> MarlowenShopModel::order(MarlowenPlan plan, MarlowenPlanPeriod period) {
    const auto alive = m_alive;
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) {
        notify(AppLocalizations::current().mwNotSignedIn());
        co_return;
    }
    // Raised only after the sign-in test, so the early return above has nothing to undo.
    m_placing = true;
    emit placingChanged();
    auto ordering = api->createOrder(*token, period.key, plan.id);
    const MarlowenOrderOutcome outcome = co_await std::move(ordering);
    if (!*alive) co_return;
    m_placing = false;
    emit placingChanged();
    // Success is judged by the trade number alone; without one the service's error is shown, or a
    // general text when it sent none.
    if (!outcome.tradeNo) {
        notify(outcome.error.value_or(AppLocalizations::current().mwOrderFailed()));
        co_return;
    }
    // deleteLater lets code of the old flow that is still on the stack finish first; its waiting
    // coroutines then find their alive flag cleared.
    if (m_payment) m_payment->deleteLater();
    // The callback captures this share beside `this`, so it can ask whether the shop exists before
    // calling a member of it.
    const std::shared_ptr<bool> shopAlive = m_alive;
    auto* flow = new MarlowenPaymentFlow(
        *outcome.tradeNo, period.priceCents, shop::orderTitle(plan, period),
        [this, shopAlive]() -> QCoro::Task<> {
            // Not a coroutine itself: the task it gives owns everything it needs.
            return *shopAlive ? afterPaid() : nothingToDo();
        },
        m_services, this);
    // Stored and announced before present is awaited, so the page can follow the flow from its
    // "loading" stage on.
    m_payment = flow;
    emit paymentChanged();
    co_await flow->present();
}

QCoro::Task<> MarlowenShopModel::afterPaid() {
    const auto alive = m_alive;
    // A copy of its own lets both steps run to their end even if the shop page is closed during
    // the first one.
    const ShopServices services = m_services;
    try {
        if (services.refreshUser) {
            auto refreshing = services.refreshUser();
            co_await std::move(refreshing);
        }
    } catch (const std::exception&) {
    }
    // It has its own try block, so a failed refresh does not keep a paid subscription from being
    // imported. Neither failure is reported to the user.
    try {
        if (services.importSubscription) {
            auto importing = services.importSubscription();
            co_await std::move(importing);
        }
    } catch (const std::exception&) {
    }
    // The steps so far used only local copies; from here on members are needed, so the model must
    // still exist.
    if (!*alive) co_return;
    co_await loadNow();
    // loadNow also returns normally when the model went away during its requests, so the flag is
    // tested again before the signal.
    if (!*alive) co_return;
    emit closeRequested();
}

QVariant MarlowenOrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_orders.size())) return {};
    const MarlowenOrder& order = m_orders[size_t(index.row())];
    switch (role) {
        case TradeNoRole: return order.tradeNo;
        case PlanNameRole: return order.planName;
        case AmountRole: return order.amountText();
        case StatusRole: return int(order.status);
        case StatusTextRole: return order.statusText();
        case StatusToneRole: return shop::orderStatusTone(order.status);
        case DateRole: return shop::orderDateText(order.createdAt);
        case OrderNoRole:
            // An order without a number gives an empty text, not a label with nothing behind it.
            return order.tradeNo.isEmpty() ? QString() : AppLocalizations::current().mwOrderNoWith(order.tradeNo);
        // Only status 0 awaits payment. Status 1 has the same amber tone but gives false here, so
        // the tone cannot stand in for this role.
        case AwaitingPaymentRole: return order.status == 0;
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenOrderListModel::roleNames() const {
    return {{TradeNoRole, "tradeNo"},       {PlanNameRole, "planName"},     {AmountRole, "amountText"},
            {StatusRole, "status"},         {StatusTextRole, "statusText"}, {StatusToneRole, "statusTone"},
            {DateRole, "dateText"},         {OrderNoRole, "orderNoText"},   {AwaitingPaymentRole, "awaitingPayment"}};
}

void MarlowenOrderListModel::setOrders(std::vector<MarlowenOrder> orders) {
    replaceRows(m_orders, std::move(orders));
}

MarlowenOrdersModel::MarlowenOrdersModel(QObject* parent) : QObject(parent), m_services(shopServices()) {}

MarlowenOrdersModel::~MarlowenOrdersModel() { *m_alive = false; }

void MarlowenOrdersModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void MarlowenOrdersModel::notify(const QString& text) {
    if (globalState().hasContainer()) globalState().showNotifier(text);
    emit toast(text);
}

void MarlowenOrdersModel::load() { spawn(loadNow(), QStringLiteral("orders load")); }

QCoro::Task<> MarlowenOrdersModel::loadNow() {
    const auto alive = m_alive;
    setLoading(true);
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) {
        // Without a sign-in the rows loaded earlier stay as they are; only the loading state ends.
        setLoading(false);
        co_return;
    }
    auto listing = api->fetchOrders(*token);
    std::vector<MarlowenOrder> orders = co_await std::move(listing);
    if (!*alive) co_return;
    m_orders.setOrders(std::move(orders));
    setLoading(false);
}

QString MarlowenOrdersModel::cancelQuestion(int row) const {
    const auto& orders = m_orders.orders();
    // A row that no longer exists gives an empty question instead of reading past the list.
    if (row < 0 || row >= int(orders.size())) return QString();
    return AppLocalizations::current().mwCancelOrderConfirm(orders[size_t(row)].planName);
}

void MarlowenOrdersModel::cancel(int row) { spawn(cancelNow(row), QStringLiteral("order cancel")); }

QCoro::Task<> MarlowenOrdersModel::cancelNow(int row) {
    const auto alive = m_alive;
    const auto& orders = m_orders.orders();
    if (row < 0 || row >= int(orders.size())) co_return;
    // Copied before the await: a reload meanwhile may move or remove the row, and the request must
    // still name the order that was chosen.
    const QString tradeNo = orders[size_t(row)].tradeNo;
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) co_return;
    auto cancelling = api->cancelOrder(*token, tradeNo);
    const bool cancelled = co_await std::move(cancelling);
    if (!*alive) co_return;
    const AppLocalizations& t = AppLocalizations::current();
    notify(cancelled ? t.mwOrderCancelledToast() : t.mwCancelFailedRetry());
    // Only a successful cancel changes the list, so only then is it read again; after a failure
    // the rows stay and the user can retry.
    if (cancelled) load();
}

void MarlowenOrdersModel::continuePay(int row) {
    const auto& orders = m_orders.orders();
    if (row < 0 || row >= int(orders.size())) return;
    // A reference is enough here, because the flow's constructor copies what it needs before
    // anything can replace the list.
    const MarlowenOrder& order = orders[size_t(row)];
    if (m_payment) m_payment->deleteLater();
    // Plays the same part as in the shop: if the page model is gone when the payment ends, the
    // callback returns an empty task and does not reload.
    const std::shared_ptr<bool> pageAlive = m_alive;
    auto* flow = new MarlowenPaymentFlow(
        order.tradeNo, order.totalAmount, order.planName + QStringLiteral("  ") + order.amountText(),
        [this, pageAlive]() -> QCoro::Task<> { return *pageAlive ? loadNow() : nothingToDo(); }, m_services, this);
    m_payment = flow;
    emit paymentChanged();
    // Spawned, not awaited, since this is a plain function called from the page; the flow reports
    // its progress through its own signals.
    spawn(flow->present(), QStringLiteral("payment"));
}

void registerShopQmlModule() {
    // A local static is initialised once, so further calls register nothing again; the comma
    // expression makes the call and then yields true as the stored value.
    static const bool registered = (qml_register_types_Vantrel_Shop(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
