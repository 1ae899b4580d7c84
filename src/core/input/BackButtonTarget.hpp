#pragma once

/// A window, or an open panel, that the back button closes before anything behind it.

#include <functional>
#include <utility>

#include "engine/scene/Component.hpp"

namespace engine {
class Scene;
}

namespace QMX::Core {

class BackButtonTarget final : public engine::Component
{
public:
    /// Without a close action the back button destroys the object; without a test it is open while active.
    explicit BackButtonTarget(std::function<void()> close = {}, std::function<bool()> isOpen = {})
        : close_(std::move(close)), isOpen_(std::move(isOpen))
    {}

    bool IsOpen() const;
    void Close();

    /// The open target on top: under the root canvas drawn last, the deepest (a window opened from another lies
    /// below it); none when nothing is open.
    static BackButtonTarget* Top(const engine::Scene& scene);

private:
    std::function<void()> close_;
    std::function<bool()> isOpen_;
};

} // namespace QMX::Core
