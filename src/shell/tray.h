#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "enum/enums.h"
#include "models/shell_states.h"

namespace vantrel {

// What the tray menu's items do.
struct TrayMenuActions {
    std::function<void()> show;
    std::function<void()> updateStart;
    std::function<void(Mode)> changeMode;
    std::function<void()> updateTun;
    std::function<void()> updateSystemProxy;
    std::function<void()> updateAutoLaunch;
    std::function<void()> exit;
};

// The tray icon with its tooltip and context menu, drawn whole from a
// TrayState: the icon tells stopped, running, or running with TUN.
class Tray : public QObject {
    Q_OBJECT
public:
    explicit Tray(QObject* parent = nullptr);
    ~Tray() override;

    // "assets/images/icon/status_1.ico" (stopped), "…status_2.ico" (running),
    // "…status_3.ico" (running with TUN).
    static QString iconPath(bool isStart, bool tunEnable);
    // What "Copying environment variables" puts on the clipboard.
    static QString proxyEnvText(int port);

    void setActions(TrayMenuActions actions) { m_actions = std::move(actions); }
    QCoro::Task<> update(TrayState state);
    QCoro::Task<> destroy();
    // A text beside the icon: not offered by this platform's tray.
    void updateTrayTitle(bool) {}

    // The last drawn icon's path, and the tray parts (for the manager and tests).
    const QString& currentIconPath() const { return m_iconPath; }
    QSystemTrayIcon* icon() const { return m_icon.get(); }
    QMenu* menu() const { return m_menu.get(); }

signals:
    void leftPressed();
    void rightPressed();
    void menuItemClicked();

private:
    QAction* addItem(const QString& text, std::function<void()> action, std::optional<bool> checked = std::nullopt);

    TrayMenuActions m_actions;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    QString m_iconPath;
    bool m_destroyed = false;
};

Tray& tray();

}  // namespace vantrel
