#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "marlowen/records.h"
#include "views/shop/shop_services.h"

namespace vantrel {

// One payment of an order, from the choice of a method to the paid answer:
// the payment sheet, the starting checkout, and the wait that asks the
// service about the order until it is paid or the user closes it. The pages
// show what `stage` names.
class MarlowenPaymentFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shop and the orders page")
    // "loading", "sheet", "starting", "waiting", "done" or "closed".
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceChanged)
    Q_PROPERTY(bool balanceCovers READ balanceCovers NOTIFY balanceChanged)
    Q_PROPERTY(QString balanceTileTitle READ balanceTileTitle NOTIFY balanceChanged)
    Q_PROPERTY(QString balanceLeading READ balanceLeading NOTIFY balanceChanged)
    // Of each method: "id" (as text), "name", "leading", "icon" (its picture link).
    Q_PROPERTY(QVariantList methods READ methods NOTIFY methodsChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyTextChanged)
    // The wait shows a QR code (else the payment is in the browser).
    Q_PROPERTY(bool qrMode READ qrMode NOTIFY waitChanged)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY waitChanged)
    // Checks of the order that have answered.
    Q_PROPERTY(int checks READ checks NOTIFY checksChanged)

public:
    // `afterPaid` runs once, when the order is paid or the wait is closed.
    MarlowenPaymentFlow(QString tradeNo, qint64 amountCents, QString title, std::function<QCoro::Task<>()> afterPaid,
                        ShopServices services, QObject* parent = nullptr);
    ~MarlowenPaymentFlow() override;

    // Reads the methods and the balance and shows the sheet; closes at once without a sign-in.
    QCoro::Task<> present();

    QString stage() const { return m_stage; }
    QString title() const { return m_title; }
    QString tradeNo() const { return m_tradeNo; }
    QString balanceText() const;
    bool balanceCovers() const;
    QString balanceTileTitle() const;
    QString balanceLeading() const;
    QVariantList methods() const;
    QString busyText() const { return m_busyText; }
    bool qrMode() const { return m_qrContent.has_value(); }
    QString qrContent() const { return m_qrContent.value_or(QString()); }
    int checks() const { return m_checks; }

    // A tile of the sheet: "0" pays from the balance (only when it covers the amount).
    Q_INVOKABLE void pay(const QString& methodId);
    // The sheet's Cancel, or the sheet dismissed.
    Q_INVOKABLE void cancel();
    // "Reopen payment": the link again, when it is a web link.
    Q_INVOKABLE void reopen();
    // "I'm done / close".
    Q_INVOKABLE void finish();

signals:
    void stageChanged();
    void balanceChanged();
    void methodsChanged();
    void busyTextChanged();
    void waitChanged();
    void checksChanged();
    void toast(const QString& text);

private:
    void setStage(const QString& stage);
    QCoro::Task<> checkout(qint64 methodId, bool isBalance);
    void startWait(std::optional<QString> qrContent);
    void tick();
    QCoro::Task<> check(QString token);
    QCoro::Task<> runAfterPaid();
    void openLink();
    void notify(const QString& text);

    QString m_tradeNo;
    qint64 m_amountCents = 0;
    QString m_title;
    std::function<QCoro::Task<>()> m_afterPaid;
    ShopServices m_services;
    QString m_stage = QStringLiteral("loading");
    qint64 m_balanceCents = 0;
    std::vector<MarlowenPayMethod> m_methods;
    QString m_busyText;
    QString m_link;
    std::optional<QString> m_qrContent;
    QTimer m_poll;
    bool m_checking = false;
    bool m_afterPaidRan = false;
    int m_checks = 0;
    // Cleared when the flow goes, so a late answer touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace vantrel
