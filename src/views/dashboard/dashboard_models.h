#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "views/dashboard/connect_button_state.h"
#include "views/dashboard/dashboard_layout.h"

namespace vantrel {

class AppContainer;

// The page: the column count, the spacing, the card list, the card heights
// and the edit mode that stores the order of the editable grid.
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacing READ spacing NOTIFY layoutChanged)
    Q_PROPERTY(QStringList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    // The theme's text scale, bound by the page.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)

public:
    explicit DashboardModel(QObject* parent = nullptr);

    int columns() const { return m_columns; }
    qreal spacing() const;
    QStringList cards() const { return m_cards; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);

    // getWidgetHeight of `rows` rows at the current text scale.
    Q_INVOKABLE qreal widgetHeight(qreal rows) const;
    Q_INVOKABLE int crossAxisCellCount(const QString& card) const;
    // Stores the editable grid's order; an empty order stores nothing.
    Q_INVOKABLE void save(const QStringList& order);

signals:
    void layoutChanged();
    void cardsChanged();
    void editingChanged();

private:
    AppContainer* container() const;

    QStringList m_cards;
    bool m_editing = false;
    qreal m_textScale = 1;
    int m_columns = 8;
    Subscriptions m_subscriptions;
};

// A card's refresh that follows the traffic samples. While drawing is paused
// (the window in the background) the samples only mark it stale; it runs once
// when drawing comes back, so a hidden window lays out no text each second.
class RefreshWhileDrawn {
public:
    RefreshWhileDrawn(QObject* owner, std::function<void()> refresh);
    // It stays where it was made: the owner's connection points at it.
    RefreshWhileDrawn(const RefreshWhileDrawn&) = delete;
    RefreshWhileDrawn& operator=(const RefreshWhileDrawn&) = delete;
    // Refreshes now, or once drawing resumes.
    void operator()();

private:
    std::function<void()> m_refresh;
    bool m_stale = false;
};

// QTimer behind the connect button; its debounce is the app's debouncer.
class QtTimerHost : public TimerHost {
public:
    std::unique_ptr<TimerHandle> start(Millis interval, bool repeat, std::function<void()> tick) override;
    void debounceUpdateStatus(Millis wait, std::function<void()> work) override;
};

class ConnectButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString look READ look NOTIFY changed)
    Q_PROPERTY(QString indicator READ indicator NOTIFY changed)
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool isStart READ isStart NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool pulse READ pulse NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(QString subLabel READ subLabel NOTIFY changed)
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    // Only the speed line follows the samples.
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedTextChanged)

public:
    explicit ConnectButtonModel(QObject* parent = nullptr);
    ~ConnectButtonModel() override;

    QString look() const { return connectLookName(m_state->look()); }
    QString indicator() const { return connectIndicatorName(m_state->indicator()); }
    int countdown() const { return m_state->countdown(); }
    bool isStart() const { return m_state->isStart(); }
    bool starting() const { return m_state->starting(); }
    bool pulse() const { return m_state->pulse(); }
    QString mainLabel() const;
    QString subLabel() const;
    QString statusKind() const { return m_state->statusKind(); }
    QString speedText() const { return m_speedText; }

    Q_INVOKABLE void tap() { m_state->tap(); }

signals:
    void changed();
    void speedTextChanged();
    // No profile, no import running or failed: the service's onboarding.
    void onboardingRequested();

private:
    void refreshSpeed();

    QtTimerHost m_timers;
    std::unique_ptr<ConnectButtonState> m_state;
    QString m_speedText;
    RefreshWhileDrawn m_speedRefresh{this, [this] { refreshSpeed(); }};
    Subscriptions m_subscriptions;
};

class MarlowenAccountModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString planLine READ planLine NOTIFY changed)
    Q_PROPERTY(bool planLineRed READ planLineRed NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString noUserLine READ noUserLine NOTIFY changed)
    Q_PROPERTY(QString remain READ remain NOTIFY changed)
    Q_PROPERTY(QString remainNote READ remainNote NOTIFY changed)
    Q_PROPERTY(qreal remainRatio READ remainRatio NOTIFY changed)
    Q_PROPERTY(bool warning READ warning NOTIFY changed)
    Q_PROPERTY(QString avatarId READ avatarId NOTIFY avatarChanged)
    Q_PROPERTY(QStringList avatarIds READ avatarIds CONSTANT)

public:
    explicit MarlowenAccountModel(QObject* parent = nullptr);

    QString name() const { return m_look.name; }
    QString planLine() const { return m_look.planLine; }
    bool planLineRed() const { return m_look.planLineRed; }
    bool hasUser() const { return m_look.hasUser; }
    QString noUserLine() const { return m_look.noUserLine; }
    QString remain() const { return m_look.remain; }
    QString remainNote() const { return m_look.remainNote; }
    qreal remainRatio() const { return m_look.remainRatio; }
    bool warning() const { return m_look.warning; }
    QString avatarId() const;
    QStringList avatarIds() const;

    // The user centre over the content, or as a page of its own in a window
    // narrower than 640 px; true for the page.
    Q_INVOKABLE bool openUserCenter(qreal windowWidth);
    Q_INVOKABLE void openShop();
    Q_INVOKABLE void selectAvatar(const QString& id);
    // Judges expiry again against now.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void avatarChanged();

private:
    dashboard::AccountLook m_look;
    Subscriptions m_subscriptions;
};

class OutboundModeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)

public:
    explicit OutboundModeModel(QObject* parent = nullptr);
    QString mode() const;
    // See handleChangeMode: the current mode again changes nothing.
    Q_INVOKABLE void changeMode(const QString& mode);

signals:
    void modeChanged();

private:
    Subscriptions m_subscriptions;
};

class TrafficUsageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal up READ up NOTIFY changed)
    Q_PROPERTY(qreal down READ down NOTIFY changed)
    Q_PROPERTY(QString upValue READ upValue NOTIFY changed)
    Q_PROPERTY(QString upUnit READ upUnit NOTIFY changed)
    Q_PROPERTY(QString downValue READ downValue NOTIFY changed)
    Q_PROPERTY(QString downUnit READ downUnit NOTIFY changed)

public:
    explicit TrafficUsageModel(QObject* parent = nullptr);
    qreal up() const { return m_up; }
    qreal down() const { return m_down; }
    QString upValue() const;
    QString upUnit() const;
    QString downValue() const;
    QString downUnit() const;

signals:
    void changed();

private:
    double m_up = 0;
    double m_down = 0;
    RefreshWhileDrawn m_announce{this, [this] { emit changed(); }};
    Subscriptions m_subscriptions;
};

class NetworkSpeedModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(QVariantList points READ points NOTIFY changed)

public:
    explicit NetworkSpeedModel(QObject* parent = nullptr);
    QString speedText() const { return m_speedText; }
    QVariantList points() const { return m_points; }

signals:
    void changed();

private:
    void refresh();

    QString m_speedText;
    QVariantList m_points;
    RefreshWhileDrawn m_refresh{this, [this] { refresh(); }};
    Subscriptions m_subscriptions;
};

class CurrentRouteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString routeName READ routeName NOTIFY changed)

public:
    explicit CurrentRouteModel(QObject* parent = nullptr);
    QString routeName() const { return m_routeName; }
    Q_INVOKABLE void open();

signals:
    void changed();

private:
    void refresh();

    QString m_routeName;
    Subscriptions m_subscriptions;
    Subscription m_selection;
};

class NetworkDetectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY changed)
    Q_PROPERTY(QString ip READ ip NOTIFY changed)
    Q_PROPERTY(QString flag READ flag NOTIFY changed)

public:
    explicit NetworkDetectionModel(QObject* parent = nullptr);
    bool loading() const;
    bool hasInfo() const;
    QString ip() const;
    QString flag() const;
    Q_INVOKABLE void check();
    Q_INVOKABLE void showTip();

signals:
    void changed();

private:
    Subscriptions m_subscriptions;
};

class IntranetIpModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)

public:
    explicit IntranetIpModel(QObject* parent = nullptr);
    bool known() const;
    QString address() const;

signals:
    void changed();

private:
    Subscriptions m_subscriptions;
};

// Measures the app's and the core's memory every 2 s while a card lives;
// the last amount is shared by every memory card.
class MemoryInfoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)

public:
    explicit MemoryInfoModel(QObject* parent = nullptr);
    ~MemoryInfoModel() override;
    QString value() const;
    QString unit() const;
    Q_INVOKABLE void collectGarbage();

signals:
    void changed();

private:
    void update();

    QTimer m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Subscription m_watch;
};

// Makes the module "Vantrel.Dashboard" importable; call once before loading QML.
void registerDashboardQmlModule();

}  // namespace vantrel
