#pragma once

#include <functional>

#include <QObject>

namespace vantrel {

// A card's refresh that follows the traffic samples. While drawing is paused
// (the window in the background) the samples only mark it stale; it runs once
// when drawing comes back, so a hidden window lays out no text each second.
class RefreshWhileDrawn {
public:
    RefreshWhileDrawn(QObject* owner, std::function<void()> refresh);
    // It stays where it was made: the owner's connection points at it.
    RefreshWhileDrawn(const RefreshWhileDrawn&) = delete;
    RefreshWhileDrawn& operator=(const RefreshWhileDrawn&) = delete;
    // Refreshes now, or once drawing resumes.
    void operator()();

private:
    std::function<void()> m_refresh;
    bool m_stale = false;
};

}  // namespace vantrel
