/*
 * Finds the text for a key in the current locale. initializeMessages registers a compiled catalog;
 * later lookups take the current locale name, resolve it to a registered catalog through its
 * candidate forms and apply the entry found there, or give the English text. Catalogs are built on
 * first use and kept until the program ends, so the registry can hold plain pointers to them. One
 * recursive mutex covers the building, the registry and its remembered name.
 */
#include "l10n/message_lookup.h"

#include <memory>

#include <QRecursiveMutex>

#include "l10n/locale_name.h"

namespace vantrel {

namespace {

// The UI thread does nearly all lookups, but a worker formatting a text must
// not race the registry's memory of the last resolved name.
QRecursiveMutex& lookupMutex() {
    // Recursive because calls nest under the lock: initializeMessages reaches findExactCatalog,
    // which also calls itself for English. A plain mutex would deadlock there.
    static QRecursiveMutex mutex;
    return mutex;
}

// None until the first successful initializeMessages: every lookup then gives
// its English text without looking further.
std::optional<MessageRegistry>& registry() {
    static std::optional<MessageRegistry> instance;
    return instance;
}

// Looks at names only, so asking builds no catalog.
bool hasCompiledCatalog(const QString& localeName) {
    for (const CompiledCatalog& catalog : compiledCatalogs()) {
        if (catalog.localeName == localeName) return true;
    }
    return false;
}

}  // namespace

MessageLookup::MessageLookup(QString localeName, const std::vector<CompiledMessage>& messages,
                             const MessageLookup* fallback)
    : m_localeName(std::move(localeName)) {
    m_messages.reserve(qsizetype(messages.size()));
    for (const CompiledMessage& entry : messages) {
        const QString key = entry.key.toString();
        if (entry.message) {
            Message own = *entry.message;
            // The language set here decides the plural rules when the entry is applied.
            own.setLanguage(m_localeName);
            m_messages.insert(key, own);
        } else if (const Message* english = fallback ? fallback->message(key) : nullptr) {
            // Copied with its language still "en", so English plural words are chosen by English
            // rules. A key that English lacks too is left out, and lookup then gives the caller's
            // text.
            m_messages.insert(key, *english);
        }
    }
}

const Message* MessageLookup::message(const QString& key) const {
    const auto found = m_messages.constFind(key);
    return found == m_messages.constEnd() ? nullptr : &*found;
}

QString MessageLookup::lookup(const QString& english, const std::optional<QString>& key,
                              const QVariantList& arguments) const {
    const Message* entry = message(key && !key->isEmpty() ? *key : english);
    // On a miss the English text comes back untouched and the arguments are not applied, so the
    // caller must pass it already filled in.
    return entry ? entry->apply(arguments) : english;
}

const MessageLookup* findExactCatalog(const QString& localeName) {
    QMutexLocker lock(&lookupMutex());
    static std::map<QString, std::unique_ptr<MessageLookup>> built;
    for (const CompiledCatalog& catalog : compiledCatalogs()) {
        if (catalog.localeName != localeName) continue;
        // The reference stays valid although the nested call for English may insert into the same
        // map, since std::map does not move its elements. If building throws, the slot stays empty
        // and the next call tries again.
        auto& lookup = built[localeName];
        if (!lookup) {
            // Keys a translation lacks show the English text, also for keys built at run time.
            const MessageLookup* english = localeName == u"en" ? nullptr : findExactCatalog(QStringLiteral("en"));
            lookup = std::make_unique<MessageLookup>(localeName, catalog.messages(), english);
        }
        return lookup.get();
    }
    return nullptr;
}

bool messagesExistFor(const QString& localeName) {
    // A catalog that fails to build counts as absent, so verifiedLocale goes on to the next
    // candidate form instead of passing the exception on.
    try {
        return findExactCatalog(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

const MessageLookup* findGeneratedMessagesFor(const QString& localeName) {
    const auto match = verifiedLocale(localeName, messagesExistFor);
    return match ? findExactCatalog(*match) : nullptr;
}

void MessageRegistry::add(const QString& localeName, const Finder& finder) {
    if (m_catalogs.contains(localeName)) return;
    const QString canonical = canonicalizedLocale(localeName);
    const MessageLookup* catalog = finder(canonical);
    if (!catalog) return;
    m_catalogs[localeName] = catalog;
    m_catalogs[canonical] = catalog;
    // An earlier resolve may have remembered that this name finds nothing; without the reset that
    // answer would hide the new catalog.
    if (m_lastName == localeName) {
        m_lastName.reset();
        m_lastCatalog = nullptr;
    }
}

const MessageLookup* MessageRegistry::resolve(const QString& localeName) {
    // A remembered miss counts as well: a null catalog is returned without trying the candidates
    // again.
    if (m_lastName == localeName) return m_lastCatalog;
    const auto match = verifiedLocale(localeName, [this](const QString& name) { return m_catalogs.contains(name); });
    m_lastName = localeName;
    m_lastCatalog = match ? m_catalogs.at(*match) : nullptr;
    return m_lastCatalog;
}

QString MessageRegistry::lookup(const QString& english, const std::optional<QString>& key,
                                const QVariantList& arguments, const QString& localeName) {
    const MessageLookup* catalog = resolve(localeName);
    return catalog ? catalog->lookup(english, key, arguments) : english;
}

bool initializeMessages(const QString& localeName) {
    QMutexLocker lock(&lookupMutex());
    // For "en_US" the match is "en", and the catalog is registered under that. resolve later walks
    // the same forms from "en_US" and arrives at it. With no match the registry stays as it was,
    // earlier catalogs included.
    const auto match = verifiedLocale(localeName, hasCompiledCatalog);
    if (!match) return false;
    if (!registry()) registry().emplace();
    registry()->add(*match, findGeneratedMessagesFor);
    return true;
}

QString lookupMessage(const QString& english, const std::optional<QString>& key, const QVariantList& arguments) {
    QMutexLocker lock(&lookupMutex());
    if (!registry()) return english;
    // currentLocaleName takes its own mutex while this one is held. Code that needs both must lock
    // in this order.
    return registry()->lookup(english, key, arguments, currentLocaleName());
}

const MessageLookup* currentCatalog() {
    QMutexLocker lock(&lookupMutex());
    return registry() ? registry()->resolve(currentLocaleName()) : nullptr;
}

QString lookupText(const QString& key, const QString& english) { return lookupMessage(english, key); }

QString lookupTemplate(const QString& key, const MessagePieces& english, const QVariantList& arguments) {
    // The English pieces are filled first because a miss returns that text as it is. The key is
    // passed along, so the filled text is not what gets searched for.
    return lookupMessage(fillPieces(english, arguments), key, arguments);
}

QString lookupPlural(const QString& key, int count, const PluralForms& english) {
    const QVariantList arguments{count};
    {
        QMutexLocker lock(&lookupMutex());
        const MessageLookup* catalog = registry() ? registry()->resolve(currentLocaleName()) : nullptr;
        if (const Message* message = catalog ? catalog->message(key) : nullptr) {
            return message->apply(arguments);
        }
    }
    // English rules apply here whatever the current locale: under Russian, 21 would count as one
    // and pick the English singular, while English rules give other.
    return fillPieces(english.choose(QStringLiteral("en"), count), arguments);
}

}  // namespace vantrel
