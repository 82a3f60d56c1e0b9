#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QTimer>

namespace vantrel {

// Runs the profile auto-update pass over and over, the interval apart from the
// end of one pass to the start of the next, so passes never overlap.
class ProfileAutoUpdateTimer : public QObject {
    Q_OBJECT
public:
    explicit ProfileAutoUpdateTimer(std::function<QCoro::Task<>()> pass, QObject* parent = nullptr);

    void start();
    void stop();
    bool isArmed() const { return m_timer.isActive(); }

private:
    QCoro::Task<> runPass();

    std::function<QCoro::Task<>()> m_pass;
    QTimer m_timer;
    bool m_stopped = true;
};

}  // namespace vantrel
