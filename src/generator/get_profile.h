#pragma once

#include <QCoroTask>
#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "enum/enums.h"
#include "generator/config_generator.h"
#include "models/patch_clash_config.h"
#include "models/setup_state.h"

namespace vantrel {

// The core's reading of a profile file.
class CoreConfigReader {
public:
    virtual ~CoreConfigReader() = default;
    // The profile <home>/profiles/<id>.yaml as the core parsed it: its
    // top-level keys, the rule lines under "rules". Raises the core's message
    // when the core cannot read the profile.
    virtual QCoro::Task<Json> getConfig(qint64 profileId) = 0;
};

// The settings a generation reads besides the core settings record.
struct GenerationSettings {
    QString defaultUA;  // the app's own User-Agent, for a patch without one
    bool appendSystemDns = false;
    RouteMode routeMode = RouteMode::config;
    bool overrideDns = false;
    QString secret;  // the external controller's, empty for none
};

// The effective configuration of the profile of `state`, with `patchConfig`
// laid over it: ("", "") when the state names no profile. The core parses the
// profile, a script overwrite runs in the script engine, and the YAML is
// generated in a background worker. Raises the core's or the script's error.
// `core` must outlive the task.
QCoro::Task<GeneratedConfig> getProfile(CoreConfigReader& core, PatchClashConfig patchConfig, SetupState state,
                                        GenerationSettings settings);

// The generated text for the profile preview. Any failure, the set-up
// state's included, is shown as a notice with its text and gives "".
// `core` must outlive the task.
QCoro::Task<QString> getProfileWithId(CoreConfigReader& core, QCoro::Task<SetupState> setupState,
                                      PatchClashConfig patchConfig, GenerationSettings settings);

}  // namespace vantrel
