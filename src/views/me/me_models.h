#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "state/observable.h"
#include "views/me/me_logic.h"

namespace vantrel {

class Elevation;
class Windows;

// The rows of the "Me" page and of the two hub pages: their order, texts,
// icons and the pages they open (see me::pageSource).
class MeRowsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList serviceRows READ serviceRows CONSTANT)
    Q_PROPERTY(QStringList settingsRows READ settingsRows CONSTANT)
    Q_PROPERTY(QStringList advancedToolsRows READ advancedToolsRows CONSTANT)
    Q_PROPERTY(QStringList advancedConfigRows READ advancedConfigRows CONSTANT)

public:
    using QObject::QObject;
    QStringList serviceRows() const { return me::serviceRows(); }
    QStringList settingsRows() const { return me::settingsRows(); }
    QStringList advancedToolsRows() const { return me::advancedToolsRows(); }
    QStringList advancedConfigRows() const { return me::advancedConfigRows(); }

    Q_INVOKABLE QString titleKey(const QString& id) const;
    Q_INVOKABLE QString subtitleKey(const QString& id) const;
    Q_INVOKABLE QString icon(const QString& id) const;
    Q_INVOKABLE QString pageSource(const QString& id) const { return me::pageSource(id); }
    // Opens a page that is not built yet: shown, but disabled.
    Q_INVOKABLE bool pending(const QString& id) const { return me::opensPage(id) && me::pageSource(id).isEmpty(); }
};

// The account header: the e-mail (or the sign-in line), data left, the bar
// and the device limit.
class AccountHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY hasUserChanged)
    Q_PROPERTY(QString remain READ remain NOTIFY remainChanged)
    Q_PROPERTY(QString totalLine READ totalLine NOTIFY totalLineChanged)
    Q_PROPERTY(qreal remainRatio READ remainRatio NOTIFY remainRatioChanged)
    Q_PROPERTY(QString deviceLine READ deviceLine NOTIFY deviceLineChanged)
    // The picture of the chosen avatar, from the app's resources.
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY avatarSourceChanged)

public:
    explicit AccountHeaderModel(QObject* parent = nullptr);
    QString title() const { return m_look.title; }
    bool hasUser() const { return m_look.hasUser; }
    QString remain() const { return m_look.remain; }
    QString totalLine() const { return m_look.totalLine; }
    qreal remainRatio() const { return m_look.remainRatio; }
    QString deviceLine() const { return m_look.deviceLine; }
    QUrl avatarSource() const;

signals:
    void titleChanged();
    void hasUserChanged();
    void remainChanged();
    void totalLineChanged();
    void remainRatioChanged();
    void deviceLineChanged();
    void avatarSourceChanged();

private:
    void refresh();

    me::HeaderLook m_look;
    Subscriptions m_subscriptions;
};

// The subscription card: the service's profile, its last update and its
// updating flag (shared with the profiles page), and the update button.
class SubscriptionEntryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY hasProfileChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)

public:
    explicit SubscriptionEntryModel(QObject* parent = nullptr);
    ~SubscriptionEntryModel() override;
    bool hasProfile() const { return m_profile.has_value(); }
    bool updating() const { return m_updating; }
    QString subtitle() const { return m_subtitle; }

    // Downloads the service's subscription again; a notice tells how it went.
    Q_INVOKABLE void update();

signals:
    void hasProfileChanged();
    void updatingChanged();
    void subtitleChanged();

private:
    void refresh();
    void setUpdating(bool updating);

    std::optional<Profile> m_profile;
    bool m_updating = false;
    QString m_subtitle;
    Subscription m_updatingWatch;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The page's own entries: acceleration mode, language, developer row,
// version check (one at a time) and sign-out.
class ToolsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList otherRows READ otherRows NOTIFY otherRowsChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString modeSummary READ modeSummary NOTIFY modeSummaryChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY languageLabelChanged)
    // The current option ("" for Default), or undefined for a locale outside the list.
    Q_PROPERTY(QVariant languageValue READ languageValue NOTIFY languageValueChanged)
    Q_PROPERTY(QStringList languageOptions READ languageOptions CONSTANT)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    explicit ToolsViewModel(QObject* parent = nullptr);
    ~ToolsViewModel() override;

    QStringList otherRows() const { return m_otherRows; }
    QString mode() const;
    QString modeSummary() const { return m_modeSummary; }
    QString languageLabel() const { return m_languageLabel; }
    QVariant languageValue() const;
    QStringList languageOptions() const;
    QString versionText() const { return m_versionText; }
    bool checking() const { return m_checking; }

    Q_INVOKABLE QString languageOptionLabel(const QString& value) const;
    // A choice from the language dialog; "" is Default. A dismissed dialog
    // calls nothing, so the language stays as it was.
    Q_INVOKABLE void chooseLanguage(const QString& value);
    // See handleChangeMode: the current mode again changes nothing, and
    // global after another mode is explained.
    Q_INVOKABLE void changeMode(const QString& mode);
    // A tap while a check runs does nothing.
    Q_INVOKABLE void checkVersion();
    // Asks, then removes the service's profiles and only then the sign-in;
    // a failure keeps the user signed in and says why.
    Q_INVOKABLE void signOut();
    // The support panel over the content in a wide window; false: the page
    // pushes it (supportPageSource) itself.
    Q_INVOKABLE bool openSupport(double windowWidth);
    Q_INVOKABLE QString supportPageSource() const;

signals:
    void otherRowsChanged();
    void modeChanged();
    void modeSummaryChanged();
    void languageLabelChanged();
    void languageValueChanged();
    void versionTextChanged();
    void checkingChanged();

private:
    void refreshTexts();
    void refreshRows();
    QCoro::Task<> runCheck();

    QStringList m_otherRows;
    QString m_modeSummary;
    QString m_languageLabel;
    std::optional<QString> m_languageValue;
    QString m_versionText;
    bool m_checking = false;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The advanced tools page's own action: the loopback tool.
class AdvancedToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    // Starts the tool beside the executable with administrator rights; the
    // outcome is only logged.
    Q_INVOKABLE void startLoopback();
};

// Starts the loopback tool through `windows` from `executableDir`.
bool startLoopbackTool(Windows& windows, const QString& executableDir);

// Makes the module "Vantrel.Me" importable; call once before loading QML.
void registerMeQmlModule();

}  // namespace vantrel
