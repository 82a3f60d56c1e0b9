/*
 * Answers questions about the operating system by asking the helper-service object or by running
 * command-line tools and searching their text, and passes window requests on to callbacks. Getting
 * administrator rights is a check, a registration and a second check. The tunnel search builds on
 * the route probe and runs it only after a known program name was found in the process list.
 */
#include "platform/system_ops.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QSysInfo>

#include "errors/errors.h"
#include "common/log.h"
#include "platform/internet_settings.h"
#include "platform/windows_text.h"

namespace vantrel {

namespace {

// Arguments for `reg query <key> /v <name>`, which prints a single value.
QStringList regQuery(const QString& valueName) {
    return {QStringLiteral("query"), InternetSettingsStore::key(), QStringLiteral("/v"), valueName};
}

}  // namespace

QStringList defaultTunnelMarkers() {
    return {QStringLiteral("clash verge"), QStringLiteral("clash-verge"), QStringLiteral("clashx"),
            QStringLiteral("clash meta"),  QStringLiteral("mihomo-party"), QStringLiteral("daed"),
            QStringLiteral("sing-box"),    QStringLiteral("singbox")};
}

// The two services are kept by reference and must outlive this object; the callbacks and markers
// are its own.
System::System(Windows& windows, CommandRunner& commands, WindowControl window, QStringList tunnelMarkers)
    : m_windows(windows), m_commands(commands), m_window(std::move(window)), m_tunnelMarkers(std::move(tunnelMarkers)) {}

QCoro::Task<bool> System::checkIsAdmin() {
    auto checking = m_windows.checkService();
    const WindowsHelperServiceStatus status = co_await std::move(checking);
    co_return status == WindowsHelperServiceStatus::running;
}

QCoro::Task<AuthorizeCode> System::authorizeCore() {
    auto checking = checkIsAdmin();
    const bool admin = co_await std::move(checking);
    if (admin) co_return AuthorizeCode::none;
    auto registering = m_windows.registerService();
    const bool registered = co_await std::move(registering);
    if (!registered) co_return AuthorizeCode::error;
    // A successful registration is not enough: success is reported only when the service is seen
    // running afterwards.
    auto checkingAgain = checkIsAdmin();
    const bool adminNow = co_await std::move(checkingAgain);
    co_return adminNow ? AuthorizeCode::success : AuthorizeCode::error;
}

QCoro::Task<bool> System::verifyDesktopSystemProxy(int port) {
    try {
        auto enabling = m_commands.run(QStringLiteral("reg"), regQuery(QStringLiteral("ProxyEnable")));
        const CommandOutput enable = co_await std::move(enabling);
        const auto enabled = parseRegQueryValue(enable.standardOutput, QStringLiteral("ProxyEnable"));
        // `reg` prints a REG_DWORD in hexadecimal, so a switched-on proxy reads as "0x1". A
        // failing exit code or a missing value counts as off, and the server is then not queried.
        if (enable.exitCode != 0 || !enabled || enabled->data.toLower() != u"0x1") co_return false;
        auto serving = m_commands.run(QStringLiteral("reg"), regQuery(QStringLiteral("ProxyServer")));
        const CommandOutput server = co_await std::move(serving);
        if (server.exitCode != 0) co_return false;
        const auto value = parseRegQueryValue(server.standardOutput, QStringLiteral("ProxyServer"));
        // A missing ProxyServer value answers no before its data is touched.
        co_return value && proxyServerPointsAt(value->data, port);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("desktop system proxy probe failed: ") + errorText(e), LogLevel::warning);
    }
    co_return false;
}

QCoro::Task<bool> System::verifyDesktopTunTransport() {
    try {
        auto routing = m_commands.run(QStringLiteral("route"), {QStringLiteral("print"), QStringLiteral("-4")});
        const CommandOutput routes = co_await std::move(routing);
        co_return routeTableHasTunRoute(routes.standardOutput);
    } catch (const std::exception& e) {
        appLog(QStringLiteral("desktop TUN probe failed: ") + errorText(e), LogLevel::warning);
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> System::detectThirdPartyTunnel() {
    try {
        auto listing = m_commands.run(QStringLiteral("tasklist"), {});
        const CommandOutput output = co_await std::move(listing);
        // contains() minds case and the markers are lower-case, so the listing is lowered once
        // before the loop.
        const QString processes = output.standardOutput.toLower();
        for (const QString& marker : m_tunnelMarkers) {
            if (!processes.contains(marker)) continue;
            // Asked only after a match, so a machine running none of these programs costs one
            // command. Without a route the loop goes on to the next marker.
            auto probing = verifyDesktopTunTransport();
            const bool holdsRoute = co_await std::move(probing);
            if (holdsRoute) co_return marker;
        }
    } catch (const std::exception& e) {
        appLog(QStringLiteral("third-party tunnel detection failed: ") + errorText(e), LogLevel::info);
    }
    co_return std::nullopt;
}

int System::version() const {
    const int major = QOperatingSystemVersion::current().majorVersion();
    // A number not above 0 means that Qt could not tell the version. The fallback takes the text
    // before the first dot: "6.8.0" gives 6, and a text that is no number gives 0.
    if (major > 0) return major;
    // Elsewhere the kernel's major version stands in.
    return QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0).toInt();
}

QCoro::Task<> System::exit() {
    // Both callbacks may be unset, as the constructor's default leaves them, and calling an empty
    // std::function would throw. Quitting comes after the wait, so the close has finished by then.
    if (m_window.close) {
        auto closing = m_window.close();
        co_await std::move(closing);
    }
    QCoreApplication::exit(0);
}

void System::back() {
    if (m_window.hide) m_window.hide();
}

}  // namespace vantrel
