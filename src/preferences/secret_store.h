#pragma once

#include <map>
#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantrel {

// The operating system's per-user protected store for credentials.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Raise on failure.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// A store that keeps its secrets in memory only (tests, and machines without
// a protected store: nothing reaches a file in the clear).
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::map<QString, QString> m_values;
};

}  // namespace vantrel
