#pragma once

#include "views/service/service_rows.h"

#include <memory>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "marlowen/records.h"
#include "views/support_center/support_center_logic.h"

namespace vantrel {

class MarlowenSession;

// ---- tickets --------------------------------------------------------------------------------

// The user's tickets in the service's order, one row each, updated row by row.
class MarlowenTicketListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the tickets page's tickets")

public:
    enum Role { TicketIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, StateRole, StateTextRole, ClosedRole };
    using ServiceListModel::ServiceListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_tickets.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setTickets(std::vector<MarlowenTicket> tickets);
    const std::vector<MarlowenTicket>& tickets() const { return m_tickets; }

private:
    std::vector<MarlowenTicket> m_tickets;
};

// The tickets page: loads when shown, on refresh and when a conversation it
// opened returns. Nothing polls.
class MarlowenTicketsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QObject* tickets READ tickets CONSTANT)

public:
    explicit MarlowenTicketsModel(QObject* parent = nullptr);
    ~MarlowenTicketsModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QObject* tickets() { return &m_tickets; }
    MarlowenTicketListModel& ticketList() { return m_tickets; }

    Q_INVOKABLE void load();
    QCoro::Task<> loadAsync();

signals:
    void loadingChanged();
    void errorTextChanged();

private:
    MarlowenSession* m_session;
    bool m_loading = true;
    QString m_errorText;
    MarlowenTicketListModel m_tickets;
    int m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The messages of one ticket, oldest first as the service sends them.
class MarlowenTicketMessageListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a ticket's messages")

public:
    enum Role { MessageRole = Qt::UserRole + 1, IsMeRole, MetaRole };
    using ServiceListModel::ServiceListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_messages.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setMessages(std::vector<MarlowenTicketMessage> messages);

private:
    std::vector<MarlowenTicketMessage> m_messages;
};

class MarlowenTicketDetailModel;

// The reply box of a conversation: the draft, the send and its flag. A blank
// draft, a second send while one runs and a closed ticket send nothing. A
// refused reply keeps the draft and says why.
class TicketReplyForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the conversation")
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit TicketReplyForm(MarlowenTicketDetailModel& ticket);
    ~TicketReplyForm() override;

    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool loading() const { return m_loading; }

    Q_INVOKABLE void submit();
    // The same, for a caller that waits: true when the service took the reply.
    QCoro::Task<bool> submitAsync();

signals:
    void draftChanged();
    void loadingChanged();
    // Sent: the draft is empty and the conversation reloads.
    void done();

private:
    void setLoading(bool on);

    MarlowenTicketDetailModel& m_ticket;
    QString m_draft;
    bool m_loading = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// One ticket's conversation: its messages, the reply box and closing it.
class MarlowenTicketDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A 64-bit id, as text.
    Q_PROPERTY(QString ticketId READ ticketIdText WRITE setTicketIdText NOTIFY ticketIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString title READ title NOTIFY ticketChanged)
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY ticketChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY ticketChanged)
    // The close action shows for a loaded ticket that is still open.
    Q_PROPERTY(bool canClose READ canClose NOTIFY ticketChanged)
    Q_PROPERTY(QObject* messages READ messages CONSTANT)
    Q_PROPERTY(QObject* reply READ reply CONSTANT)

public:
    explicit MarlowenTicketDetailModel(QObject* parent = nullptr);
    ~MarlowenTicketDetailModel() override;

    qint64 ticketId() const { return m_ticketId; }
    void setTicketId(qint64 id);
    QString ticketIdText() const { return QString::number(m_ticketId); }
    void setTicketIdText(const QString& id) { setTicketId(id.toLongLong()); }
    bool loading() const { return m_loading; }
    QString title() const;
    bool hasTicket() const { return m_ticket.has_value(); }
    bool closed() const { return m_ticket && m_ticket->isClosed(); }
    bool canClose() const { return m_ticket && !m_ticket->isClosed(); }
    const std::optional<MarlowenTicket>& ticket() const { return m_ticket; }
    QObject* messages() { return &m_messages; }
    MarlowenTicketMessageListModel& messageList() { return m_messages; }
    QObject* reply() { return &m_reply; }
    TicketReplyForm& replyForm() { return m_reply; }
    MarlowenSession* session() const { return m_session; }

    Q_INVOKABLE void load();
    QCoro::Task<> loadAsync();
    // Runs after the user confirmed.
    Q_INVOKABLE void close();
    QCoro::Task<bool> closeAsync();

    void notify(const QString& text);

signals:
    void ticketIdChanged();
    void loadingChanged();
    void ticketChanged();
    // A load ended with the ticket in: the page scrolls to its end.
    void loaded();
    void toast(const QString& text);

private:
    MarlowenSession* m_session;
    qint64 m_ticketId = 0;
    bool m_loading = true;
    std::optional<MarlowenTicket> m_ticket;
    MarlowenTicketMessageListModel m_messages;
    TicketReplyForm m_reply{*this};
    int m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// ---- announcements -----------------------------------------------------------------------

// The notices, one row each, with their bodies as plain text.
class MarlowenNoticeListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the announcements page's notices")

public:
    enum Role { NoticeIdRole = Qt::UserRole + 1, TitleRole, DateRole, TagsRole, BodyRole, FoldableRole, ExpandedRole };

    struct Row {
        MarlowenNotice notice;
        QString body;  // the content as plain text
        bool foldable = false;
        bool expanded = false;
        bool operator==(const Row&) const = default;
    };

    using ServiceListModel::ServiceListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

// The announcements page. Every notice starts folded; the unfolded ones stay
// so across reloads.
class MarlowenNoticesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QObject* notices READ notices CONSTANT)

public:
    explicit MarlowenNoticesModel(QObject* parent = nullptr);
    ~MarlowenNoticesModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QObject* notices() { return &m_notices; }
    MarlowenNoticeListModel& noticeList() { return m_notices; }

    Q_INVOKABLE void load();
    QCoro::Task<> loadAsync();
    // "Read more" / "Collapse" of a row.
    Q_INVOKABLE void toggle(int row);
    // The notices as the service sent them, shown with the expanded set.
    void show(std::vector<MarlowenNotice> notices);

signals:
    void loadingChanged();
    void errorTextChanged();

private:
    MarlowenSession* m_session;
    bool m_loading = true;
    QString m_errorText;
    std::vector<MarlowenNotice> m_raw;
    std::set<qint64> m_expanded;
    MarlowenNoticeListModel m_notices;
    int m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// ---- data usage --------------------------------------------------------------------------

// The days of traffic, one row each, with the bar relative to the busiest day.
class MarlowenTrafficDayListModel : public ServiceListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the data-usage page's days")

public:
    enum Role { DateRole = Qt::UserRole + 1, UploadRole, DownloadRole, TotalRole, ShareRole };

    struct Row {
        MarlowenTrafficLog day;
        double share = 0.0;
        bool operator==(const Row&) const = default;
    };

    using ServiceListModel::ServiceListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<Row> rows);

private:
    std::vector<Row> m_rows;
};

// The data-usage page: the three totals and the days.
class MarlowenStatModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY totalsChanged)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(QObject* days READ days CONSTANT)

public:
    explicit MarlowenStatModel(QObject* parent = nullptr);
    ~MarlowenStatModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    const support_center::TrafficTotals& totals() const { return m_totals; }
    QString uploadText() const { return support_center::formatBytes(m_totals.upload); }
    QString downloadText() const { return support_center::formatBytes(m_totals.download); }
    QString totalText() const { return support_center::formatBytes(m_totals.total()); }
    QObject* days() { return &m_days; }
    MarlowenTrafficDayListModel& dayList() { return m_days; }

    Q_INVOKABLE void load();
    QCoro::Task<> loadAsync();
    void show(const std::vector<MarlowenTrafficLog>& days);

signals:
    void loadingChanged();
    void errorTextChanged();
    void totalsChanged();

private:
    MarlowenSession* m_session;
    bool m_loading = true;
    QString m_errorText;
    support_center::TrafficTotals m_totals;
    MarlowenTrafficDayListModel m_days;
    int m_generation = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Makes the module "Vantrel.SupportCenter" importable; call once before loading QML.
void registerSupportCenterQmlModule();

}  // namespace vantrel
