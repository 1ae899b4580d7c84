#pragma once

/// What the planning tests and the target-selection benchmark share: an end with fixed product lists, as a
/// building's targetable lists them, the planning region over the transport's test region, and a fixture that
/// drives planning views with injected input.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/vehicles/VehicleCardBindings.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/TransportTestKit.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Hud::Testing {

/// An end that pushes and pulls fixed lists, like a building's targetable.
struct ListedEnd final : MapObjects::RegionalTargetable
{
    using RegionalTargetable::RegionalTargetable;
    std::vector<MapObjects::ProductTransfer> Pushes, Pulls;
    std::vector<MapObjects::ProductTransfer> GetMovedProducts(MapObjects::MissionDirection direction) const override
    {
        return direction == MapObjects::MissionDirection::Push ? Pushes : Pulls;
    }
};

/// The headquarters and the cars the test names; the recipes of the ends made processors.
class PlanningRegion final : public IPlanningRegion
{
public:
    MapObjects::Targetable* Headquarters = nullptr;
    Transport::ITransporterVehicleSystem* System = nullptr;
    std::map<const MapObjects::Targetable*, std::map<std::string, int32_t>> Recipes;

    /// The region's map ends, as the test places them.
    std::vector<MapObjects::Targetable*> Ends;

    MapObjects::Targetable* ClosestRegionAccess(engine::Vec3) const override { return Headquarters; }
    std::vector<MapObjects::Targetable*> Targetables() const override { return Ends; }
    MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const override { return end.AttachedStorage(); }
    std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const override
    {
        const auto it = Recipes.find(&receiver);
        if (it == Recipes.end()) return std::nullopt;
        auto inputs = it->second;
        return RecipeInputLookup([inputs](const std::string& id) -> std::optional<int32_t> {
            const auto found = inputs.find(id);
            if (found == inputs.end()) return std::nullopt;
            return found->second;
        });
    }
    Transport::ITransporterVehicleSystem* PlaneSystem = nullptr;
    Transport::ITransporterVehicleSystem* Cars() const override { return System; }
    Transport::ITransporterVehicleSystem* Planes() const override { return PlaneSystem; }
    /// Three open car slots unless a test locks some.
    VehicleSlotLayout Slots = VehicleSlotLayout::For(Core::VehicleType::Car, true, 2, "");
    VehicleSlotLayout SlotLayout(Core::VehicleType type) const override
    {
        return type == Core::VehicleType::Car ? Slots : VehicleSlotLayout::For(type, false, 0, "");
    }
};

/// The transport's test region with a UI driven by injected mouse input through the event system, stepped a
/// frame at a time, and what the vehicle cards find in the scene's container.
class PlanningUiFixture : public Transport::Testing::TransportFixture
{
protected:
    engine::UiSystem ui;
    engine::Input input;
    engine::InputInjector inject{input};
    engine::EventSystem events{input};
    engine::TweenManager tweens;
    engine::Container container;
    World::WorldSlot worldSlot;
    VehicleCardBindings cardBindings{bus};
    PlanningRegion planning;
    double now = 0;

    // The views go before the tweens and stand-ins they still use when destroyed.
    ~PlanningUiFixture() override { scenes.UnloadAll(); }

    /// Call once the region is set up, before the views are made.
    void BindCardServices()
    {
        container.BindInstance<Transport::VehicleLibrary>(*library);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<World::WorldSlot>(worldSlot);
        container.BindInstance<engine::TweenManager>(tweens);
        cardBindings.BindMissing(container);
        scene.SetContainer(&container);
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            now += 1.0 / 60;
            frames.Advance(1.0 / 60);
            input.BeginFrame();
            ui.Update(1.0f / 60);
            events.Process(now);
            scenes.Update();
            scenes.LateUpdate();
            tweens.Update(1.0f / 60, 1.0f / 60);
            scenes.EndOfFrame();
        }
        ui.Update(0);
    }
};

} // namespace QMX::Hud::Testing
