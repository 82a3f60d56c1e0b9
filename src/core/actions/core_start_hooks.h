#pragma once

#include "providers/global_state.h"

namespace vantrel {

class AppActions;

// The start-up steps that the actions carry out: the update check after
// the first frame, connecting and initialising the core, and the first
// apply (or start). The shell derives its hooks from this and adds its own
// steps. Until the actions are set, these steps do nothing.
class CoreStartHooks : public AppStartHooks {
public:
    void setActions(AppActions* actions) { m_actions = actions; }

    void autoCheckUpdate() override;
    QCoro::Task<> connectCore() override;
    QCoro::Task<> initCore() override;
    QCoro::Task<> initStatus() override;

private:
    AppActions* m_actions = nullptr;
};

}  // namespace vantrel
