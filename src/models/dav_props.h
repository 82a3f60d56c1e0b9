#pragma once

#include <QString>

#include "common/json.h"

namespace vantrel {

// The WebDAV account backups go to.
struct DAVProps {
    QString uri;
    QString user;
    // Kept in the system's protected store, never in JSON, a text form or a log.
    QString password;
    QString fileName = QStringLiteral("backup.zip");

    static constexpr const char* kTypeName = "DAVProps";
    // "uri" and "user" are required. A "password" is only found in settings
    // written by an earlier version; it is taken so that it can be moved into
    // the protected store, otherwise the password stays empty here.
    static DAVProps fromJson(const Json& j);
    // Without the password.
    Json toJson() const;
    // Without the password.
    QString toString() const;
    bool operator==(const DAVProps&) const = default;
};

}  // namespace vantrel
