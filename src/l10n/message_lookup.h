#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include "l10n/message.h"

namespace vantrel {

// One catalog entry as compiled from a catalog file; no message means the
// file has no text for the key yet, so the English one stands in.
struct CompiledMessage {
    QStringView key;
    std::optional<Message> message;
};

// A catalog file compiled into the program (generated from src/l10n/catalogs).
struct CompiledCatalog {
    QStringView localeName;
    std::vector<CompiledMessage> (*messages)();
};

// Every compiled catalog, in the order "en", "ja", "ru", "zh_CN", "zh_Hant".
const std::vector<CompiledCatalog>& compiledCatalogs();

// The catalog of one locale: its messages by key. Built once, then unchanged.
class MessageLookup {
public:
    // `fallback` gives the entries the compiled catalog has no text for.
    MessageLookup(QString localeName, const std::vector<CompiledMessage>& messages, const MessageLookup* fallback);

    const QString& localeName() const { return m_localeName; }
    const Message* message(const QString& key) const;

    // The entry of `key` (of the English text when no key is given) applied to
    // the arguments, or the English text when there is no such entry.
    QString lookup(const QString& english, const std::optional<QString>& key, const QVariantList& arguments) const;

private:
    QString m_localeName;
    QHash<QString, Message> m_messages;
};

// The catalog compiled for exactly this name (built at its first use), or none.
const MessageLookup* findExactCatalog(const QString& localeName);
bool messagesExistFor(const QString& localeName);
// The catalog of the first candidate form of the name that has one.
const MessageLookup* findGeneratedMessagesFor(const QString& localeName);

// The catalogs registered so far by locale name, and the last name a lookup
// resolved together with what it found for it.
class MessageRegistry {
public:
    using Finder = std::function<const MessageLookup*(const QString&)>;

    // Registers the finder's catalog under the name and its canonical form.
    void add(const QString& localeName, const Finder& finder);
    // The catalog that serves a locale name (through its candidate forms), or none.
    const MessageLookup* resolve(const QString& localeName);
    QString lookup(const QString& english, const std::optional<QString>& key, const QVariantList& arguments,
                   const QString& localeName);

    bool isRegistered(const QString& localeName) const { return m_catalogs.contains(localeName); }

private:
    std::map<QString, const MessageLookup*> m_catalogs;
    std::optional<QString> m_lastName;
    const MessageLookup* m_lastCatalog = nullptr;
};

// Registers the compiled catalog that serves the name, if any; true when one did.
bool initializeMessages(const QString& localeName);

// The current locale's text for `key` (the English text as key when none is
// given), or the English text. Before any catalog was registered: the English text.
QString lookupMessage(const QString& english, const std::optional<QString>& key, const QVariantList& arguments = {});

// The catalog that serves the current locale name, if any.
const MessageLookup* currentCatalog();

// The three shapes of accessor. Each carries its English text: a template its
// pieces, filled with the arguments; a plural its English forms, which are
// chosen by English rules when no catalog has the key (they are English words).
QString lookupText(const QString& key, const QString& english);
QString lookupTemplate(const QString& key, const MessagePieces& english, const QVariantList& arguments);
QString lookupPlural(const QString& key, int count, const PluralForms& english);

}  // namespace vantrel
