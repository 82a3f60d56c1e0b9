#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantrel {

// What saving a profile needs of the proxy core. The core link implements it.
class ProfileCore {
public:
    virtual ~ProfileCore() = default;

    // Asks the core whether the file at `path` holds a valid configuration:
    // "" means valid, any other text is the reason it is not, and none means
    // the core gave no answer (not connected, or the wait ran out).
    virtual QCoro::Task<std::optional<QString>> validateConfig(QString path) = 0;
};

}  // namespace vantrel
