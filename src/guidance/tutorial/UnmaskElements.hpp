#pragma once

/// Finds the interface element a part cuts out of its dark overlay by its mark.

#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace engine {
class SceneManager;
}

namespace QMX::Guidance {

class UnmaskElements final : public IUnmaskElements
{
public:
    explicit UnmaskElements(const engine::SceneManager& scenes) : scenes_(scenes) {}

    /// The object of the first `TutorialUnmaskElement` with `id` in the main scene, then the active one; null
    /// for `Undefined` or when there is none.
    engine::SceneObject* GetUnmaskElement(Core::PointableObjectId id) override;

private:
    const engine::SceneManager& scenes_;
};

} // namespace QMX::Guidance
