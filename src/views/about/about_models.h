#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

// Five taps on the about page's header, each within a second of the one
// before, turn developer mode on. A pause of a second or more starts the
// count again. The pause is measured on `setClock`'s clock (tests), or by
// a timer in the app.
class DeveloperModeDetector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit DeveloperModeDetector(QObject* parent = nullptr);

    int count() const { return m_count; }
    Q_INVOKABLE void tap();
    // A clock of the test's: the pause is then read from it, not from a timer.
    void setClock(std::function<QDateTime()> now);

signals:
    void countChanged();
    // The fifth quick tap.
    void enable();

private:
    void setCount(int count);

    int m_count = 0;
    QTimer m_reset;
    std::function<QDateTime()> m_now;
    QDateTime m_lastTap;
};

// The about page: the version and the two links out. Five quick taps turn
// developer mode on with its notice (again when it is on already).
class AboutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    explicit AboutModel(QObject* parent = nullptr);

    QString version() const;
    QString displayName() const;
    Q_INVOKABLE void enableDeveloperMode();
    Q_INVOKABLE void openTelegram() const;
    Q_INVOKABLE void openWebsite() const;

    static QUrl telegramUrl();
    // The service's website: the origin of its web pages.
    static QUrl websiteUrl();
    // How addresses are opened outside the app (tests record them).
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);
};

// The developer page: the stored switch and the test and maintenance actions.
class DeveloperModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool developerMode READ developerMode WRITE setDeveloperMode NOTIFY developerModeChanged)
    Q_PROPERTY(bool crashTestEnabled READ crashTestEnabled CONSTANT)

public:
    explicit DeveloperModel(QObject* parent = nullptr);

    bool developerMode() const;
    void setDeveloperMode(bool on);
    bool crashTestEnabled() const;

    Q_INVOKABLE void messageTest();
    // 1000 entries at once in the in-app log, "[0] …" to "[999] …".
    Q_INVOKABLE void logsTest();
    // Each asks first; only Confirm goes on.
    Q_INVOKABLE void crashTest();
    Q_INVOKABLE void clearData();
    Q_INVOKABLE void pruneCache();

signals:
    void developerModeChanged();

private:
    Subscription m_watch;
};

// Sets developer mode in the stored settings.
void writeDeveloperMode(bool on);

// Makes the module "Vantrel.About" importable; call once before loading QML.
void registerAboutQmlModule();

}  // namespace vantrel
