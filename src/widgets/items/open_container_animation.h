#pragma once

#include <QObject>
#include <QRectF>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include "widgets/geometry/open_container.h"

namespace vantrel {

// The route animation of the open-container transition (300 ms each way,
// a reversal part-way runs back from where it is) and what it shows at each
// moment: the container's rectangle and the opacities of the closed view and
// of the page.
class OpenContainerAnimation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
    Q_PROPERTY(QRectF closedRect READ closedRect WRITE setClosedRect NOTIFY valueChanged)
    Q_PROPERTY(QRectF openRect READ openRect WRITE setOpenRect NOTIFY valueChanged)
    Q_PROPERTY(QRectF rect READ rect NOTIFY valueChanged)
    Q_PROPERTY(qreal closedOpacity READ closedOpacity NOTIFY valueChanged)
    Q_PROPERTY(qreal openOpacity READ openOpacity NOTIFY valueChanged)
    Q_PROPERTY(bool transitionWasInterrupted READ transitionWasInterrupted NOTIFY statusChanged)

public:
    enum class Status { Dismissed, Forward, Reverse, Completed };
    Q_ENUM(Status)

    explicit OpenContainerAnimation(QObject* parent = nullptr);

    Status status() const { return m_status; }
    qreal value() const { return m_value; }
    QRectF closedRect() const { return m_transition.closedRect(); }
    void setClosedRect(const QRectF& rect);
    QRectF openRect() const { return m_transition.openRect(); }
    void setOpenRect(const QRectF& rect);
    QRectF rect() const { return m_transition.rect(m_value); }
    qreal closedOpacity() const { return m_transition.closedOpacity(m_value); }
    qreal openOpacity() const { return m_transition.openOpacity(m_value); }
    bool transitionWasInterrupted() const { return m_transition.transitionWasInterrupted(); }

    Q_INVOKABLE void forward();
    Q_INVOKABLE void reverse();

signals:
    void statusChanged();
    void valueChanged();

private:
    void runTo(double target, Status running, Status done);
    void setStatus(Status status);

    OpenContainerTransition m_transition;
    QVariantAnimation m_animation;
    Status m_status = Status::Dismissed;
    Status m_doneStatus = Status::Dismissed;
    double m_value = 0;
};

}  // namespace vantrel
