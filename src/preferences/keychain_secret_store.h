#pragma once

#include "preferences/secret_store.h"

namespace vantrel {

// The operating system's protected store (the credential store on Windows,
// the Secret Service on Linux). A machine without one answers every call with
// an error: secrets are then not kept, never written anywhere in the clear.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Vantrel")) : m_service(std::move(service)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

}  // namespace vantrel
