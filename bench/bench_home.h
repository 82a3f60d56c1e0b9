#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vantrel::bench {

// A home of its own for one benchmark run, as the tests have: the socket folder
// (owner-only, as Qt asks of it) and the data folder lie inside it.
class BenchHome {
public:
    BenchHome() {
        const QByteArray root = m_dir.path().toUtf8();
        QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        qputenv("XDG_DATA_HOME", root + "/data");
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace vantrel::bench
