/*
 * Writes the two registry values that tie a URL scheme to an executable, by default the running
 * one.
 */
#include "platform/protocol.h"

#include <QCoreApplication>
#include <QDir>

namespace vantrel {

QString nativeExecutablePath() { return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()); }

void Protocol::registerScheme(const QString& scheme, const QString& executablePath) {
    const QString exe = executablePath.isEmpty() ? nativeExecutablePath() : executablePath;
    const QString key = QStringLiteral("Software\\Classes\\") + scheme;
    m_registry.setValue(key, QStringLiteral("URL Protocol"), QString());
    // The two-argument arg() fills both places in one pass, so the inserted %1 stays literal:
    // C:\a.exe gives "C:\a.exe" "%1".
    m_registry.setValue(key + QStringLiteral("\\shell\\open\\command"), QString(),
                        QStringLiteral("\"%1\" \"%2\"").arg(exe, QStringLiteral("%1")));
}

}  // namespace vantrel
