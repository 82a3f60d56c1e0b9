/*
 * Runs one payment as a set of stages. present reads the methods and the balance and shows the
 * sheet, pay starts checkout, and checkout either ends the payment or begins a wait in which a
 * timer asks about the order. pay, cancel, reopen and finish test the stage first, so a call at
 * the wrong moment does nothing. present, checkout and check hold a share of m_alive and test it
 * after an await, before they touch the flow. checkout, check and finish can each reach
 * runAfterPaid, which lets the callback run a single time.
 */
#include "views/shop/payment_flow.h"

#include <QUrl>
#include <QVariantMap>

#include "common/log.h"
#include "common/task.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "providers/global_state.h"
#include "views/shop/shop_logic.h"

namespace vantrel {

MarlowenPaymentFlow::MarlowenPaymentFlow(QString tradeNo, qint64 amountCents, QString title,
                                         std::function<QCoro::Task<>()> afterPaid, ShopServices services, QObject* parent)
    : QObject(parent),
      m_tradeNo(std::move(tradeNo)),
      m_amountCents(amountCents),
      m_title(std::move(title)),
      m_afterPaid(std::move(afterPaid)),
      m_services(std::move(services)) {
    m_poll.setInterval(m_services.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &MarlowenPaymentFlow::tick);
}

MarlowenPaymentFlow::~MarlowenPaymentFlow() { *m_alive = false; }

QString MarlowenPaymentFlow::balanceText() const { return marlowenYuanText(m_balanceCents); }

bool MarlowenPaymentFlow::balanceCovers() const { return shop::balanceCovers(m_balanceCents, m_amountCents); }

QString MarlowenPaymentFlow::balanceTileTitle() const {
    const AppLocalizations& t = AppLocalizations::current();
    return balanceCovers() ? t.mwPayWithBalance() : t.mwInsufficientBalance();
}

QString MarlowenPaymentFlow::balanceLeading() const { return shop::payLeading(balanceTileTitle()); }

QVariantList MarlowenPaymentFlow::methods() const {
    QVariantList list;
    // The id goes out as text and comes back through pay, which parses it; a 64-bit number could
    // lose digits as a JavaScript number.
    for (const MarlowenPayMethod& m : m_methods)
        list << QVariantMap{{QStringLiteral("id"), QString::number(m.id)},
                            {QStringLiteral("name"), m.name},
                            {QStringLiteral("leading"), shop::payLeading(m.name)},
                            {QStringLiteral("icon"), m.icon.value_or(QString())}};
    return list;
}

void MarlowenPaymentFlow::setStage(const QString& stage) {
    if (m_stage == stage) return;
    m_stage = stage;
    emit stageChanged();
}

void MarlowenPaymentFlow::notify(const QString& text) {
    if (globalState().hasContainer()) globalState().showNotifier(text);
    emit toast(text);
}

QCoro::Task<> MarlowenPaymentFlow::present() {
    const auto alive = m_alive;
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) {
        setStage(QStringLiteral("closed"));
        co_return;
    }
    auto listing = api->fetchPaymentMethods(*token);
    std::vector<MarlowenPayMethod> methods = co_await std::move(listing);
    // The page may have dropped the flow during the await, so the flag is tested before another
    // member is used. The same test follows the balance request.
    if (!*alive) co_return;
    auto reading = api->fetchBalanceCents(*token);
    const std::optional<qint64> balance = co_await std::move(reading);
    if (!*alive) co_return;
    m_methods = std::move(methods);
    // An unknown balance counts as 0, so an order that costs anything cannot be paid from it.
    m_balanceCents = balance.value_or(0);
    emit methodsChanged();
    emit balanceChanged();
    setStage(QStringLiteral("sheet"));
}

void MarlowenPaymentFlow::pay(const QString& methodId) {
    // checkout leaves "sheet" before its first await, so a second tap on a tile stops here and
    // starts no second checkout.
    if (m_stage != QLatin1String("sheet")) return;
    bool ok = false;
    const qint64 id = methodId.toLongLong(&ok);
    // toLongLong gives 0 for text that is no number, and 0 is the id of the balance: without this
    // test "abc" would pay from the balance.
    if (!ok) return;
    const bool isBalance = id == 0;
    if (isBalance && !balanceCovers()) return;
    spawn(checkout(id, isBalance), QStringLiteral("payment checkout"));
}

void MarlowenPaymentFlow::cancel() {
    // Once a checkout has begun, cancel does nothing; the wait is left through finish instead.
    if (m_stage == QLatin1String("sheet") || m_stage == QLatin1String("loading")) setStage(QStringLiteral("closed"));
}

QCoro::Task<> MarlowenPaymentFlow::checkout(qint64 methodId, bool isBalance) {
    const auto alive = m_alive;
    const std::optional<QString> token = m_services.token();
    MarlowenApi* api = m_services.api();
    if (!token || token->isEmpty() || !api) {
        setStage(QStringLiteral("closed"));
        co_return;
    }
    const AppLocalizations& t = AppLocalizations::current();
    // Set before the stage changes, so a page that opens on "starting" already finds the right
    // text.
    m_busyText = isBalance ? t.mwChargingEllipsis() : t.mwStartingPaymentEllipsis();
    emit busyTextChanged();
    setStage(QStringLiteral("starting"));
    auto paying = api->checkout(*token, methodId, m_tradeNo);
    const MarlowenCheckoutResult result = co_await std::move(paying);
    if (!*alive) co_return;
    // A balance payment is complete with this answer. A link or a QR code only starts the payment,
    // so the order still has to be asked about; an error closes the flow with the service's own
    // text.
    switch (result.kind) {
        case MarlowenCheckoutKind::balance:
            setStage(QStringLiteral("done"));
            notify(AppLocalizations::current().mwPurchaseSuccessActivated());
            co_await runAfterPaid();
            break;
        case MarlowenCheckoutKind::url:
            // Stored before openLink, which reads the member, and kept so that reopen can use it
            // again.
            m_link = result.message;
            openLink();
            startWait(std::nullopt);
            break;
        case MarlowenCheckoutKind::qrcode:
            m_link = result.message;
            startWait(result.message);
            break;
        case MarlowenCheckoutKind::error:
            setStage(QStringLiteral("closed"));
            notify(result.message);
            break;
    }
}

void MarlowenPaymentFlow::openLink() {
    const QUrl url(m_link, QUrl::StrictMode);
    // A link from the service reaches the browser only as a web page.
    if (!shop::isWebLink(url)) {
        appLog(QStringLiteral("The payment link is not an http or https link and was not opened"), LogLevel::warning);
        return;
    }
    if (m_services.openLink) m_services.openLink(url);
}

void MarlowenPaymentFlow::startWait(std::optional<QString> qrContent) {
    // An empty optional means the payment is in the browser, and qrMode follows from that. It is
    // set before the stage, so the waiting page starts in the right mode.
    m_qrContent = std::move(qrContent);
    emit waitChanged();
    setStage(QStringLiteral("waiting"));
    m_poll.start();
}

void MarlowenPaymentFlow::tick() {
    if (m_stage != QLatin1String("waiting")) return;
    // A check still waiting for its answer holds the next one back, so a
    // slow service never piles up checks.
    if (m_checking) return;
    const std::optional<QString> token = m_services.token();
    if (!token || token->isEmpty()) return;
    // Set before check is called: a coroutine runs at once up to its first suspension, and without
    // an api check runs to its end and clears the flag. Setting it afterwards would hold back
    // every later check.
    m_checking = true;
    spawn(check(*token), QStringLiteral("payment check"));
}

QCoro::Task<> MarlowenPaymentFlow::check(QString token) {
    const auto alive = m_alive;
    MarlowenApi* api = m_services.api();
    std::optional<qint64> status;
    if (api) {
        auto asking = api->checkOrder(token, m_tradeNo);
        status = co_await std::move(asking);
    }
    if (!*alive) co_return;
    m_checking = false;
    ++m_checks;
    emit checksChanged();
    // finish may have closed the wait while this check was under way; the late answer then counts
    // as a check but must not announce a second ending.
    if (m_stage != QLatin1String("waiting")) co_return;
    // An empty status equals neither number, so a check without an answer leaves the timer running
    // for the next try.
    if (status == 1 || status == 3) {
        m_poll.stop();
        setStage(QStringLiteral("done"));
        notify(AppLocalizations::current().mwPaymentSuccessActivated());
        co_await runAfterPaid();
    }
}

void MarlowenPaymentFlow::reopen() {
    if (m_stage != QLatin1String("waiting") || qrMode()) return;
    openLink();
}

// Closing the wait by hand runs the after-payment step too, without a paid answer, so the callback
// cannot take its call as proof of payment.
void MarlowenPaymentFlow::finish() {
    if (m_stage != QLatin1String("waiting")) return;
    m_poll.stop();
    setStage(QStringLiteral("done"));
    spawn(runAfterPaid(), QStringLiteral("after payment"));
}

QCoro::Task<> MarlowenPaymentFlow::runAfterPaid() {
    if (m_afterPaidRan || !m_afterPaid) co_return;
    // Set before the callback starts, so another ending that arrives while it is suspended does
    // not run it again.
    m_afterPaidRan = true;
    // The callback may end this flow; it holds its own copy.
    const std::function<QCoro::Task<>()> callback = m_afterPaid;
    // The task is built from the local copy, and no member is read from here on, since the flow
    // may be gone when the await returns.
    auto running = callback();
    co_await std::move(running);
}

}  // namespace vantrel
