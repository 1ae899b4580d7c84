#pragma once
/// A test scene's start-up work that takes frames: started on the scene's first frame and watched from then on.

#include <exception>
#include <functional>
#include <utility>

#include "engine/scene/Component.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::DevTools {

class SceneTask final : public engine::Component
{
public:
    explicit SceneTask(std::function<engine::Task<>()> work) : work_(std::move(work)) {}

    bool IsDone() const { return task_.IsValid() && task_.IsCompletedSuccessfully(); }

protected:
    void Update() override
    {
        if (work_) task_ = std::exchange(work_, nullptr)();
        // A failure goes to the engine's log from the frame, once, as the game's own loading reports its faults.
        if (!reported_ && task_.IsValid() && task_.IsFaulted()) {
            reported_ = true;
            std::rethrow_exception(task_.Exception());
        }
    }

private:
    std::function<engine::Task<>()> work_;
    engine::Task<> task_;
    bool reported_ = false;
};

} // namespace QMX::DevTools
