/*
 * Builds one directional light per lighting profile and keeps at most one of them active, chosen
 * from the map view and the current region. `Build` makes the lights and fills in the assigner,
 * `Awake` resolves each region of the atlas to a light, and `Start` subscribes to view and region
 * changes and applies the first choice. Each later change runs the same choice again, which ends
 * in `UseLight`.
 */
#include "world/strategic/LightingProfileAssigner.hpp"

#include <algorithm>

#include "core/resources/LightingProfiles.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Light.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"LightingProfileAssigner"};

} // namespace

LightingProfileAssigner& LightingProfileAssigner::Build(engine::SceneObject& parent,
                                                        const Core::LightingProfiles& profiles, IWorld& world,
                                                        IAtlas& atlas, engine::SignalBus& bus)
{
    engine::SceneObject& root = parent.AddChild("LightingProfiles");
    // Finds lights by profile name for the assignments below. If two profiles share a name, the
    // later one takes the entry and the earlier light is never selected.
    std::unordered_map<std::string, engine::SceneObject*> made;
    for (const Core::LightingProfile& profile : profiles.Profiles) {
        engine::SceneObject& child = root.AddChild(profile.Name);
        child.Transform().SetRotation(engine::Quaternion::LookRotation(profile.Direction.Normalized()));
        auto& light = child.AddComponent<engine::DirectionalLight>();
        light.LightColor = profile.LightColor;
        light.Intensity = profile.Intensity;
        light.Ambient = profile.Ambient;
        light.CullingMask = MapLayers;
        // Each light starts switched off, so none shines before `UseLight` picks one.
        child.SetActive(false);
        made[profile.Name] = &child;
    }
    // The assigner is made after its children, so that its Awake finds the table filled.
    root.SetActive(false);
    auto& assigner = root.AddComponent<LightingProfileAssigner>(world, atlas, bus);
    // `at` throws std::out_of_range when an assignment names a profile that was not built; the
    // global, fallback and priority lights are looked up just as strictly.
    for (const Core::LightingProfileRegionAssignment& a : profiles.Lights)
        assigner.lights.push_back({made.at(a.Light), a.RegionIds, a.Light});
    assigner.globalLight = made.at(profiles.GlobalLight);
    assigner.fallbackRegionLight = made.at(profiles.FallbackRegionLight);
    if (profiles.PriorityDevLight) assigner.priorityDevLight = made.at(*profiles.PriorityDevLight);
    // Activation comes last, once all the fields that `Awake` reads are set.
    root.SetActive(parent.ActiveInHierarchy());
    return assigner;
}

engine::SceneObject* LightingProfileAssigner::LightFor(int32_t regionId) const
{
    const auto it = regionIdToLightDict.find(regionId);
    // Null means that the region was not in the atlas when the table was built; a known region
    // without an assignment of its own maps to the fallback light instead.
    return it == regionIdToLightDict.end() ? nullptr : it->second;
}

void LightingProfileAssigner::Awake()
{
    for (const IRegionInformation* info : atlas_.Regions()) {
        const int32_t id = info->RegionId();
        engine::SceneObject* light = fallbackRegionLight;
        // The first assignment that lists the region wins: if both the first and the third name
        // region 7, it gets the light of the first.
        for (const LightingProfileRegionAssignment& a : lights)
            if (std::find(a.RegionIds.begin(), a.RegionIds.end(), id) != a.RegionIds.end()) {
                light = a.GO;
                break;
            }
        regionIdToLightDict[id] = light;
    }
    // The reverse check: an id that the atlas does not know gets no table entry, and is only
    // logged so that a mistyped profile can be found.
    for (const LightingProfileRegionAssignment& a : lights)
        for (const int32_t id : a.RegionIds)
            if (!atlas_.Region(id))
                kLog.Warning("Lighting profile {ProfileName} names no region of the atlas: {RegionId}", a.name, id);
}

void LightingProfileAssigner::Start()
{
    onView_ = bus_.Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) { OnMapViewChanged(); });
    // A switch from one region straight to another keeps the Local view: the new region's light all the same.
    onRegion_ = world_.OnCurrentRegionChanged.Subscribe([this](IStrategicRegion*) {
        if (world_.CurrentMapViewState() == MapViewState::Local) OnMapViewChanged();
    });
    // Neither subscription reports the present state, so the first light is chosen here.
    OnMapViewChanged();
}

void LightingProfileAssigner::OnDestroy()
{
    onView_ = {};
    onRegion_ = {};
}

void LightingProfileAssigner::OnMapViewChanged()
{
    // The order of precedence is the priority light in any view, then the global light in the
    // Global view, then the current region's light, and last the fallback.
    engine::SceneObject* light = priorityDevLight;
    if (!light && world_.CurrentMapViewState() == MapViewState::Global) light = globalLight;
    if (!light) {
        const IStrategicRegion* region = world_.CurrentRegion();
        if (region) {
            light = LightFor(region->Info().RegionId());
            // A region the atlas did not have when the table was made: its light cannot be known.
            if (!light)
                kLog.Error("No lighting profile for region {RegionName}: the atlas had no such region",
                           region->Info().RegionName());
            else
                kLog.Debug("Applying lighting profile {ProfileName} to region {RegionName}", light->Name(),
                           region->Info().RegionName());
        }
        // Reached without a light when there is no current region, or when its lookup failed and
        // was logged above.
        if (!light) light = fallbackRegionLight;
    }
    if (light) UseLight(*light);
}

void LightingProfileAssigner::UseLight(engine::SceneObject& light)
{
    kLog.Debug("Using light {LightName}", light.Name());
    // Lights are compared by address among the direct children, so the chosen light must be a
    // child of this object; otherwise the loop would switch them all off.
    for (engine::SceneObject& child : Object().Children())
        child.SetActive(&child == &light);
    active_ = &light;
}

} // namespace QMX::World
