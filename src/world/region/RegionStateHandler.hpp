#pragma once
/// Hides region content while its region is not the one looked at in the Local view: the whole object, or
/// its 3D bodies and its renderers and UI graphics (the map's 2D colliders it leaves alone).

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::World {

class IWorld;
class Region;

class RegionStateHandler final : public engine::Component
{
public:
    RegionStateHandler(IWorld* world, engine::SignalBus* bus, Region* parentRegion = nullptr)
        : world_(world), bus_(bus), parentRegion_(parentRegion)
    {}

    // "When region is not set as current":
    bool DisableEverything = false;
    bool DisableGraphics = false;
    /// The 3D bodies of the object and its children; the map's 2D colliders stay.
    bool DisableColliders = false;

    /// The world's current region is the parent region and the map shows the Local view.
    bool IsInLocalView() const;
    void SetVisibility(bool visible);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsCurrentRegion() const;

    IWorld* world_;
    engine::SignalBus* bus_;
    Region* parentRegion_;
    bool previouslyVisible_ = false;
    engine::Subscription onView_, onLoad_, onState_, onVisibility_;
};

} // namespace QMX::World
