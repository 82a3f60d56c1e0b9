#pragma once

#include <optional>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "models/group.h"
#include "state/observable.h"
#include "views/proxies/card_rows.h"
#include "views/proxies/delay_test.h"
#include "views/proxies/proxies_geometry.h"
#include "views/proxies/proxies_list_geometry.h"

namespace vantrel {

// The list style: every shown group as a header followed, when unfolded, by
// rows of cards. The model holds only the items near the viewport, each with
// its fixed place, so a list of any length is laid out without measuring.
class ProxiesListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupCountChanged)
    // The whole list's height, its padding included.
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY heightsChanged)
    Q_PROPERTY(double itemHeight READ itemHeight NOTIFY heightsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
    Q_PROPERTY(QString cardType READ cardType NOTIFY cardTypeChanged)
    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY iconStyleChanged)
    // The scroll position and the viewport's height, from the view.
    Q_PROPERTY(double viewportY READ viewportY WRITE setViewportY NOTIFY viewportChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(int pinnedIndex READ pinnedIndex NOTIFY pinnedChanged)
    Q_PROPERTY(double pinnedOffset READ pinnedOffset NOTIFY pinnedChanged)
    Q_PROPERTY(QVariantMap pinnedHeader READ pinnedHeader NOTIFY pinnedHeaderChanged)
    Q_PROPERTY(double bodyMediumHeight READ bodyMediumHeight WRITE setBodyMediumHeight NOTIFY heightsChanged)
    Q_PROPERTY(double bodySmallHeight READ bodySmallHeight WRITE setBodySmallHeight NOTIFY heightsChanged)
    Q_PROPERTY(double labelSmallHeight READ labelSmallHeight WRITE setLabelSmallHeight NOTIFY heightsChanged)
    Q_PROPERTY(double titleMediumHeight READ titleMediumHeight WRITE setTitleMediumHeight NOTIFY heightsChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "header", "gap", "row"
        ItemYRole,                    // top in the list's content, padding included
        ItemHeightRole,
        GroupNameRole,
        HeaderRole,  // headers: what the header shows (see pinnedHeader)
        CardsRole,   // rows: one map of card roles per card
    };

    explicit ProxiesListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int groupCount() const { return int(m_groups.size()); }
    double contentHeight() const { return m_layout.extent + 2 * kProxiesListPadding; }
    double headerHeight() const { return listHeaderHeight(m_lines); }
    double itemHeight() const { return getItemHeight(m_cardType, m_lines); }
    int columns() const { return m_columns; }
    QString cardType() const;
    QString iconStyle() const;
    double viewportY() const { return m_viewportY; }
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportY(double value);
    void setViewportHeight(double value);
    int pinnedIndex() const { return m_pinned.currentIndex; }
    double pinnedOffset() const { return m_pinned.offset; }
    QVariantMap pinnedHeader() const;
    double maxScrollExtent() const;
    const std::vector<double>& headerOffsets() const { return m_layout.headerOffsets; }
    double bodyMediumHeight() const { return m_lines.bodyMedium; }
    double bodySmallHeight() const { return m_lines.bodySmall; }
    double labelSmallHeight() const { return m_lines.labelSmall; }
    double titleMediumHeight() const { return m_lines.titleMedium; }
    void setBodyMediumHeight(double value);
    void setBodySmallHeight(double value);
    void setLabelSmallHeight(double value);
    void setTitleMediumHeight(double value);

    // Folds or unfolds a group; first asks the view to bring its header into view.
    Q_INVOKABLE void toggle(const QString& groupName);
    // The offset of a group's header among the shown groups (-1: none).
    Q_INVOKABLE double headerOffset(int group) const;
    // Where locate scrolls to for a group; -1 when the group is not shown.
    Q_INVOKABLE double locateTarget(const QString& groupName) const;
    // Tests the group's shown proxies; a second call while one runs does nothing.
    Q_INVOKABLE void delayTestGroup(const QString& groupName);
    Q_INVOKABLE bool isTesting(const QString& groupName) const { return m_testing.count(groupName) > 0; }
    Q_INVOKABLE void pick(const QString& groupName, int proxyIndex);
    Q_INVOKABLE void testDelay(const QString& groupName, int proxyIndex);
    Q_INVOKABLE QString elideName(const QString& text, const QFont& font, double width, int maxLines) const;
    // The list's scroll offset, kept for the process across rebuilds and returns.
    Q_INVOKABLE double storedOffset() const;
    Q_INVOKABLE void storeOffset(double offset) const;

    void setDelayTestPorts(DelayTestPorts ports) { m_ports = std::move(ports); }
    // Runs the pending refresh now (tests).
    void flush() { refresh(); }

signals:
    void groupCountChanged();
    void contentHeightChanged();
    void heightsChanged();
    void columnsChanged();
    void cardTypeChanged();
    void iconStyleChanged();
    void viewportChanged();
    void pinnedChanged();
    void pinnedHeaderChanged();
    // The view moves to `y` at once, without animation.
    void jumpRequested(double y);
    void delayTestFinished(const QString& groupName);

private:
    struct HeaderInfo {
        QString name;
        QString typeName;
        QString selectedName;
        QString icon;
        bool expanded = false;
        bool operator==(const HeaderInfo&) const = default;
    };

    void scheduleRefresh();
    void refresh();
    void relayout(bool structural);
    void moveWindow(bool rebuild);
    void updatePinned();
    int groupIndex(const QString& name) const;
    QVariantMap headerVariant(int group) const;
    QVariantList cardsVariant(const ProxiesListItem& item) const;
    static QCoro::Task<> runDelayTest(QPointer<ProxiesListModel> self, DelayTestPorts ports, QString groupName,
                                      std::vector<Proxy> proxies, std::optional<QString> testUrl);

    std::vector<Group> m_groups;
    std::vector<HeaderInfo> m_headers;
    std::vector<GroupCards> m_cards;  // empty for folded groups
    ProxiesListLayout m_layout;
    int m_first = 0;  // the items in the model: [m_first, m_last)
    int m_last = 0;
    int m_columns = 1;
    ProxyCardType m_cardType = ProxyCardType::expand;
    ProxiesIconStyle m_iconStyle = ProxiesIconStyle::standard;
    TextLineHeights m_lines;
    double m_viewportY = 0;
    double m_viewportHeight = 0;
    ProxiesListHeaderSelectorState m_pinned{0, -1};
    std::set<QString> m_testing;
    std::optional<DelayTestPorts> m_ports;
    QTimer m_refresh;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
