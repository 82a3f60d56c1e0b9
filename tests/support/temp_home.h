#pragma once

#include <initializer_list>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace vantrel::test {

// Points the home, XDG and temporary folders of this process at `root`, so a
// test reads and writes nothing of the user's. Call it before the application
// object exists: Qt reads these once.
inline void useTemporaryHome(const QString& root) {
    const QByteArray path = root.toUtf8();
    for (const char* dir : {"data", "config", "cache", "runtime", "tmp", "downloads"}) QDir(root).mkpath(dir);
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", path);
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    qputenv("XDG_RUNTIME_DIR", path + "/runtime");
    qputenv("XDG_DOWNLOAD_DIR", path + "/downloads");
    qputenv("TMPDIR", path + "/tmp");
}

}  // namespace vantrel::test
