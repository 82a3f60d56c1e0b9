#include "shell/window_ext_manager.h"

#include <algorithm>

#include <QGuiApplication>

#include "common/log.h"

namespace vantrel {

WindowExtManager::WindowExtManager(QObject* parent) : QObject(parent) {
    // The end of the user's session is this platform's terminate request.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this] { handleMethodCall(QStringLiteral("shouldTerminate")); });
    }
}

void WindowExtManager::addListener(WindowExtListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void WindowExtManager::removeListener(WindowExtListener* listener) { std::erase(m_listeners, listener); }

void WindowExtManager::setWindowCornerPreference(bool round) {
    // Corner styles are a Windows 11 feature; elsewhere the wish is only kept.
    m_round = round;
}

void WindowExtManager::handleMethodCall(const QString& method) {
    if (method == QStringLiteral("shouldTerminate")) {
        const auto listeners = m_listeners;
        for (auto* listener : listeners) listener->onShouldTerminate();
    }
}

WindowExtManager& windowExtManager() {
    static WindowExtManager instance;
    return instance;
}

}  // namespace vantrel
