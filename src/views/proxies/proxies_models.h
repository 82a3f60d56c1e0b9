#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "models/group.h"
#include "state/observable.h"
#include "views/proxies/card_rows.h"
#include "views/proxies/delay_test.h"
#include "views/proxies/proxies_geometry.h"
#include "views/proxies/tab_controller.h"

namespace vantrel {

class AppContainer;

// The proxies page's frame: which style, the actions it offers, the loading
// bar and the search text.
class ProxiesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isTab READ isTab NOTIFY isTabChanged)
    Q_PROPERTY(bool hasProviders READ hasProviders NOTIFY hasProvidersChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)

public:
    explicit ProxiesPageModel(QObject* parent = nullptr);

    bool isTab() const { return m_isTab; }
    bool hasProviders() const { return m_hasProviders; }
    bool loading() const { return m_loading; }
    QString query() const;

    // The search field's text, as typed.
    Q_INVOKABLE void search(const QString& text);

signals:
    void isTabChanged();
    void hasProvidersChanged();
    void loadingChanged();
    void queryChanged();
    // Another page is shown now: the page leaves search mode.
    void pageLeft();

private:
    bool m_isTab = false;
    bool m_hasProviders = false;
    bool m_loading = false;
    Subscriptions m_subscriptions;
};

// The tab style: the group names in tab order, the tab to open, the grid's
// columns, card size and card height, the delay test of the current group.
class ProxiesTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Change only when the list of names does: the tab bar is made anew then.
    Q_PROPERTY(QStringList groupNames READ groupNames NOTIFY controllerChanged)
    Q_PROPERTY(bool hasController READ hasController NOTIFY controllerChanged)
    Q_PROPERTY(int initialIndex READ initialIndex NOTIFY controllerChanged)
    Q_PROPERTY(int generation READ generation NOTIFY controllerChanged)
    Q_PROPERTY(QString currentGroupName READ currentGroupName NOTIFY currentGroupNameChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
    Q_PROPERTY(QString cardType READ cardType NOTIFY cardTypeChanged)
    Q_PROPERTY(double itemHeight READ itemHeight NOTIFY itemHeightChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    // Line heights of the text styles (bm, bs, ls, tm), from the view's Measure.
    Q_PROPERTY(double bodyMediumHeight READ bodyMediumHeight WRITE setBodyMediumHeight NOTIFY linesChanged)
    Q_PROPERTY(double bodySmallHeight READ bodySmallHeight WRITE setBodySmallHeight NOTIFY linesChanged)
    Q_PROPERTY(double labelSmallHeight READ labelSmallHeight WRITE setLabelSmallHeight NOTIFY linesChanged)

public:
    explicit ProxiesTabModel(QObject* parent = nullptr);

    QStringList groupNames() const;
    bool hasController() const { return m_keeper.hasController(); }
    int initialIndex() const { return m_keeper.initialIndex(); }
    int generation() const { return m_keeper.generation(); }
    QString currentGroupName() const { return m_currentGroupName; }
    int columns() const { return m_columns; }
    QString cardType() const;
    double itemHeight() const { return getItemHeight(m_cardType, m_lines); }
    bool testing() const { return m_testing; }
    double bodyMediumHeight() const { return m_lines.bodyMedium; }
    double bodySmallHeight() const { return m_lines.bodySmall; }
    double labelSmallHeight() const { return m_lines.labelSmall; }
    void setBodyMediumHeight(double value);
    void setBodySmallHeight(double value);
    void setLabelSmallHeight(double value);

    // The tab at `index` is shown: its group becomes the profile's current group.
    Q_INVOKABLE void selectTab(int index);
    // A group chosen in the more sheet; gives its tab index, -1 when it is gone.
    Q_INVOKABLE int chooseGroup(const QString& name);
    // Tests the current group's shown proxies; a second call while one runs does nothing.
    Q_INVOKABLE void delayTestCurrentGroup();

    // For tests: the delay-test ports (the app's by default).
    void setDelayTestPorts(DelayTestPorts ports) { m_ports = std::move(ports); }

signals:
    void controllerChanged();
    void currentGroupNameChanged();
    void columnsChanged();
    void cardTypeChanged();
    void itemHeightChanged();
    void testingChanged();
    void linesChanged();
    void delayTestFinished();

private:
    void refresh();
    void setLines(double TextLineHeights::*field, double value);
    static QCoro::Task<> runDelayTest(QPointer<ProxiesTabModel> self, DelayTestPorts ports, std::vector<Proxy> proxies,
                                      std::optional<QString> testUrl);

    TabControllerKeeper m_keeper;
    QString m_currentGroupName;
    int m_columns = 1;
    ProxyCardType m_cardType = ProxyCardType::expand;
    TextLineHeights m_lines;
    bool m_testing = false;
    std::optional<DelayTestPorts> m_ports;
    Subscriptions m_subscriptions;
};

// One group's proxies as cards: a row per shown proxy, updated row by row.
class ProxyGroupModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DisplayNameRole,
        TypeRole,         // the type as a shrink or min card shows it
        DescriptionRole,  // the description as an expand card shows it
        BannerRole,       // a subscription's note, not a proxy
        BannerTextRole,
        SelectedRole,
        PinnedRole,       // the stored choice of a url-test or fallback group
        PinnableRole,
        DelayLookRole,    // "untested", "testing", "fast", "slow", "timeout"
        DelayTextRole,
        DelayColorRole,
    };

    explicit ProxyGroupModel(QObject* parent = nullptr);

    QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name);
    int count() const { return int(m_proxies.size()); }
    int selectedIndex() const { return m_selectedIndex; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A tap on the card: chooses, pins or unpins; in a group that cannot be
    // chosen in, a notice and nothing else.
    Q_INVOKABLE void pick(int row);
    Q_INVOKABLE void testDelay(int row);
    // Where locate scrolls to, or -1 when the grid cannot scroll.
    Q_INVOKABLE double locateTarget(int columns, double itemHeight, double maxScrollExtent) const;
    // A card's name as it fits its lines (see elideToLines).
    Q_INVOKABLE QString elideName(const QString& text, const QFont& font, double width, int maxLines) const;
    // The grid's scroll offset, kept per profile and group for the process.
    Q_INVOKABLE double storedOffset() const;
    Q_INVOKABLE void storeOffset(double offset) const;

    void setDelayTestPorts(DelayTestPorts ports) { m_ports = std::move(ports); }

signals:
    void groupNameChanged();
    void countChanged();
    void selectedIndexChanged();

private:
    void scheduleRefresh();
    void refresh();
    // The card of `row`, made on first use.
    const CardRow& card(int row) const;

    QString m_groupName;
    // The group's own fields; its members are m_proxies.
    std::optional<Group> m_group;
    QList<Proxy> m_proxies;
    // A group can hold thousands of proxies and the grid shows a few dozen:
    // a card is made when the grid first asks for it, in a run with its
    // neighbours. Only made cards are compared on a refresh, as no view has
    // seen the others.
    mutable std::map<int, CardRow> m_cards;
    int m_selectedIndex = 0;
    std::optional<DelayTestPorts> m_ports;
    QTimer m_refresh;
    Subscriptions m_subscriptions;
};

// The display settings sheet: the five fields of the proxies style.
class ProxiesSettingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)
    Q_PROPERTY(QString layout READ layout WRITE setLayout NOTIFY layoutChanged)
    Q_PROPERTY(QString iconStyle READ iconStyle WRITE setIconStyle NOTIFY iconStyleChanged)
    Q_PROPERTY(QString cardType READ cardType WRITE setCardType NOTIFY cardTypeChanged)

public:
    explicit ProxiesSettingModel(QObject* parent = nullptr);

    QString type() const;
    QString sortType() const;
    QString layout() const;
    QString iconStyle() const;
    QString cardType() const;
    void setType(const QString& value);
    void setSortType(const QString& value);
    void setLayout(const QString& value);
    void setIconStyle(const QString& value);
    void setCardType(const QString& value);

signals:
    void typeChanged();
    void sortTypeChanged();
    void layoutChanged();
    void iconStyleChanged();
    void cardTypeChanged();

private:
    Subscriptions m_subscriptions;
};

// Makes the module "Vantrel.Proxies" importable; call once before loading QML.
void registerProxiesQmlModule();

}  // namespace vantrel
