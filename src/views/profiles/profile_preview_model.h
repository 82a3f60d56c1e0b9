/*
 * Declares the QML side of a profile preview: an id goes in as text, and a title and later the
 * configuration text come out. m_text stays unset until a load finishes, so ready() can tell a
 * finished empty text from one still awaited, while text() gives "" for both.
 */
#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "views/profiles/profiles_deps.h"

namespace vantrel {

// The preview's text: the profile's effective configuration, none until made.
class ProfilePreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileChanged)
    Q_PROPERTY(QString title READ title NOTIFY profileChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit ProfilePreviewModel(QObject* parent = nullptr);
    ~ProfilePreviewModel() override;

    QString profileId() const { return m_id ? QString::number(*m_id) : QString(); }
    void setProfileId(const QString& id);
    QString title() const { return m_title; }
    bool ready() const { return m_text.has_value(); }
    QString text() const { return m_text.value_or(QString()); }

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();

signals:
    void profileChanged();
    void textChanged();

private:
    ProfilesDeps m_deps;
    std::optional<qint64> m_id;
    QString m_title;
    std::optional<QString> m_text;
    // Lives as long as the model; runLoad() keeps a weak copy, which expires with it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
