#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantrel {

class AppContainer;
class CoreController;
class ProfilesAction;

// What the profiles pages work with. The app's come from its state and
// actions; tests install their own.
struct ProfilesDeps {
    AppContainer* container = nullptr;
    ProfilesAction* action = nullptr;
    CoreController* core = nullptr;
    // Applies the current profile again after the next frame.
    std::function<void()> autoApply;
    // The effective configuration of a profile ("" after a notice on failure).
    std::function<QCoro::Task<QString>(qint64)> preview;
    // A text downloaded through the app's client; raises on failure.
    std::function<QCoro::Task<QString>(QString)> fetchText;
};
ProfilesDeps profilesDeps();
// Replaces what the pages work with (none: the app's again).
void setProfilesDeps(std::optional<ProfilesDeps> deps);

}  // namespace vantrel
