#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "enum/enums.h"
#include "marlowen/records.h"

namespace vantrel::me {

// What the account header shows.
struct HeaderLook {
    QString title;  // the e-mail, or a line about the sign-in
    bool hasUser = false;
    QString remain;      // with a user
    QString totalLine;   // "Left / total 100.0 GB"
    double remainRatio = 0;
    QString deviceLine;  // empty without a device limit

    bool operator==(const HeaderLook&) const = default;
};
HeaderLook accountHeader(const std::optional<MarlowenUser>& user, bool signedIn);

// The subscription card's subtitle: no service profile, never updated,
// updated today ("today HH:mm") or earlier ("MM-dd HH:mm"), in local time.
QString subscriptionSubtitle(bool hasProfile, const std::optional<QDateTime>& lastUpdate, const QDateTime& now);

QString modeSummary(Mode mode);

// The language choices: "" (Default, stored as none) and the five catalogs.
struct LanguageOption {
    QString value;
    QString label;  // fixed, never translated (Default aside)
};
const std::vector<LanguageOption>& languageOptions();
// The option the stored locale names, or none for a locale outside the list.
std::optional<QString> languageValue(const std::optional<QString>& stored);
// The row's subtitle.
QString languageLabel(const std::optional<QString>& stored);
// The stored form of a choice: none for Default, else the locale's text form.
std::optional<QString> storedLocale(const QString& choice);

// Rows and the pages they open. Every row of the three hub pages is in one
// table; a row whose page is not built yet has no source and shows disabled.
struct RowInfo {
    QString id;
    QString titleKey;
    QString subtitleKey;  // empty: none, or built by the page
    QString icon;
};
std::optional<RowInfo> rowInfo(const QString& id);
// The QML source a row opens; empty when its page does not exist yet or
// when the row runs an action rather than opening a page.
QString pageSource(const QString& id);
// A row that opens a page, whether or not that page is built yet.
bool opensPage(const QString& id);

// The "Me" page's rows after the cards, by section.
QStringList serviceRows();
QStringList settingsRows();
QStringList otherRows(bool developerMode);
QStringList advancedToolsRows();
QStringList advancedConfigRows();

// The loopback tool's command: the tool beside the executable, quoted.
QString loopbackCommand(const QString& executableDir);

}  // namespace vantrel::me
