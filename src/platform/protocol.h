#pragma once

#include <QString>
#include <QStringList>

#include "platform/user_registry.h"

namespace vantrel {

// Registers the app under the current user as the handler of a URL scheme, so
// a link of that scheme starts (or reaches) the app with the link as argument.
class Protocol {
public:
    explicit Protocol(UserRegistry& registry = userRegistry()) : m_registry(registry) {}

    // Writes Software\Classes\<scheme> ("URL Protocol" empty) and its
    // shell\open\command (the quoted executable and "%1"), replacing what was
    // there; raises when the registry cannot be written.
    void registerScheme(const QString& scheme, const QString& executablePath = QString());

    // The schemes registered at every start, in this order.
    static QStringList schemes() { return {QStringLiteral("clash"), QStringLiteral("clashmeta"), QStringLiteral("vantrel")}; }

private:
    UserRegistry& m_registry;
};

// The full path of the running executable, with the platform's separators.
QString nativeExecutablePath();

}  // namespace vantrel
