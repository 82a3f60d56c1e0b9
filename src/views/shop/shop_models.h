/*
 * Declares the state the shop and orders pages bind to: two page objects, each owning a list model
 * by value and watching a payment flow it may lose at any time. QML reads properties and calls the
 * invokable methods; C++ callers can await the tasks or use the typed accessors instead. Rows
 * change through the list models' setters, so the page properties that expose those models stay
 * constant. Both page objects carry a services value and a shared flag that can outlast the object
 * itself.
 */
#pragma once

#include "views/service/service_rows.h"

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "marlowen/plan.h"
#include "marlowen/records.h"
#include "views/shop/payment_flow.h"

namespace vantrel {


// The plans of the shop, one row each, updated row by row.
class MarlowenPlanListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shop's plans")

public:
    // Counted up from Qt::UserRole (256), clear of Qt's own roles: NameRole is 257 and PeriodsRole
    // 262.
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, CyclesRole, TagsRole, PriceRangeRole, PeriodsRole };
    using ServiceListModel::ServiceListModel;

    // The list is flat, so a valid parent, which would be one of the rows, has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_plans.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setPlans(std::vector<MarlowenPlan> plans);
    // This refers to the model's own vector; copy a plan that must survive the next setPlans.
    const std::vector<MarlowenPlan>& plans() const { return m_plans; }

private:
    std::vector<MarlowenPlan> m_plans;
};

// The shop page: balance, plans, and the order that leads into a payment.
class MarlowenShopModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceTextChanged)
    Q_PROPERTY(QObject* plans READ plans CONSTANT)
    // An order is being placed ("Placing order…").
    Q_PROPERTY(bool placing READ placing NOTIFY placingChanged)
    Q_PROPERTY(QObject* payment READ payment NOTIFY paymentChanged)

public:
    explicit MarlowenShopModel(QObject* parent = nullptr);
    ~MarlowenShopModel() override;

    bool loading() const { return m_loading; }
    QString message() const { return m_message; }
    // The text is built from the cents at each read, so a change of m_balanceCents reaches QML
    // only when balanceTextChanged is emitted.
    QString balanceText() const { return marlowenYuanText(m_balanceCents); }
    // Points at a member, so the address holds for the page's lifetime and QML must not keep it
    // beyond that.
    QObject* plans() { return &m_plans; }
    bool placing() const { return m_placing; }
    // Null when there is no flow or it has been destroyed. QML gets the plain QObject;
    // paymentFlow() gives C++ the same object with its type.
    QObject* payment() const { return m_payment.data(); }
    MarlowenPaymentFlow* paymentFlow() const { return m_payment.data(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void placeOrder(int planRow, int periodRow);
    // Returns a task that C++ can await, while load() gives its caller nothing to wait for.
    QCoro::Task<> loadNow();

signals:
    void loadingChanged();
    void messageChanged();
    void balanceTextChanged();
    void placingChanged();
    void paymentChanged();
    void toast(const QString& text);
    // A paid order reloaded the shop: a pushed shop closes.
    void closeRequested();

private:
    void setLoading(bool loading);
    void setMessage(const QString& message);
    void notify(const QString& text);
    // Plan and period are taken by value, so the coroutine keeps its own copies while suspended,
    // even if setPlans replaces the rows they came from.
    QCoro::Task<> order(MarlowenPlan plan, MarlowenPlanPeriod period);
    QCoro::Task<> afterPaid();

    // Held by value: a later setShopServices does not alter the functions in this copy.
    ShopServices m_services;
    // True from construction, so a binding read before the first load finishes does not take the
    // empty list for a result.
    bool m_loading = true;
    QString m_message;
    qint64 m_balanceCents = 0;
    MarlowenPlanListModel m_plans;
    bool m_placing = false;
    // The pointer clears itself when the flow is destroyed but emits nothing; QML reads it again
    // only on paymentChanged.
    QPointer<MarlowenPaymentFlow> m_payment;
    // A copy of this pointer keeps the flag readable after the page is destroyed, which a plain
    // member could not do.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The orders, one row each, updated row by row.
class MarlowenOrderListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the orders page's orders")

public:
    // These run from 257 (TradeNoRole) to 265 (AwaitingPaymentRole). They overlap the plan model's
    // numbers, so a role has meaning only together with its own model.
    enum Role {
        TradeNoRole = Qt::UserRole + 1,
        PlanNameRole,
        AmountRole,
        StatusRole,
        StatusTextRole,
        StatusToneRole,
        DateRole,
        OrderNoRole,
        AwaitingPaymentRole
    };
    using ServiceListModel::ServiceListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_orders.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setOrders(std::vector<MarlowenOrder> orders);
    const std::vector<MarlowenOrder>& orders() const { return m_orders; }

private:
    std::vector<MarlowenOrder> m_orders;
};

// The orders page: the list, continuing a payment, cancelling.
class MarlowenOrdersModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QObject* orders READ orders CONSTANT)
    Q_PROPERTY(QObject* payment READ payment NOTIFY paymentChanged)

public:
    explicit MarlowenOrdersModel(QObject* parent = nullptr);
    ~MarlowenOrdersModel() override;

    bool loading() const { return m_loading; }
    QObject* orders() { return &m_orders; }
    QObject* payment() const { return m_payment.data(); }
    MarlowenPaymentFlow* paymentFlow() const { return m_payment.data(); }

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // After the user confirmed.
    Q_INVOKABLE void cancel(int row);
    // A row names an order only until the next setOrders, which may put another order at that
    // position.
    QCoro::Task<> cancelNow(int row);
    Q_INVOKABLE void continuePay(int row);
    // "Cancel the order "name"?"
    Q_INVOKABLE QString cancelQuestion(int row) const;

signals:
    void loadingChanged();
    void paymentChanged();
    void toast(const QString& text);

private:
    void setLoading(bool loading);
    void notify(const QString& text);

    ShopServices m_services;
    bool m_loading = true;
    MarlowenOrderListModel m_orders;
    QPointer<MarlowenPaymentFlow> m_payment;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Makes the module "Vantrel.Shop" importable; call once before loading QML.
void registerShopQmlModule();

}  // namespace vantrel
