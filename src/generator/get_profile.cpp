/*
 * Turns a set-up state into finished YAML. The core parses the profile, a script may then rewrite
 * that tree, and the settings are laid over the result in a worker, so they are applied after
 * whatever the script returned. The overwrite type decides which stored data travels on. The
 * preview entry point wraps the same path and turns exceptions into a notice.
 */
#include "generator/get_profile.h"

#include <optional>

#include "common/app_path.h"
#include "errors/errors.h"
#include "generator/script_overwrite.h"
#include "providers/global_state.h"

namespace vantrel {

QCoro::Task<GeneratedConfig> getProfile(CoreConfigReader& core, PatchClashConfig patchConfig, SetupState state,
                                        GenerationSettings settings) {
    if (!state.profileId) co_return GeneratedConfig{};
    const qint64 profileId = *state.profileId;

    auto parse = core.getConfig(profileId);
    Json config = co_await std::move(parse);

    MakeRealProfileState generation;
    std::optional<QString> script;
    switch (state.overwriteType) {
    case OverwriteType::script:
        if (state.script) script = state.script->content();
        break;
    case OverwriteType::standard: generation.addedRules = std::move(state.addedRules); break;
    case OverwriteType::custom:
        generation.proxyGroups = std::move(state.proxyGroups);
        generation.rules = std::move(state.rules);
        break;
    }

    PatchClashConfig realPatchConfig = std::move(patchConfig);
    // The route mode is used up here: the generator receives the resolved tun section, not the
    // mode itself.
    realPatchConfig.tun = realPatchConfig.tun.getRealTun(settings.routeMode);

    // An empty script counts as none, and the core's tree goes on unchanged. `script` is filled
    // only from a present `state.script`, so its label can be read here.
    if (script && !script->isEmpty()) {
        auto evaluation = handleEvaluate(std::move(*script), std::move(config), state.script->label);
        config = co_await std::move(evaluation);
    }

    generation.profilesPath = appPath().profilesPath();
    generation.profileId = profileId;
    generation.rawConfig = std::move(config);
    generation.realPatchConfig = std::move(realPatchConfig);
    generation.overrideDns = settings.overrideDns;
    generation.appendSystemDns = settings.appendSystemDns;
    generation.defaultUA = std::move(settings.defaultUA);
    generation.secret = std::move(settings.secret);
    auto task = makeRealProfileTask(std::move(generation));
    co_return co_await std::move(task);
}

QCoro::Task<QString> getProfileWithId(CoreConfigReader& core, QCoro::Task<SetupState> setupState,
                                      PatchClashConfig patchConfig, GenerationSettings settings) {
    QString error;
    try {
        // Awaited inside the try, so a failure while loading the state reaches the same handler as
        // one from the generation.
        SetupState state = co_await std::move(setupState);
        auto generation = getProfile(core, std::move(patchConfig), std::move(state), std::move(settings));
        const GeneratedConfig generated = co_await std::move(generation);
        co_return QString::fromUtf8(generated.a);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    // Success has already returned from within the try, so this point is reached only with a
    // caught error.
    globalState().showNotifier(error);
    co_return QString();
}

}  // namespace vantrel
