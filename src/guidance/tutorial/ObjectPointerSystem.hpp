#pragma once

/// The registry of tutorial targets and the pointers spawned at them, under the HUD's pointers host.

#include <map>
#include <string>
#include <vector>

#include "guidance/tutorial/DirectionArrowViewModel.hpp"
#include "guidance/tutorial/PointerViews.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace engine {
class SceneManager;
}

namespace QMX::Core {
class IViewHosts;
class PointableObject;
} // namespace QMX::Core

namespace QMX::Guidance {

class ObjectPointerSystem final : public IObjectPointerSystem
{
public:
    ObjectPointerSystem(const engine::SceneManager& scenes, Core::IViewHosts& viewHosts, PointerServices services)
        : scenes_(scenes), viewHosts_(viewHosts), services_(std::move(services))
    {}
    ~ObjectPointerSystem() override;
    ObjectPointerSystem(const ObjectPointerSystem&) = delete;
    ObjectPointerSystem& operator=(const ObjectPointerSystem&) = delete;

    /// The live targets in registration order. The registry is the scene itself: the marks of the main scene,
    /// then of the active one, in the order of their objects, so a mark made earlier in a list of siblings comes
    /// first and a destroyed one is gone at once.
    std::vector<Core::PointableObject*> PointableObjects() const;

    /// A pointer named "Pointer_{id}" at the first live target with `id` (for the first car, at the first car on
    /// a mission); false for `Undefined`, without a target, or when every such car is `Ready`.
    bool SpawnPointerForPointableObject(Core::PointableObjectId id) override;
    std::string SpawnPointerRaw(engine::Transform& target, Core::PointablePointerType type, bool isWorldSpace) override;
    std::string SpawnTransformLeadingToPointPointer(engine::Transform& led, bool isLedInWorldSpace, engine::Vec3 point,
                                                    bool isPointInWorldSpace) override;
    void HidePointer(const std::string& pointerId) override;
    void HideAllPointers() override;

    /// The live view of a spawned pointer, or null.
    PointerView* Pointer(const std::string& pointerId) const;
    std::size_t SpawnedCount() const { return spawnedPointers_.size(); }

    /// The screen-edge direction arrow under the pointers host, made the first time it is asked for; it shows
    /// nothing until it tracks a target.
    DirectionArrowViewModel& DirectionArrow();

private:
    PointerView& Spawn(engine::Transform& target, Core::PointablePointerType type, bool isWorldSpace);

    const engine::SceneManager& scenes_;
    Core::IViewHosts& viewHosts_;
    PointerServices services_;
    std::map<std::string, engine::Ref<PointerView>> spawnedPointers_;
    engine::Ref<DirectionArrowViewModel> directionArrow_;
};

} // namespace QMX::Guidance
