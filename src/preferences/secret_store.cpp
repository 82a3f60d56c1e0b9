/*
 * Answers the secret store calls from a map, without waiting for anything; a missing key reads as
 * none and is removed without an error.
 */
#include "preferences/secret_store.h"

namespace vantrel {

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) co_return std::nullopt;
    co_return it->second;
}

QCoro::Task<> MemorySecretStore::write(QString key, QString value) {
    m_values[key] = value;
    co_return;
}

QCoro::Task<> MemorySecretStore::remove(QString key) {
    m_values.erase(key);
    co_return;
}

}  // namespace vantrel
