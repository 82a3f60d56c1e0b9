#include "shell/tray.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>

#include "common/utils.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {
// The built-in asset folder.
QString assetUrl(const QString& path) { return QStringLiteral(":/") + path; }
}  // namespace

Tray::Tray(QObject* parent) : QObject(parent) {}

Tray::~Tray() = default;

QString Tray::iconPath(bool isStart, bool tunEnable) {
    if (!isStart) return QStringLiteral("assets/images/icon/status_1.ico");
    if (!tunEnable) return QStringLiteral("assets/images/icon/status_2.ico");
    return QStringLiteral("assets/images/icon/status_3.") + QStringLiteral("ico");
}

QString Tray::proxyEnvText(int port) {
    return QStringLiteral("set $env:all_proxy=") + QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QAction* Tray::addItem(const QString& text, std::function<void()> action, std::optional<bool> checked) {
    QAction* item = m_menu->addAction(text);
    if (checked) {
        item->setCheckable(true);
        item->setChecked(*checked);
    }
    connect(item, &QAction::triggered, this, [this, item, checked, action = std::move(action)] {
        // Qt flips a checkable item by itself; what is checked follows the
        // state, and the redraw after a change shows the new one.
        if (checked) item->setChecked(*checked);
        if (action) action();
        emit menuItemClicked();
    });
    return item;
}

QCoro::Task<> Tray::update(TrayState state) {
    // After the exit removed the tray, a redraw still queued must not bring it back.
    if (m_destroyed) co_return;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) emit leftPressed();
            else if (reason == QSystemTrayIcon::Context) emit rightPressed();
        });
    }
    m_iconPath = iconPath(state.isStart, state.tunEnable);
    m_icon->setIcon(QIcon(assetUrl(m_iconPath)));
    m_icon->setToolTip(displayName());

    const auto& l = AppLocalizations::current();
    // An item's click can redraw the tray while that item's menu is still
    // handling it: the old menu goes only after the event loop is back.
    if (m_menu) m_menu.release()->deleteLater();
    m_menu = std::make_unique<QMenu>();
    const auto run = [](const std::function<void()>& f) { return [f] { if (f) f(); }; };
    addItem(l.show(), run(m_actions.show));
    addItem(state.isStart ? l.stop() : l.start(), run(m_actions.updateStart), false);
    m_menu->addSeparator();
    for (const Mode mode : {Mode::rule, Mode::global, Mode::direct}) {
        addItem(l.lookupKey(enumName(mode)), [this, mode] { if (m_actions.changeMode) m_actions.changeMode(mode); },
                state.mode == mode);
    }
    m_menu->addSeparator();
    if (state.isStart) {
        addItem(l.tun(), run(m_actions.updateTun), state.tunEnable);
        addItem(l.systemProxy(), run(m_actions.updateSystemProxy), state.systemProxy);
        m_menu->addSeparator();
    }
    addItem(l.autoLaunch(), run(m_actions.updateAutoLaunch), state.autoLaunch);
    const int port = state.port;
    addItem(l.copyEnvVar(), [port] {
        if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(proxyEnvText(port));
    });
    m_menu->addSeparator();
    addItem(l.exit(), run(m_actions.exit));
    m_icon->setContextMenu(m_menu.get());
    m_icon->show();
    updateTrayTitle(state.showTrayTitle);
    co_return;
}

QCoro::Task<> Tray::destroy() {
    m_destroyed = true;
    if (m_icon) m_icon->hide();
    m_icon.reset();
    m_menu.reset();
    co_return;
}

Tray& tray() {
    static Tray instance;
    return instance;
}

}  // namespace vantrel
