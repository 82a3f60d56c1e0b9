#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

namespace vantrel {

class WindowExtListener {
public:
    virtual ~WindowExtListener() = default;
    // The system asks the app to end (the session is ending).
    virtual void onShouldTerminate() {}
};

// The app's own window-extension channel "window_ext": the title bar sets the
// corner style through it, and the system's end-of-session request arrives
// through it as "shouldTerminate".
class WindowExtManager : public QObject {
    Q_OBJECT
public:
    explicit WindowExtManager(QObject* parent = nullptr);

    void addListener(WindowExtListener* listener);
    void removeListener(WindowExtListener* listener);

    // "setWindowCornerPreference" {"round": round}; the answer is not read.
    void setWindowCornerPreference(bool round);
    std::optional<bool> lastCornerPreference() const { return m_round; }

    // An incoming call of the channel.
    void handleMethodCall(const QString& method);

private:
    std::vector<WindowExtListener*> m_listeners;
    std::optional<bool> m_round;
};

WindowExtManager& windowExtManager();

}  // namespace vantrel
