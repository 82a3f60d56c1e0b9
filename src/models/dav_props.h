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
    // the protected store, otherwise the password stays empty here. So is an
    // account typed into the address (see withAccountFromUri).
    static DAVProps fromJson(const Json& j);
    // Without the password, and with the address's account moved out of it.
    Json toJson() const;
    // Without the password, and with the address's account moved out of it.
    QString toString() const;
    bool operator==(const DAVProps&) const = default;

    // An address typed as "https://name:secret@host/…" gives the account and
    // the password where those fields are empty, and is kept without them.
    // A name in the address that differs from the account field belongs to
    // another account: then nothing of it is taken. Any other address stays
    // exactly as typed.
    DAVProps withAccountFromUri() const;
    // Whether a stored WebDAV object holds a password in the clear: under
    // "password" (an earlier version) or inside its address.
    static bool storedWithSecret(const Json& j);
};

}  // namespace vantrel
