#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "state/observable.h"

namespace vantrel {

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

}  // namespace vantrel
