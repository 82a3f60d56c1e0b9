#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "core/actions/core_facing_providers.h"
#include "models/proxy_group.h"
#include "state/observable.h"
#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// The working copy of one custom group while its sheet is open. Every edit
// replaces the copy; only `save()` and `deleteGroup()` write.
class ProxyGroupEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY isNewChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeChanged)
    Q_PROPERTY(QString typeName READ typeName NOTIFY typeChanged)
    Q_PROPERTY(QStringList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(bool iconAbsent READ iconAbsent NOTIFY iconChanged)
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool disableUDP READ disableUDP WRITE setDisableUDP NOTIFY disableUDPChanged)
    Q_PROPERTY(bool lazy READ lazy WRITE setLazy NOTIFY lazyChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString excludeFilter READ excludeFilter WRITE setExcludeFilter NOTIFY excludeFilterChanged)
    Q_PROPERTY(QString excludeType READ excludeType WRITE setExcludeType NOTIFY excludeTypeChanged)
    Q_PROPERTY(QString expectedStatus READ expectedStatus WRITE setExpectedStatus NOTIFY expectedStatusChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString maxFailedTimes READ maxFailedTimes WRITE setMaxFailedTimes NOTIFY maxFailedTimesChanged)
    Q_PROPERTY(QString interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool includeAllProxies READ includeAllProxies WRITE setIncludeAllProxies NOTIFY includeAllProxiesChanged)
    Q_PROPERTY(bool includeAllProviders READ includeAllProviders WRITE setIncludeAllProviders NOTIFY includeAllProvidersChanged)
    Q_PROPERTY(QStringList proxies READ proxies NOTIFY proxiesChanged)
    Q_PROPERTY(QStringList use READ use NOTIFY useChanged)
    Q_PROPERTY(bool proxiesValid READ proxiesValid NOTIFY proxiesValidChanged)
    Q_PROPERTY(bool useValid READ useValid NOTIFY useValidChanged)

public:
    explicit ProxyGroupEditor(QObject* parent = nullptr);
    ~ProxyGroupEditor() override;

    QString profileId() const { return m_profileId ? QString::number(*m_profileId) : QString(); }
    void setProfileId(const QString& id);
    // Starts on the stored group of that id, or on a new group without one.
    Q_INVOKABLE void begin(const QString& groupId);
    void begin(const ProxyGroup& group);

    const ProxyGroup& group() const { return m_group; }
    bool isNew() const { return m_group.id == -1; }
    bool changed() const { return !(m_group == m_origin); }
    QString name() const { return m_group.name; }
    void setName(const QString& v);
    int typeIndex() const { return int(m_group.type); }
    void setTypeIndex(int index);
    QString typeName() const;
    QStringList typeOptions() const;
    QString icon() const { return m_group.icon.value_or(QString()); }
    bool iconAbsent() const { return !m_group.icon.has_value(); }
    // What the icon page gave back; an empty text too.
    Q_INVOKABLE void setIcon(const QString& v);
    bool hidden() const { return m_group.hidden.value_or(false); }
    void setHidden(bool v);
    bool disableUDP() const { return m_group.disableUDP.value_or(false); }
    void setDisableUDP(bool v);
    bool lazy() const { return m_group.lazy.value_or(false); }
    void setLazy(bool v);
    QString filter() const { return m_group.filter.value_or(QString()); }
    void setFilter(const QString& v);
    QString excludeFilter() const { return m_group.excludeFilter.value_or(QString()); }
    void setExcludeFilter(const QString& v);
    QString excludeType() const { return m_group.excludeType.value_or(QString()); }
    void setExcludeType(const QString& v);
    QString expectedStatus() const { return m_group.expectedStatus.value_or(QString()); }
    void setExpectedStatus(const QString& v);
    QString url() const { return m_group.url.value_or(QString()); }
    void setUrl(const QString& v);
    QString maxFailedTimes() const;
    void setMaxFailedTimes(const QString& v);
    QString interval() const;
    void setInterval(const QString& v);
    bool includeAllProxies() const { return m_group.includeAllProxies.value_or(false); }
    void setIncludeAllProxies(bool v);
    bool includeAllProviders() const { return m_group.includeAllProviders.value_or(false); }
    void setIncludeAllProviders(bool v);
    QStringList proxies() const;
    QStringList use() const;
    bool proxiesValid() const { return m_proxiesValid; }
    bool useValid() const { return m_useValid; }

    // The members or the providers list ("proxies" or "use"); absent counts as empty.
    std::vector<QString> list(const QString& kind) const;
    void setList(const QString& kind, std::vector<QString> names);
    const CustomOverwriteDate* data() const { return m_data ? &m_data->get() : nullptr; }
    const ClashConfig* config() const;
    const CustomOverwriteDateProvider* dataProvider() const { return m_data.get(); }

    // Hands the copy to the store; false, with the reason shown, when refused.
    Q_INVOKABLE bool save();
    // Asks, then deletes the group under its stored name and closes.
    Q_INVOKABLE void deleteGroup();
    QCoro::Task<> runDelete();
    // Back on the form, or a tap outside (`deeper`: a page is open above the form).
    Q_INVOKABLE void requestExit(bool fromOutside, bool deeper);
    QCoro::Task<> runExit(bool fromOutside, bool deeper);
    // The sheet is gone; answers that still arrive change nothing.
    Q_INVOKABLE void dismiss();

signals:
    void profileIdChanged();
    void isNewChanged();
    void changedChanged();
    void nameChanged();
    void typeChanged();
    void iconChanged();
    void hiddenChanged();
    void disableUDPChanged();
    void lazyChanged();
    void filterChanged();
    void excludeFilterChanged();
    void excludeTypeChanged();
    void expectedStatusChanged();
    void urlChanged();
    void maxFailedTimesChanged();
    void intervalChanged();
    void includeAllProxiesChanged();
    void includeAllProvidersChanged();
    void proxiesChanged();
    void useChanged();
    void proxiesValidChanged();
    void useValidChanged();
    // The save or delete is done, or the user left: close the sheet.
    void closeRequested();
    // The profile's names changed (validity of rows and candidates).
    void namesChanged();

private:
    void apply(ProxyGroup next);
    void updateValidity();

    OverwriteDeps m_deps;
    std::optional<qint64> m_profileId;
    std::shared_ptr<CustomOverwriteDateProvider> m_data;
    ProxyGroup m_group;
    ProxyGroup m_origin;
    bool m_proxiesValid = true;
    bool m_useValid = true;
    Subscriptions m_subscriptions;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
