#pragma once

#include <QObject>
#include <QUrl>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"
#include "views/dashboard/dashboard_layout.h"

namespace vantrel {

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
    Q_INVOKABLE void selectAvatar(const QString& id);
    // The picture of avatar `id`, from the app's resources.
    Q_INVOKABLE QUrl avatarSource(const QString& id) const;
    // Judges expiry again against now.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void avatarChanged();

private:
    dashboard::AccountLook m_look;
    Subscriptions m_subscriptions;
};

}  // namespace vantrel
