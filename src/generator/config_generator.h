#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "common/json.h"
#include "models/setup_state.h"

namespace vantrel {

// A generated configuration: `a` the YAML text in UTF-8, as it is written
// out, `b` the MD5 of those bytes. Two empty texts mean there was no profile.
struct GeneratedConfig {
    QByteArray a;
    QString b;
    bool operator==(const GeneratedConfig&) const = default;
    QString toString() const;
};

// Lays the app's settings and the overwrite over the profile and writes the
// result as YAML. Keys keep the profile's order; keys the generator adds
// follow in the order it first sets them. Nothing of the profile is removed.
// Pure and thread-safe: it works on its own copy.
GeneratedConfig _makeRealProfileTask(MakeRealProfileState state);
// The same on `state`, which it uses up: its profile becomes the generated
// tree, and freeing what is left is the caller's part.
GeneratedConfig makeRealProfile(MakeRealProfileState& state);

// The same in a background worker.
QCoro::Task<GeneratedConfig> makeRealProfileTask(MakeRealProfileState state);

}  // namespace vantrel
