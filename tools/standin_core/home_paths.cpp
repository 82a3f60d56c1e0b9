#include "home_paths.h"

#include <QDir>
#include <QFileInfo>

namespace standin {
namespace {

QString resolve(const QString& absolute, int depth) {
    if (depth > 32) return {};
    const QFileInfo info(absolute);
    if (info.exists()) return info.canonicalFilePath();
    if (info.isSymLink()) return resolve(info.symLinkTarget(), depth + 1);  // dangling link: where it points
    const int slash = absolute.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return QDir::cleanPath(absolute);
    const QString parent = resolve(absolute.left(slash), depth + 1);
    if (parent.isEmpty()) return {};
    // The rest does not exist yet, so ".." in it can only be taken literally.
    return QDir::cleanPath(parent + QLatin1Char('/') + absolute.mid(slash + 1));
}

}  // namespace

QString realPath(const QString& path, const QString& home) {
    if (path.isEmpty()) return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : home + QLatin1Char('/') + path;
    return resolve(absolute, 0);
}

QString realPathInsideHome(const QString& path, const QString& home) {
    if (home.isEmpty()) return {};
    const QString realHome = realPath(home, home);
    const QString real = realPath(path, home);
    if (realHome.isEmpty() || real.isEmpty()) return {};
    const QString prefix = realHome == QStringLiteral("/") ? realHome : realHome + QLatin1Char('/');
    return real.startsWith(prefix) && real.size() > prefix.size() ? real : QString();
}

}  // namespace standin
