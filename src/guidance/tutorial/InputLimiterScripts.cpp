/*
 * Restricts what the player can select on the world map during a tutorial step, or switches map
 * input off altogether. At its start a script takes hold of the map inputs that exist then; the
 * limiter scripts build one predicate through the virtual Predicate() and copy it into each input.
 * OnEnd walks the same held list to lift the restriction, so the two calls belong together. The
 * references are checked before use, because an input may be destroyed while the step runs.
 */
#include "guidance/tutorial/InputLimiterScripts.hpp"

#include <string>

#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/di/Container.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/mapinput/WorldMapInput.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::Guidance {

namespace {

/// The strategic region whose own object shows these details; buildings and cities of the region are not it.
const World::IStrategicRegion* DetailedRegion(const World::IObjectDetails& details)
{
    // Goes from the details interface to the component behind it, as only a component leads to the
    // scene object and its siblings.
    const auto* component = dynamic_cast<const engine::Component*>(&details);
    if (!component) return nullptr;
    const engine::SceneObject& object = component->Object();
    // The region may be a different component from the one showing the details, so every component
    // of the object is tried until one matches.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (const auto* region = dynamic_cast<const World::IStrategicRegion*>(&object.ComponentAt(i))) return region;
    return nullptr;
}

} // namespace

void SetSelectionLimiter(const UsedInputs& inputs, const SelectionPredicate& predicate)
{
    // A null predicate removes the limiter, which is how OnEnd lifts it. Inputs that have since
    // been destroyed are skipped.
    for (const engine::Ref<World::WorldMapInput>& input : inputs)
        if (World::WorldMapInput* alive = input.Get()) alive->ObjectDetailsSelectionLimiter = predicate;
}

UsedInputs HoldInputs(const std::vector<World::WorldMapInput*>& inputs)
{
    return UsedInputs(inputs.begin(), inputs.end());
}

SelectionLimiterScript::SelectionLimiterScript(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void SelectionLimiterScript::OnStart()
{
    // Holding the list keeps OnEnd on exactly the inputs changed here, even if the lookup would
    // return others by then. An input created later in the step is not limited.
    usedInputs_ = HoldInputs(lookup_.WorldMapInputs());
    // Predicate() runs once here, so whatever it reads outside its lambda is fixed for the whole
    // step.
    SetSelectionLimiter(usedInputs_, Predicate());
}

void SelectionLimiterScript::OnEnd()
{
    SetSelectionLimiter(usedInputs_, nullptr);
}

BlockWorldMapInputTutorialScript::BlockWorldMapInputTutorialScript(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void BlockWorldMapInputTutorialScript::OnStart()
{
    usedInputs_ = HoldInputs(lookup_.WorldMapInputs());
    for (const engine::Ref<World::WorldMapInput>& input : usedInputs_)
        if (World::WorldMapInput* alive = input.Get()) alive->InputEnabled = false;
}

void BlockWorldMapInputTutorialScript::OnEnd()
{
    for (const engine::Ref<World::WorldMapInput>& input : usedInputs_)
        if (World::WorldMapInput* alive = input.Get()) alive->InputEnabled = true;
}

SelectionPredicate LimitSelectionToExtractor::Predicate()
{
    return [](const World::IObjectDetails& details) {
        return DetailedObject<MapObjects::ProductExtractorBuilding>(details) != nullptr;
    };
}

SelectionPredicate AllowOnlyVehicleTaps::Predicate()
{
    // Refuses every object the limiter is asked about; taps that do not consult the limiter are
    // unaffected.
    return [](const World::IObjectDetails&) { return false; };
}

SelectionPredicate LimitSelectionToHeadquarters::Predicate()
{
    return [](const World::IObjectDetails& details) {
        return DetailedObject<MapObjects::RegionAccessBuilding>(details) != nullptr;
    };
}

LimitSelectionToCityWithOrder::LimitSelectionToCityWithOrder(engine::Container& container)
    : SelectionLimiterScript(container), camera_(container.Get<World::IMapCameraController>())
{}

void LimitSelectionToCityWithOrder::OnStart()
{
    camera_.SetTutorialCameraLock(true);
    // The base call is needed to install the predicate; without it this override would only lock
    // the camera.
    SelectionLimiterScript::OnStart();
}

SelectionPredicate LimitSelectionToCityWithOrder::Predicate()
{
    const Economy::ProductOrderSystem* orders = lookup_.CurrentRegion().Orders;
    const Economy::ProductOrder* order =
        orders && !orders->ActiveOrders().empty() ? orders->ActiveOrders().begin()->second : nullptr;
    if (!order) {
        // Nothing to lead to: no tap opens anything rather than every tap.
        WarnSkipped("LimitSelectionToCityWithOrder", "active order");
        return [](const World::IObjectDetails&) { return false; };
    }
    // Captures the id and not the order, so the test stays valid if the order goes away during the
    // step. The city remains the one chosen at the start, even when another order becomes the
    // first.
    return [cityId = order->RelatedObjectId()](const World::IObjectDetails& details) { return details.Id() == cityId; };
}

SelectionPredicate LimitSelectionToProcessor::Predicate()
{
    return [](const World::IObjectDetails& details) {
        return DetailedObject<MapObjects::ProductProcessorBuilding>(details) != nullptr;
    };
}

SelectionPredicate LimitSelectionToMainRegion::Predicate()
{
    // Captures the lookup and not the script, as the inputs hold copies of the lambda. The main
    // region is looked up on each call, so the answer follows the current world.
    ITutorialGameLookup* lookup = &lookup_;
    return [lookup](const World::IObjectDetails& details) {
        const World::IStrategicRegion* region = DetailedRegion(details);
        // The null test comes first: without it, an object that is no region would match whenever
        // there is no main region either.
        return region && region == MainRegion(lookup->World());
    };
}

SelectionPredicate LimitSelectionToOtherThanMainRegion::Predicate()
{
    ITutorialGameLookup* lookup = &lookup_;
    return [lookup](const World::IObjectDetails& details) {
        const World::IStrategicRegion* region = DetailedRegion(details);
        // Not a plain negation of the previous limiter: buildings and cities are refused by both,
        // since they give no region.
        return region && region != MainRegion(lookup->World());
    };
}

} // namespace QMX::Guidance
