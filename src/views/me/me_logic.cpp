/*
 * Works out what the "Me" page and its sub-pages show, as functions of the values passed in and
 * the current localization. Texts are looked up at the time of the call, so callers must ask again
 * after the language changes. `languageValue` maps a stored locale to a listed option,
 * `languageLabel` builds on it, and `storedLocale` goes the other way. Row ids tie the ordered
 * lists to the table of rows: the lists decide the order, the table holds the details, and an id
 * must be spelled the same in both.
 */
#include "views/me/me_logic.h"

#include <map>

#include <QDir>

#include "l10n/app_localizations.h"
#include "l10n/locale_name.h"
#include "views/dashboard/dashboard_layout.h"

namespace vantrel::me {

HeaderLook accountHeader(const std::optional<MarlowenUser>& user, bool signedIn) {
    const auto& l = AppLocalizations::current();
    HeaderLook look;
    // A user record may lack an e-mail or carry an empty one; the title then falls back to the
    // sign-in line, while the traffic figures below are still filled in.
    if (user && user->email && !user->email->isEmpty())
        look.title = *user->email;
    else
        look.title = signedIn ? l.mwSignedInLoadingPlan() : l.mrwNotLoggedIn();
    // From here on a user is needed. Without one `hasUser` stays false, the texts stay empty and
    // the ratio stays 0.
    if (!user) return look;
    look.hasUser = true;
    look.remain = dashboard::gb(user->remain());
    look.totalLine = l.mrwRemainTotal() + QLatin1Char(' ') + dashboard::gb(user->transferEnable);
    look.remainRatio = user->remainRatio();
    // A missing limit, zero and a negative number all leave `deviceLine` empty, which the header
    // reads as no limit.
    if (user->deviceLimit && *user->deviceLimit > 0)
        look.deviceLine = l.mwPlanDeviceLimitWith(*user->deviceLimit) + l.mwDeviceLimitHint();
    return look;
}

QString subscriptionSubtitle(bool hasProfile, const std::optional<QDateTime>& lastUpdate, const QDateTime& now) {
    const auto& l = AppLocalizations::current();
    if (!hasProfile) return l.mwNoSubscriptionImported();
    // An invalid date counts as never updated; formatting it would give an empty time.
    if (!lastUpdate || !lastUpdate->isValid()) return l.mwTapBelowToFetchNodes();
    const QDateTime local = lastUpdate->toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    // Compares calendar days in local time, not elapsed hours. An update at 23:30 seen at 00:10
    // gets the month and day, though only 40 minutes have passed.
    if (local.date() == now.toLocalTime().date()) return l.mwLastUpdatedTodayWith(time);
    return l.mwLastUpdatedWith(local.toString(QStringLiteral("MM-dd")), time);
}

QString modeSummary(Mode mode) {
    const auto& l = AppLocalizations::current();
    switch (mode) {
        case Mode::global: return l.mwGlobalModeSummary();
        case Mode::direct: return l.mwDirectModeSummary();
        // Leaves the switch for the final return, so a value outside the enum also gets the rule
        // text. With no default label, the compiler can warn when a new mode is not handled.
        case Mode::rule: break;
    }
    return l.mwRuleModeSummary();
}

const std::vector<LanguageOption>& languageOptions() {
    // Each value except the empty one has to be readable by `localeFromText`, since
    // `languageValue` compares the parsed forms. The list lives as long as the program, so the
    // returned reference stays valid.
    static const std::vector<LanguageOption> options{
        {QString(), QString()},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("zh_CN"), QStringLiteral("简体中文")},
        {QStringLiteral("zh_Hant"), QStringLiteral("繁體中文")},
    };
    return options;
}

// Has three kinds of result: an empty string when nothing is stored (Default), the option's own
// value on a match, and none for a locale that can't be parsed or isn't listed. Callers must keep
// the empty string and none apart.
std::optional<QString> languageValue(const std::optional<QString>& stored) {
    if (!stored) return QString();
    const std::optional<LocaleParts> parts = localeFromText(stored);
    if (!parts) return std::nullopt;
    // Parsed parts are compared rather than texts, so a stored spelling that differs from the
    // option's still matches if both parse to the same locale. The Default option is skipped
    // because it names no locale.
    for (const LanguageOption& option : languageOptions())
        if (!option.value.isEmpty() && localeFromText(option.value) == parts) return option.value;
    return std::nullopt;
}

QString languageLabel(const std::optional<QString>& stored) {
    const std::optional<QString> value = languageValue(stored);
    // `stored` is surely set here: with nothing stored, `languageValue` returns an empty string,
    // not none. An unlisted locale is looked up by its own text.
    if (!value) return AppLocalizations::current().lookupKey(*stored);
    if (value->isEmpty()) return AppLocalizations::current().defaultText();
    for (const LanguageOption& option : languageOptions())
        if (option.value == *value) return option.label;
    return *value;
}

// Text that can't be parsed is stored as none, the same as Default. The parsed form is written
// instead of the choice itself, and `languageValue` finds the option again by comparing parts.
std::optional<QString> storedLocale(const QString& choice) {
    if (choice.isEmpty()) return std::nullopt;
    const std::optional<LocaleParts> parts = localeFromText(choice);
    if (!parts) return std::nullopt;
    return parts->toString();
}

namespace {

struct Row {
    RowInfo info;
    // Kept apart from `source` so that a row that runs an action (false, no source) differs from
    // one whose page is still to come (true, no source).
    bool opensPage = false;
    // Empty until the page is built.
    QString source;
};

// The one place that says which page a row opens. A row whose page comes
// later has an empty source: it shows disabled until its page is named here.
const std::map<QString, Row>& rows() {
    // Writes the id both as the map key and into the row's info, so the two can't drift apart. The
    // texts are read as Latin-1, so other characters don't belong in this table.
    const auto row = [](const char* id, const char* title, const char* subtitle, const char* icon, bool opens,
                        const char* source = "") {
        return std::pair<const QString, Row>(
            QString::fromLatin1(id),
            Row{{QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(subtitle), QString::fromLatin1(icon)},
                opens, QString::fromLatin1(source)});
    };
    // Built on the first call and sorted by id, so the order of entries here has no effect on the
    // pages. Ids must be unique: of two rows with the same id the map would keep just one.
    static const std::map<QString, Row> table{
        // The "Me" page
        row("account", "mwUserCenter", "mwUserCenterSubtitle", "account_circle", true,
            "qrc:/Vantrel/Account/MarlowenUserCenterPage.qml"),
        row("referral", "mwReferralRewards", "mwReferralSubtitle", "card_giftcard", true,
            "qrc:/Vantrel/Account/MarlowenInvitePage.qml"),
        row("announcements", "mwAnnouncements", "mwAnnouncementsSubtitle", "campaign", true,
            "qrc:/Vantrel/SupportCenter/MarlowenNoticePage.qml"),
        row("dataUsage", "mwDataUsage", "mwDataUsageSubtitle", "bar_chart", true,
            "qrc:/Vantrel/SupportCenter/MarlowenStatPage.qml"),
        row("feedback", "mwReportIssueUploadLogs", "mwReportIssueSubtitle", "feedback", false),
        row("tickets", "mwMyTickets", "mwMyTicketsSubtitle", "confirmation_number", true,
            "qrc:/Vantrel/SupportCenter/MarlowenTicketsPage.qml"),
        row("logs", "mwViewLogs", "mwViewLogsSubtitle", "article", true, "qrc:/Vantrel/Logs/LogsView.qml"),
        row("accelerationMode", "mwAccelerationMode", "", "tune", false),
        row("language", "language", "", "language", false),
        row("theme", "theme", "themeDesc", "style", true, "qrc:/Vantrel/Settings/ThemeView.qml"),
        row("application", "application", "applicationDesc", "settings", true,
            "qrc:/Vantrel/Settings/ApplicationSettingView.qml"),
        row("advanced", "advancedTools", "", "tune", true, "qrc:/Vantrel/Me/AdvancedToolsView.qml"),
        row("developer", "developerMode", "", "developer_board", true, "qrc:/Vantrel/About/DeveloperView.qml"),
        row("about", "about", "", "info", true, "qrc:/Vantrel/About/AboutView.qml"),
        row("version", "mwVersionLabel", "", "system_update", false),
        row("signOut", "mwSignOut", "", "logout", false),
        // The advanced tools page
        row("basicConfig", "basicConfig", "basicConfigDesc", "edit", true, "qrc:/Vantrel/Settings/BasicConfigView.qml"),
        row("backupAndRestore", "backupAndRestore", "backupAndRestoreDesc", "cloud_sync", true,
            "qrc:/Vantrel/Backup/BackupAndRestoreView.qml"),
        row("hotkeys", "hotkeyManagement", "hotkeyManagementDesc", "keyboard", true,
            "qrc:/Vantrel/Settings/HotKeyView.qml"),
        row("loopback", "loopback", "loopbackDesc", "lock", false),
        row("advancedConfig", "advancedConfig", "advancedConfigDesc", "build", true,
            "qrc:/Vantrel/Me/AdvancedConfigView.qml"),
        row("resources", "resources", "resourcesDesc", "storage", true, "qrc:/Vantrel/Settings/ResourcesView.qml"),
        // The advanced configuration page
        row("network", "network", "networkDesc", "vpn_key", true, "qrc:/Vantrel/Settings/NetworkView.qml"),
        row("onDemand", "onDemand", "onDemandDesc", "ssid_chart", true, "qrc:/Vantrel/Settings/OnDemandView.qml"),
        row("dns", "DNS", "dnsDesc", "dns", true, "qrc:/Vantrel/Settings/DnsView.qml"),
        row("addedRules", "addedRules", "controlGlobalAddedRules", "library_books", true,
            "qrc:/Vantrel/Settings/AddedRulesView.qml"),
        row("script", "script", "overrideScript", "rocket", true, "qrc:/Vantrel/Settings/ScriptsView.qml"),
    };
    return table;
}

}  // namespace

std::optional<RowInfo> rowInfo(const QString& id) {
    const auto it = rows().find(id);
    if (it == rows().end()) return std::nullopt;
    return it->second.info;
}

// An unknown id and an action row such as `feedback` both give an empty string; `rowInfo` tells
// them apart, as it returns none for the unknown id.
QString pageSource(const QString& id) {
    const auto it = rows().find(id);
    return it == rows().end() ? QString() : it->second.source;
}

bool opensPage(const QString& id) {
    const auto it = rows().find(id);
    return it != rows().end() && it->second.opensPage;
}

// The order of this list, like that of the lists below, is the order handed to the page. Each id
// needs an entry in `rows`, or its title, subtitle and icon keys come out empty.
QStringList serviceRows() {
    return {QStringLiteral("account"), QStringLiteral("referral"), QStringLiteral("announcements"),
            QStringLiteral("dataUsage"), QStringLiteral("feedback"), QStringLiteral("tickets"), QStringLiteral("logs")};
}

QStringList settingsRows() {
    return {QStringLiteral("accelerationMode"), QStringLiteral("language"), QStringLiteral("theme"),
            QStringLiteral("application"), QStringLiteral("advanced")};
}

// The developer row goes in front when the mode is on, giving four rows instead of three. The
// others keep their order, with sign-out last.
QStringList otherRows(bool developerMode) {
    QStringList list;
    if (developerMode) list << QStringLiteral("developer");
    list << QStringLiteral("about") << QStringLiteral("version") << QStringLiteral("signOut");
    return list;
}

// The `advancedConfig` row leads on to the page that `advancedConfigRows` lists.
QStringList advancedToolsRows() {
    return {QStringLiteral("basicConfig"), QStringLiteral("backupAndRestore"), QStringLiteral("hotkeys"),
            QStringLiteral("loopback"), QStringLiteral("advancedConfig"), QStringLiteral("resources")};
}

QStringList advancedConfigRows() {
    return {QStringLiteral("network"), QStringLiteral("onDemand"), QStringLiteral("dns"), QStringLiteral("addedRules"),
            QStringLiteral("script")};
}

QString loopbackCommand(const QString& executableDir) {
    // The quotes keep a path with spaces in one piece: on Windows `C:/My App` becomes `"C:\My
    // App\EnableLoopback.exe"`. The separators are converted on that platform; elsewhere the path
    // keeps its slashes.
    const QString path = QDir::toNativeSeparators(QDir(executableDir).filePath(QStringLiteral("EnableLoopback.exe")));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace vantrel::me
