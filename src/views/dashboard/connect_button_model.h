/*
 * Declares the object QML binds to for the connect button, and the Qt timers that drive it. Apart
 * from speedText, the properties are computed from ConnectButtonState on each read and share one
 * signal, so a single state change makes QML read them together and nothing has to be kept in step
 * here. speedText is cached, because its refresh compares the new text with the old one before it
 * notifies.
 */
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "views/dashboard/connect_button_state.h"
#include "views/dashboard/refresh_while_drawn.h"

namespace vantrel {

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

    // Must stay declared before m_state, which keeps a reference to it: members are destroyed in
    // reverse order, so the host is still there while the state drops its timers.
    QtTimerHost m_timers;
    std::unique_ptr<ConnectButtonState> m_state;
    QString m_speedText;
    // The traffic listener goes through this object instead of calling refreshSpeed() itself; only
    // the constructor calls that directly, to fill the first text.
    RefreshWhileDrawn m_speedRefresh{this, [this] { refreshSpeed(); }};
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
