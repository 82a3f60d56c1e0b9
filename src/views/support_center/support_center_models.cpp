/*
 * Backs the tickets, conversation, announcements and data-usage pages with models for QML. Each
 * page model's load() starts a coroutine that gets the sign-in token, fetches records through the
 * session's API and hands them to a list model, which answers roles using the support_center
 * functions. A load takes a weak pointer to m_alive and a number from m_generation before it waits
 * and tests both afterwards, since the page may be gone or a later load may have begun. Sending a
 * reply and closing a ticket both end by reloading the conversation, so the page shows the
 * service's state.
 */
#include "views/support_center/support_center_models.h"

#include <functional>

#include "common/task.h"
#include "l10n/app_localizations.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/session/marlowen_session.h"
#include "providers/global_state.h"
#include "views/service/service_views.h"

// Defined by the code Qt's build generates for the QML module, in the global namespace, so the
// declaration has to stand outside vantrel for the names to match.
void qml_register_types_Vantrel_SupportCenter();

namespace vantrel {

namespace {

// Sets a property's field and emits its change signal, but only when the value differs, so
// bindings aren't run again for nothing. The field is written before the signal, so a handler that
// reads the property gets the new value. T is deduced from the field and the value together, so
// both must have the same type: QString() works where a plain literal would not compile.
template <typename Owner, typename T>
void assign(Owner* owner, T& field, T value, void (Owner::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    emit(owner->*changed)();
}

}  // namespace

// ---- ticket list --------------------------------------------------------------------------

QVariant MarlowenTicketListModel::data(const QModelIndex& index, int role) const {
    // A valid index can still point past the end if it was kept while the list shrank, so the row
    // is checked against the current size.
    if (!index.isValid() || index.row() >= int(m_tickets.size())) return {};
    const MarlowenTicket& ticket = m_tickets[size_t(index.row())];
    switch (role) {
        // Passed as text because a JavaScript number holds whole numbers exactly only up to 2^53.
        case TicketIdRole: return QString::number(ticket.id);
        case TitleRole: return support_center::ticketTitle(ticket.subject, ticket.id);
        case SubtitleRole: return support_center::ticketSubtitle(ticket);
        case StateRole: return enumName(support_center::ticketState(ticket));
        case StateTextRole: return support_center::ticketStateText(support_center::ticketState(ticket));
        case ClosedRole: return ticket.isClosed();
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenTicketListModel::roleNames() const {
    return {{TicketIdRole, "ticketId"}, {TitleRole, "title"},         {SubtitleRole, "subtitle"},
            {StateRole, "stateName"},       {StateTextRole, "stateText"}, {ClosedRole, "closed"}};
}

void MarlowenTicketListModel::setTickets(std::vector<MarlowenTicket> tickets) {
    replaceRows(m_tickets, std::move(tickets));
}

// ---- tickets page ---------------------------------------------------------------------------

MarlowenTicketsModel::MarlowenTicketsModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {}

MarlowenTicketsModel::~MarlowenTicketsModel() = default;

void MarlowenTicketsModel::load() { spawn(loadAsync(), QStringLiteral("tickets")); }

QCoro::Task<> MarlowenTicketsModel::loadAsync() {
    // Copied into the coroutine before it waits. The model holds the shared pointer, so its
    // destruction expires this one. After the wait this test must come before any member is
    // touched, m_generation included, which the order of the || below ensures.
    const std::weak_ptr<int> alive = m_alive;
    // Numbers the loads so that the latest wins. If load 1 is still waiting when load 2 starts,
    // m_generation is 2; the answer to load 1 is dropped whenever it comes, and the loading flag
    // stays on for load 2.
    const int generation = ++m_generation;
    assign(this, m_loading, true, &MarlowenTicketsModel::loadingChanged);
    assign(this, m_errorText, QString(), &MarlowenTicketsModel::errorTextChanged);
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        // The rows already shown stay. The number was raised above, so an earlier load still under
        // way is dropped as well and can't fill the page after this error.
        assign(this, m_loading, false, &MarlowenTicketsModel::loadingChanged);
        assign(this, m_errorText, AppLocalizations::current().mwNotSignedIn(), &MarlowenTicketsModel::errorTextChanged);
        co_return;
    }
    auto fetching = session->api().fetchTickets(*token);
    std::vector<MarlowenTicket> tickets = co_await std::move(fetching);
    // A later load owns the page; a removed page takes nothing.
    if (alive.expired() || generation != m_generation) co_return;
    // The rows go in before the flag goes off, so a page reacting to the end of loading finds them
    // in place.
    m_tickets.setTickets(std::move(tickets));
    assign(this, m_loading, false, &MarlowenTicketsModel::loadingChanged);
}

// ---- messages -------------------------------------------------------------------------------

QVariant MarlowenTicketMessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_messages.size())) return {};
    const MarlowenTicketMessage& message = m_messages[size_t(index.row())];
    switch (role) {
        case MessageRole: return message.message;
        case IsMeRole: return message.isMe;
        // Built on each request, so the words follow the language current at that time.
        case MetaRole: return support_center::messageMeta(message);
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenTicketMessageListModel::roleNames() const {
    return {{MessageRole, "message"}, {IsMeRole, "isMe"}, {MetaRole, "meta"}};
}

void MarlowenTicketMessageListModel::setMessages(std::vector<MarlowenTicketMessage> messages) {
    replaceRows(m_messages, std::move(messages));
}

// ---- reply form -----------------------------------------------------------------------------

TicketReplyForm::TicketReplyForm(MarlowenTicketDetailModel& ticket) : QObject(&ticket), m_ticket(ticket) {}

// The form is a member of the ticket model and also its QObject child. Members are destroyed
// before the QObject base, and the form then leaves its parent's child list, so the parent doesn't
// delete it a second time.
TicketReplyForm::~TicketReplyForm() = default;

void TicketReplyForm::setDraft(const QString& draft) { assign(this, m_draft, draft, &TicketReplyForm::draftChanged); }

void TicketReplyForm::setLoading(bool on) { assign(this, m_loading, on, &TicketReplyForm::loadingChanged); }

void TicketReplyForm::submit() { spawn(submitAsync(), QStringLiteral("ticket reply")); }

QCoro::Task<bool> TicketReplyForm::submitAsync() {
    // Only the trimmed copy is sent. The draft keeps what the user typed until the service has
    // taken the reply.
    const QString text = m_draft.trimmed();
    // A closed ticket takes no reply, even when its page still offers one.
    if (text.isEmpty() || m_loading || m_ticket.closed()) co_return false;
    MarlowenSession* session = m_ticket.session();
    const std::optional<QString> token = signInToken(session);
    // Ends without a notice and leaves the draft and the loading flag as they were.
    if (!token) co_return false;
    const std::weak_ptr<int> alive = m_alive;
    // Set before the first wait. Nothing suspends between the check of m_loading above and this
    // line, so two quick submits can't both pass it.
    setLoading(true);
    auto replying = session->api().replyTicket(*token, m_ticket.ticketId(), text);
    const MarlowenOutcome outcome = co_await std::move(replying);
    // The form lives inside the ticket model, so this one test also covers m_ticket, which is used
    // below.
    if (alive.expired()) co_return false;
    // Turned off for both outcomes, so a refused reply can be sent again at once.
    setLoading(false);
    if (!outcome.ok) {
        m_ticket.notify(outcome.message);
        co_return false;
    }
    // Cleared before done(), so a handler of that signal already sees an empty box.
    setDraft(QString());
    emit done();
    auto reloading = m_ticket.loadAsync();
    co_await std::move(reloading);
    // True tells that the reply was taken, whatever the reload brought. No member is used after
    // that wait, so it needs no second test of alive.
    co_return true;
}

// ---- conversation ---------------------------------------------------------------------------

MarlowenTicketDetailModel::MarlowenTicketDetailModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {}

MarlowenTicketDetailModel::~MarlowenTicketDetailModel() = default;

// Changes the id and nothing else: the loaded ticket and its messages stay until load() is called
// and answered.
void MarlowenTicketDetailModel::setTicketId(qint64 id) {
    if (m_ticketId == id) return;
    m_ticketId = id;
    emit ticketIdChanged();
    if (!m_ticket) emit ticketChanged();  // the title names the id
}

QString MarlowenTicketDetailModel::title() const {
    // Before the first answer the subject is empty, so the title falls back to the number, just as
    // for a ticket that has no subject.
    return support_center::ticketTitle(m_ticket ? m_ticket->subject : QString(), m_ticketId);
}

// Reports in two ways, through the app's notifier and through a signal for whoever listens to this
// model. An empty text, such as a refusal without a message, shows nothing.
void MarlowenTicketDetailModel::notify(const QString& text) {
    if (text.isEmpty()) return;
    globalState().showNotifier(text);
    emit toast(text);
}

void MarlowenTicketDetailModel::load() { spawn(loadAsync(), QStringLiteral("ticket")); }

QCoro::Task<> MarlowenTicketDetailModel::loadAsync() {
    const std::weak_ptr<int> alive = m_alive;
    const int generation = ++m_generation;
    assign(this, m_loading, true, &MarlowenTicketDetailModel::loadingChanged);
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        // This page model has no error text, so without a token loading just ends. The old ticket
        // stays and loaded() is not emitted.
        assign(this, m_loading, false, &MarlowenTicketDetailModel::loadingChanged);
        co_return;
    }
    auto fetching = session->api().fetchTicketDetail(*token, m_ticketId);
    std::optional<MarlowenTicket> ticket = co_await std::move(fetching);
    if (alive.expired() || generation != m_generation) co_return;
    // Has to come before the move below, which would leave the messages empty. An answer without a
    // ticket clears the list.
    m_messages.setMessages(ticket ? ticket->messages : std::vector<MarlowenTicketMessage>());
    // Compares the whole optional, so going from a ticket to none counts as a change, while a
    // reload that brings the same ticket doesn't disturb the title and the close action.
    if (ticket != m_ticket) {
        m_ticket = std::move(ticket);
        emit ticketChanged();
    }
    assign(this, m_loading, false, &MarlowenTicketDetailModel::loadingChanged);
    // Comes last, when messages, ticket and flag are all settled. A load that was overtaken or had
    // no token never gets here, but an answer without a ticket does.
    emit loaded();
}

void MarlowenTicketDetailModel::close() { spawn(closeAsync(), QStringLiteral("ticket close")); }

QCoro::Task<bool> MarlowenTicketDetailModel::closeAsync() {
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) co_return false;
    const std::weak_ptr<int> alive = m_alive;
    auto closing = session->api().closeTicket(*token, m_ticketId);
    const bool closed = co_await std::move(closing);
    // Tested before the result is looked at, because the failure notice already needs the model.
    if (alive.expired()) co_return false;
    if (!closed) {
        notify(AppLocalizations::current().mwCloseFailedRetry());
        co_return false;
    }
    // The ticket isn't marked closed here: closed() and canClose() change when the reload brings
    // the new state. As with a reply, true means the service accepted the request, not that the
    // reload found a ticket.
    auto reloading = loadAsync();
    co_await std::move(reloading);
    co_return true;
}

// ---- notices --------------------------------------------------------------------------------

QVariant MarlowenNoticeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
        case NoticeIdRole: return QString::number(row.notice.id);
        case TitleRole: return row.notice.title;
        case DateRole: return support_center::noticeDate(row.notice.createdAt);
        case TagsRole: {
            // Collected into a QStringList because QML can use that type directly as a list of
            // strings.
            QStringList tags;
            for (const QString& tag : row.notice.tags) tags << tag;
            return tags;
        }
        case BodyRole: return row.body;
        case FoldableRole: return row.foldable;
        case ExpandedRole: return row.expanded;
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenNoticeListModel::roleNames() const {
    return {{NoticeIdRole, "noticeId"}, {TitleRole, "title"},       {DateRole, "date"},        {TagsRole, "tags"},
            {BodyRole, "body"},         {FoldableRole, "foldable"}, {ExpandedRole, "expanded"}};
}

void MarlowenNoticeListModel::setRows(std::vector<Row> rows) {
    replaceRows(m_rows, std::move(rows));
}

MarlowenNoticesModel::MarlowenNoticesModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {}

MarlowenNoticesModel::~MarlowenNoticesModel() = default;

void MarlowenNoticesModel::load() { spawn(loadAsync(), QStringLiteral("announcements")); }

QCoro::Task<> MarlowenNoticesModel::loadAsync() {
    const std::weak_ptr<int> alive = m_alive;
    const int generation = ++m_generation;
    assign(this, m_loading, true, &MarlowenNoticesModel::loadingChanged);
    assign(this, m_errorText, QString(), &MarlowenNoticesModel::errorTextChanged);
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        assign(this, m_loading, false, &MarlowenNoticesModel::loadingChanged);
        assign(this, m_errorText, AppLocalizations::current().mwNotSignedIn(), &MarlowenNoticesModel::errorTextChanged);
        co_return;
    }
    auto fetching = session->api().fetchNotices(*token);
    std::vector<MarlowenNotice> notices = co_await std::move(fetching);
    if (alive.expired() || generation != m_generation) co_return;
    // Replaces the rows but not m_expanded, which is kept by notice id and so still fits when the
    // order changes.
    show(std::move(notices));
    assign(this, m_loading, false, &MarlowenNoticesModel::loadingChanged);
}

// Rebuilds every row from the raw notices and the set of unfolded ids. Both loadAsync() and
// toggle() go through here, so a row's flags can't drift from that set.
void MarlowenNoticesModel::show(std::vector<MarlowenNotice> notices) {
    m_raw = std::move(notices);
    std::vector<MarlowenNoticeListModel::Row> rows;
    rows.reserve(m_raw.size());
    for (const MarlowenNotice& notice : m_raw) {
        const QString body = support_center::htmlToText(notice.content);
        // The length is measured on the plain text, so markup doesn't make a short notice
        // foldable.
        rows.push_back({notice, body, support_center::canFold(body), m_expanded.contains(notice.id)});
    }
    m_notices.setRows(std::move(rows));
}

void MarlowenNoticesModel::toggle(int row) {
    // The row comes from QML and may be out of date after a reload, so one outside the list is
    // ignored.
    if (row < 0 || row >= int(m_raw.size())) return;
    const qint64 id = m_raw[size_t(row)].id;
    // erase() returns how many ids it removed. For a folded notice 7 it returns 0 and 7 is
    // inserted, which unfolds it; the next call returns 1 and leaves it folded.
    if (!m_expanded.erase(id)) m_expanded.insert(id);
    // The parameter takes over the vector and show() moves it straight back into m_raw, so the
    // notices are kept without being copied. The text conversion does run again for every notice.
    show(std::move(m_raw));
}

// ---- data usage -----------------------------------------------------------------------------

QVariant MarlowenTrafficDayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
        case DateRole: return support_center::dayDate(row.day.recordAt);
        case UploadRole: return support_center::formatBytes(row.day.u);
        case DownloadRole: return support_center::formatBytes(row.day.d);
        // Formats the sum of the bytes, not of the rounded texts: 1500 up and 1500 down each show
        // "1.5 KB", while the total shows "2.9 KB".
        case TotalRole: return support_center::formatBytes(row.day.u + row.day.d);
        case ShareRole: return row.share;
        default: return {};
    }
}

QHash<int, QByteArray> MarlowenTrafficDayListModel::roleNames() const {
    return {{DateRole, "date"}, {UploadRole, "upload"}, {DownloadRole, "download"}, {TotalRole, "total"},
            {ShareRole, "share"}};
}

void MarlowenTrafficDayListModel::setRows(std::vector<Row> rows) {
    replaceRows(m_rows, std::move(rows));
}

MarlowenStatModel::MarlowenStatModel(QObject* parent) : QObject(parent), m_session(marlowenSession()) {}

MarlowenStatModel::~MarlowenStatModel() = default;

void MarlowenStatModel::load() { spawn(loadAsync(), QStringLiteral("data usage")); }

QCoro::Task<> MarlowenStatModel::loadAsync() {
    const std::weak_ptr<int> alive = m_alive;
    const int generation = ++m_generation;
    assign(this, m_loading, true, &MarlowenStatModel::loadingChanged);
    assign(this, m_errorText, QString(), &MarlowenStatModel::errorTextChanged);
    MarlowenSession* session = m_session;
    const std::optional<QString> token = signInToken(session);
    if (!token) {
        assign(this, m_loading, false, &MarlowenStatModel::loadingChanged);
        assign(this, m_errorText, AppLocalizations::current().mwNotSignedIn(), &MarlowenStatModel::errorTextChanged);
        co_return;
    }
    auto fetching = session->api().fetchTrafficLog(*token);
    const std::vector<MarlowenTrafficLog> days = co_await std::move(fetching);
    if (alive.expired() || generation != m_generation) co_return;
    // Days and totals are both in place before the loading flag goes off.
    show(days);
    assign(this, m_loading, false, &MarlowenStatModel::loadingChanged);
}

// Needs two passes over the days, since a share can't be worked out until the busiest day is
// known. Days of 400 and 100 bytes get the shares 1.0 and 0.25.
void MarlowenStatModel::show(const std::vector<MarlowenTrafficLog>& days) {
    const support_center::TrafficTotals totals = support_center::trafficTotals(days);
    std::vector<MarlowenTrafficDayListModel::Row> rows;
    rows.reserve(days.size());
    for (const MarlowenTrafficLog& day : days) rows.push_back({day, support_center::dayShare(day, totals.busiestDay)});
    m_days.setRows(std::move(rows));
    // One signal serves all three total texts. The comparison includes the busiest day, so the
    // signal can also come when the texts stay the same.
    if (totals != m_totals) {
        m_totals = totals;
        emit totalsChanged();
    }
}

void registerSupportCenterQmlModule() {
    // The pages use the service's app bar.
    registerServiceQmlModule();
    // The comma turns a call without a result into a value for the static, whose initialization
    // runs once per process, so calling this function again doesn't register the types twice.
    static const bool registered = (qml_register_types_Vantrel_SupportCenter(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
