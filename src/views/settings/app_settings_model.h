/*
 * Offers on/off settings to QML as properties that can be read and written. The object stores no
 * values of its own, only its subscriptions, so several instances would show the same settings. A
 * view writes through a setter and learns of changes through the signal of that one property, so
 * its other bindings are not evaluated again.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// The nine switches of the application settings page.
class AppSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool minimizeOnExit READ minimizeOnExit WRITE setMinimizeOnExit NOTIFY minimizeOnExitChanged)
    Q_PROPERTY(bool autoLaunch READ autoLaunch WRITE setAutoLaunch NOTIFY autoLaunchChanged)
    Q_PROPERTY(bool silentLaunch READ silentLaunch WRITE setSilentLaunch NOTIFY silentLaunchChanged)
    Q_PROPERTY(bool autoRun READ autoRun WRITE setAutoRun NOTIFY autoRunChanged)
    Q_PROPERTY(bool isAnimateToPage READ isAnimateToPage WRITE setIsAnimateToPage NOTIFY isAnimateToPageChanged)
    Q_PROPERTY(bool openLogs READ openLogs WRITE setOpenLogs NOTIFY openLogsChanged)
    Q_PROPERTY(bool closeConnections READ closeConnections WRITE setCloseConnections NOTIFY closeConnectionsChanged)
    Q_PROPERTY(bool onlyStatisticsProxy READ onlyStatisticsProxy WRITE setOnlyStatisticsProxy NOTIFY onlyStatisticsProxyChanged)
    Q_PROPERTY(bool autoCheckUpdate READ autoCheckUpdate WRITE setAutoCheckUpdate NOTIFY autoCheckUpdateChanged)

public:
    // The default argument matters: QML can create an element only from a constructor that needs
    // no arguments.
    explicit AppSettingsModel(QObject* parent = nullptr);

    // The accessors are defined by a macro in the source file, which takes each getter's name as
    // the settings field's name; renaming one means renaming the other.
    bool minimizeOnExit() const;
    void setMinimizeOnExit(bool value);
    bool autoLaunch() const;
    void setAutoLaunch(bool value);
    bool silentLaunch() const;
    void setSilentLaunch(bool value);
    bool autoRun() const;
    void setAutoRun(bool value);
    bool isAnimateToPage() const;
    void setIsAnimateToPage(bool value);
    bool openLogs() const;
    void setOpenLogs(bool value);
    bool closeConnections() const;
    void setCloseConnections(bool value);
    bool onlyStatisticsProxy() const;
    void setOnlyStatisticsProxy(bool value);
    bool autoCheckUpdate() const;
    void setAutoCheckUpdate(bool value);

signals:
    void minimizeOnExitChanged();
    void autoLaunchChanged();
    void silentLaunchChanged();
    void autoRunChanged();
    void isAnimateToPageChanged();
    void openLogsChanged();
    void closeConnectionsChanged();
    void onlyStatisticsProxyChanged();
    void autoCheckUpdateChanged();

private:
    // The listeners are given this model's pointer, so they are held as a member to tie them to
    // its lifetime.
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
