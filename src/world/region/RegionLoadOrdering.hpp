#pragma once
/// The one-shot gates of a region's content (cities, roads, resources) that later components await.

#include <memory>
#include <vector>

#include "engine/signals/Event.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::World {

/// One gate: open at creation, completed once. A wait on it ends when it completes, or, with an
/// `OperationCanceledException`, when its region is destroyed first (nothing polls a freed gate).
class RegionLoadPartial
{
public:
    RegionLoadPartial();
    ~RegionLoadPartial();
    RegionLoadPartial(const RegionLoadPartial&) = delete;
    RegionLoadPartial& operator=(const RegionLoadPartial&) = delete;

    engine::Event<> LoadEvent;

    bool Completed() const { return state_->Completed; }
    /// Completes the gate (again, if it was already) and invokes `LoadEvent`.
    void NotifyCompleted();
    /// Done at once when completed; otherwise checked once per frame.
    engine::Task<> WaitUntilLoaded() const;

private:
    struct State
    {
        bool Completed = false;
        bool Destroyed = false;
    };
    std::shared_ptr<State> state_;
};

class RegionLoadOrdering
{
public:
    RegionLoadPartial Cities;
    RegionLoadPartial Roads;
    RegionLoadPartial Resources;

    /// Completes when every given gate has; at once with none.
    static engine::Task<> WaitFor(std::vector<const RegionLoadPartial*> gates);
};

} // namespace QMX::World
