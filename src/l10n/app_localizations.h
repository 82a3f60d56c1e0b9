#pragma once

#include <optional>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QString>

#include "enum/enums.h"
#include "l10n/app_localizations_base.h"
#include "l10n/locale_name.h"

namespace vantrel {

// The app's texts: one accessor per message key (generated from the English
// catalog). Accessors read the current locale at the moment of the call, so
// every instance gives the same texts.
class AppLocalizations : public AppLocalizationsBase {
public:
    // Registers the catalog that serves the locale (when one does), makes the
    // locale's canonical name current and gives the current instance.
    static const AppLocalizations& load(const LocaleParts& locale);
    // The instance of the last load. Before the first, every text is English.
    static const AppLocalizations& current();

    // A key built at run time (an enumeration value's name, a page's
    // description key): the current catalog's text, else the key itself.
    QString lookupKey(const QString& key) const;
};

// The supported locales and what the app does with a locale it is given.
class AppLocalizationDelegate {
public:
    // "en", "ja", "ru", "zh_CN", "zh_Hant", in this order.
    static const std::vector<LocaleParts>& supportedLocales();
    // True when a supported locale has the same language (so every "zh" is supported).
    static bool isSupported(const LocaleParts& locale);
};

// Loads the texts at start-up and whenever the language setting changes: the
// stored locale text ("zh_Hant", none for the platform default), else the
// platform's language and country, each as it is.
const AppLocalizations& loadAppLocalizations(const std::optional<QString>& storedLocale,
                                             const QLocale& platform = QLocale::system());

// Tells whoever shows texts (the QML texts object) that another locale was loaded.
class LocalizationEvents : public QObject {
    Q_OBJECT
signals:
    void loaded();
};

LocalizationEvents& localizationEvents();

// The localized description of a rule action (MATCH's for any without its own).
QString ruleActionDesc(RuleAction action);

}  // namespace vantrel
