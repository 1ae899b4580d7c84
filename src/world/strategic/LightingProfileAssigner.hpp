#pragma once
/// Switches the map's lighting per region and view: its children are the lighting set-ups of
/// "Definitions/Lighting", exactly one of them active, chosen on every change of the map view.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::Core {
struct LightingProfiles;
} // namespace QMX::Core

namespace QMX::World {

class IAtlas;
class IWorld;

/// The regions one lighting set-up lights.
struct LightingProfileRegionAssignment
{
    engine::SceneObject* GO = nullptr;
    std::vector<int32_t> RegionIds;
    std::string name; // the set-up's name, for whoever reads the table
};

class LightingProfileAssigner final : public engine::Component
{
public:
    /// The layers the set-ups shade: the map's (0 to 21); the minigames' stages above light themselves.
    static constexpr std::uint32_t MapLayers = (1u << 22) - 1;

    LightingProfileAssigner(IWorld& world, IAtlas& atlas, engine::SignalBus& bus)
        : world_(world), atlas_(atlas), bus_(bus)
    {}

    /// An object under `parent` with one child a profile, each a directional light, and the table of them.
    static LightingProfileAssigner& Build(engine::SceneObject& parent, const Core::LightingProfiles& profiles,
                                          IWorld& world, IAtlas& atlas, engine::SignalBus& bus);

    std::vector<LightingProfileRegionAssignment> lights;
    engine::SceneObject* globalLight = nullptr;
    engine::SceneObject* fallbackRegionLight = nullptr;
    engine::SceneObject* priorityDevLight = nullptr; // optional

    /// The set-up in use: the one active child.
    engine::SceneObject* ActiveLight() const { return active_; }
    /// The set-up a region gets: the first assignment naming it, else the fallback.
    engine::SceneObject* LightFor(int32_t regionId) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnMapViewChanged();
    void UseLight(engine::SceneObject& light);

    IWorld& world_;
    IAtlas& atlas_;
    engine::SignalBus& bus_;
    std::unordered_map<int32_t, engine::SceneObject*> regionIdToLightDict;
    engine::SceneObject* active_ = nullptr;
    engine::Subscription onView_, onRegion_;
};

} // namespace QMX::World
