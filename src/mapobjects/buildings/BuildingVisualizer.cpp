/*
 * Keeps a building's views in step with its purchase state through a state machine whose entry
 * actions spawn views and whose exit actions remove them. Initialize finds the sibling components,
 * subscribes to their events and fires one action to bring the machine from Init to the building's
 * current state; later purchase changes fire the rest. Views are made through Make, which gives
 * null when a template is absent, so the code checks a view before using it. The model and the map
 * plate last for one state, while the ground view, upgrade plate, highlight and level-up effect
 * are held separately and removed on their own terms.
 */
#include "mapobjects/buildings/BuildingVisualizer.hpp"

#include <algorithm>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingProps.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/ConstructionSiteVisualizer.hpp"
#include "mapobjects/buildings/ExtractorGrowers.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

using S = BuildingState;
using A = Building::BuildingAction;
using L = BuildingViewLibrary;

namespace {

// Clearing the reference after the destroy makes a second call on it do nothing, so callers need
// not know whether a view was ever spawned.
void Remove(engine::Ref<engine::SceneObject>& ref)
{
    if (engine::SceneObject* object = ref.Get()) object->Destroy();
    ref = nullptr;
}

/// The tutorial steps that wait for the details of these buildings.
struct DetailsTrigger
{
    const char* TypeId;
    Core::TutorialTrigger Trigger;
};
// Type ids are compared for exact equality in GetDetailsView, so a renamed building type needs its
// row changed too.
constexpr DetailsTrigger DetailsTriggers[] = {
    {"BeetrootExtractor", Core::TutorialTrigger::T0BuildingDetailsOpen},
    {"SugarProcessingBuilding", Core::TutorialTrigger::T1BuildingDetailsOpen},
    {"MainRegionAccessBuilding", Core::TutorialTrigger::MainWarehouseDetailsOpen},
};

} // namespace

// The first matching cast wins, so a definition class derived from another one listed here would
// have to be tested before its base. Fuel stations, wholesalers and trade centers have their own
// details but share the generic map plate. Without a match both pointers stay null: no plate is
// made, and asking for the finished details throws.
BuildingVisualizerKind BuildingVisualizerKind::For(const BuildingDefinition& definition)
{
    if (dynamic_cast<const ProductExtractorBuildingDefinition*>(&definition))
        return {&L::ExtractorBuildingDetailsViewTemplate, &L::ExtractorBuildingMapViewTemplate};
    if (dynamic_cast<const ProductProcessorBuildingDefinition*>(&definition))
        return {&L::ProcessorBuildingDetailsViewTemplate, &L::ProcessorBuildingMapViewTemplate};
    if (dynamic_cast<const RegionAccessBuildingDefinition*>(&definition))
        return {&L::RegionAccessBuildingDetailsViewTemplate, &L::RegionAccessBuildingMapViewTemplate};
    if (dynamic_cast<const FuelStationBuildingDefinition*>(&definition))
        return {&L::FuelStationBuildingDetailsViewTemplate, &L::GenericBuildingMapViewTemplate};
    if (dynamic_cast<const WholesalerBuildingDefinition*>(&definition))
        return {&L::WholesalerBuildingDetailsView, &L::GenericBuildingMapViewTemplate};
    if (dynamic_cast<const TradeCenterBuildingDefinition*>(&definition))
        return {&L::TradeCenterBuildingDetailsView, &L::GenericBuildingMapViewTemplate};
    return {};
}

engine::SceneObject* BuildingVisualizer::Make(L::ViewTemplate L::*view, engine::SceneObject* parent)
{
    // The view is a pointer to a member of the library, so both the pointer and the function it
    // selects are tested; calling an empty std::function would throw. Callers store the null
    // result as it is.
    if (!services_.Views || !view || !(services_.Views->*view) || !building_) return nullptr;
    return (services_.Views->*view)(parent, *building_);
}

void BuildingVisualizer::Initialize(bool skipSpawnSfx)
{
    FollowSelection(services_.Bus);
    isSaveLoadInit_ = skipSpawnSfx;
    building_ = GetComponent<Building>();
    purchasable_ = GetComponent<Purchasable>();
    upgradable_ = GetComponent<Upgradable>();
    // Only these two are required. The Upgradable may be absent, and then no upgrade ground view
    // is shown and no upgrade event is followed.
    if (!building_ || !purchasable_)
        throw std::logic_error("A building visualizer needs its Building and Purchasable.");
    // Added only when the object has no details component yet, so one supplied earlier keeps its
    // place.
    if (!GetComponent<World::IObjectDetails>()) Object().AddComponent<BuildingObjectDetails>(*building_, *this);
    // The handler uses machine_, which BuildMachine creates further down, so the purchase state
    // must not change in between. Purchased serves two cases with one action: a claimed
    // construction and a canceled sale both lead to Operating.
    onPurchasable_ = purchasable_->OnStateChanged().Subscribe([this](Purchasable&, PurchasableState state) {
        switch (state) {
        case PurchasableState::PurchaseInProgress:
            machine_->Fire(A::Construct);
            break;
        case PurchasableState::Purchased:
            machine_->Fire(A::Operate);
            break;
        case PurchasableState::SellInProgress:
            machine_->Fire(A::Deconstruct);
            break;
        default:
            break; // the site stays while a finished construction waits for its claim
        }
    });
    if (upgradable_)
        onUpgradeClaimed_ = upgradable_->OnUpgradeClaimed().Subscribe([this](Upgradable&) { OnUpgradeClaimed(); });
    // Starting from Init, and not from the building's actual state, makes the action fired below a
    // real transition, so its entry action runs and spawns the views.
    visualState_ = S::Init;
    BuildMachine();
    switch (building_->CurrentState()) {
    case S::InDeconstruction:
        machine_->Fire(A::Deconstruct);
        break;
    case S::Operating:
        machine_->Fire(A::Operate);
        break;
    case S::InConstruction:
        machine_->Fire(A::Construct);
        break;
    case S::Init:
        break;
    }
    // The flag covers only the transition fired above. The state actions read it when they run, so
    // later changes in a loaded building get their sounds and effects.
    isSaveLoadInit_ = false;
}

void BuildingVisualizer::BuildMachine()
{
    // The machine keeps no state itself; it reads and writes visualState_ through these two
    // functions, so VisualState reports the state it is in.
    machine_ =
        std::make_unique<Core::StateMachine<S, A>>([this] { return visualState_; }, [this](S s) { visualState_ = s; });
    machine_->Configure(S::Init)
        .Permit(A::Construct, S::InConstruction)
        .Permit(A::Deconstruct, S::InDeconstruction)
        .Permit(A::Operate, S::Operating);
    // The only way out of construction is to operate; a sale can start from Operating, or from
    // Init when a building is restored in the middle of one.
    machine_->Configure(S::InConstruction)
        .Permit(A::Operate, S::Operating)
        .OnEntry([this] {
            engine::Log::Debug("Started construction of building: {Name}", Object().Name());
            VisualizeConstruction(isSaveLoadInit_);
        })
        .OnExit([this] {
            // The finishing effect is found inside the site model, so it has to be played before
            // that model is destroyed on the next line.
            if (!isSaveLoadInit_) FinishSite();
            RemoveModelAndPlate();
        });
    machine_->Configure(S::Operating)
        .Permit(A::Deconstruct, S::InDeconstruction)
        .OnEntry([this] {
            engine::Log::Debug("Building started operating: {Name}", Object().Name());
            VisualizeOperatingBuilding(isSaveLoadInit_);
        })
        .OnExit([this] { RemoveModelAndPlate(); });
    // The way back to Operating is a sale called off, which is why this exit, unlike that of
    // construction, plays no finishing effect.
    machine_->Configure(S::InDeconstruction)
        .Permit(A::Operate, S::Operating)
        .OnEntry([this] {
            engine::Log::Debug("Started selling building: {Name}", Object().Name());
            VisualizeDeconstruction(isSaveLoadInit_);
        })
        .OnExit([this] {
            engine::Log::Debug("Canceled sale of building: {Name}", Object().Name());
            RemoveModelAndPlate();
        });
}

// Leaves the ground view and the upgrade plate alone. The next state's entry replaces or drops the
// first, and the second is kept for reuse.
void BuildingVisualizer::RemoveModelAndPlate()
{
    Remove(model_);
    Remove(mapView_);
}

void BuildingVisualizer::VisualizeSite(bool isSaveLoadInit)
{
    if (!isSaveLoadInit && services_.Sounds) services_.Sounds->PlayConstructionSfx();
    model_ = Make(&L::ConstructionSiteTemplate, &Object());
    DressSite(isSaveLoadInit);
    mapView_ = Make(&L::ConstructionSiteMapViewTemplate, nullptr);
    KeepPlateHiddenWhileSelected();
    // The old ground view can still be there, for example the upgrade view of a building now being
    // sold, because the exit actions do not remove it.
    Remove(groundView_);
    groundView_ = Make(&L::ConstructionSiteGroundViewTemplate,
                       services_.Hosts ? &services_.Hosts->GroundViewTransform() : nullptr);
    // The ground view is parented to the host's transform and not to the building, so it has to be
    // moved to the building's position by hand.
    if (engine::SceneObject* ground = groundView_.Get())
        ground->Transform().SetPosition(Object().Transform().Position());
}

void BuildingVisualizer::DressSite(bool isSaveLoadInit)
{
    engine::SceneObject* site = model_.Get();
    auto* dressing = site ? site->GetComponentInChildren<ConstructionSiteVisualizer>(true) : nullptr;
    if (!dressing) return;
    // The footprint gives x and y, and z is fixed at 1: a footprint of 2 by 3 becomes a scale of
    // 2, 3, 1 for the fences and both effects.
    const engine::Vec2 footprint = BuildingSystem::FootprintOf(building_->BuildingDefinitionData()).Scale;
    const engine::Vec3 scale{footprint.x, footprint.y, 1};
    dressing->RepositionFences(scale);
    // A site restored from a save stands as it was, without the dust of a start.
    if (isSaveLoadInit) return;
    dressing->PlayBeginBuildingEffect(scale);
    dressing->PrepareFinishBuildingEffect(scale);
}

void BuildingVisualizer::FinishSite()
{
    engine::SceneObject* site = model_.Get();
    if (auto* dressing = site ? site->GetComponentInChildren<ConstructionSiteVisualizer>(true) : nullptr)
        dressing->PlayFinishBuildingEffect();
}

void BuildingVisualizer::VisualizeConstruction(bool isSaveLoadInit)
{
    VisualizeSite(isSaveLoadInit);
}

// Being sold looks the same as being built. The two stay separate virtual methods, so a derived
// class can change one without the other.
void BuildingVisualizer::VisualizeDeconstruction(bool isSaveLoadInit)
{
    VisualizeSite(isSaveLoadInit);
}

void BuildingVisualizer::VisualizeOperatingBuilding(bool isSaveLoadInit)
{
    if (!isSaveLoadInit && services_.Sounds) services_.Sounds->PlayConstructionFinishedSfx();
    model_ = Make(&L::GameModel, &Object());
    // An extractor's model that carries a grower grows with what the extractor makes.
    if (engine::SceneObject* model = model_.Get())
        if (auto* grower = model->GetComponentInChildren<BaseGrower>(true)) {
            auto* extractor = GetComponent<ProductExtractor>();
            auto* buffer = GetComponent<StorageBuffer>();
            // The grower needs both the extractor and its buffer; if either is missing it is left
            // uninitialised and the model is shown as it is.
            if (extractor && buffer) grower->Initialize(*extractor, *buffer);
        }
    SpawnMapView();
    // Drops the site's ground view even when no upgrade view follows, so a building without an
    // Upgradable ends up with none.
    Remove(groundView_);
    if (upgradable_) {
        groundView_ =
            Make(&L::UpgradeGroundViewTemplate, services_.Hosts ? &services_.Hosts->GroundViewTransform() : nullptr);
        if (engine::SceneObject* ground = groundView_.Get())
            ground->Transform().SetPosition(Object().Transform().Position());
    }
}

void BuildingVisualizer::SpawnMapView()
{
    // The plate outlives a state change, so a building that returns to Operating after a canceled
    // sale must not get a second one. The map plate below was removed on leaving the previous
    // state and is made anew.
    if (!upgradePlate_.Get() && building_->ShouldDisplayUpgradableTab())
        upgradePlate_ = Make(&L::UpgradableMapView, nullptr);
    mapView_ = Make(kind_.MapView, nullptr);
    KeepPlateHiddenWhileSelected();
}

engine::SceneObject* BuildingVisualizer::GetFinishedDetailsView(engine::SceneObject& host)
{
    // Thrown for a kind that names no details view. A kind that names one whose template is empty
    // gets null from Make instead.
    if (!kind_.DetailsView) throw Core::InvalidOperationError("This building has no details view of its own.");
    return Make(kind_.DetailsView, &host);
}

engine::SceneObject* BuildingVisualizer::GetDetailsView(engine::SceneObject& host)
{
    // Only Purchased counts as finished, so a building being sold shows the site's details as
    // well.
    engine::SceneObject* view = purchasable_->State() == PurchasableState::Purchased
                                    ? GetFinishedDetailsView(host)
                                    : Make(&L::ConstructionSiteDetailsViewTemplate, &host);
    const std::string& type = building_->BuildingDefinitionData().BuildingTypeId();
    // Triggers fire on each request for the details, whether the site's or the finished view was
    // made, and even if the view is null. If the finished view throws, this point is not reached.
    for (const DetailsTrigger& t : DetailsTriggers)
        if (type == t.TypeId && services_.Bus) services_.Bus->Fire(Core::FireTutorialTriggerSignal{t.Trigger});
    return view;
}

void BuildingVisualizer::SelectMapObject()
{
    MapObjectVisualizer::SelectMapObject();
    // Selecting again while a highlight exists keeps that one; a second spawn would overwrite the
    // only reference to the first.
    if (highlight_.Get() || !services_.Decor) return;
    float size = 1;
    if (engine::SceneObject* model = model_.Get())
        if (auto* collider = model->GetComponentInChildren<engine::Collider2D>(true)) {
            const engine::Vec3 scale = collider->Object().Transform().LocalScale();
            // The largest axis decides, so a long narrow building is still covered along its
            // length. A collider scale of 3, 2, 1 gives size 3 and passes 0.5 on; without a model
            // or collider the size stays 1.
            size = std::max({scale.x, scale.y, scale.z});
        }
    highlight_ = &services_.Decor->SpawnObjectSelectionHighlight(Object(), size / 6);
}

void BuildingVisualizer::DeselectMapObject()
{
    MapObjectVisualizer::DeselectMapObject();
    Remove(highlight_);
}

void BuildingVisualizer::OnUpgradeClaimed()
{
    if (services_.Decor) {
        // Sized by the model's footprint; a model whose parts come with its levels throws up dust.
        engine::Vec3 scale{1, 1, 1};
        bool dynamicParts = false;
        if (engine::SceneObject* model = model_.Get()) {
            if (auto* collider = model->GetComponentInChildren<engine::Collider2D>(true))
                scale = collider->Object().Transform().LocalScale();
            dynamicParts = model->GetComponentInChildren<DynamicModelActivator>(true) != nullptr;
        }
        // Only one effect is tracked, so the previous one is destroyed before its reference is
        // replaced. Upgrades claimed in quick succession therefore do not pile up effects.
        Remove(levelUpEffect_);
        levelUpEffect_ = &services_.Decor->SpawnBuildingLevelupEffect(Object(), scale, dynamicParts);
    }
    // Stands outside the decor check, so the sound plays even when there is no decor system to
    // show an effect.
    if (services_.Sounds) services_.Sounds->PlayBuildingUpgradeSfx();
}

void BuildingVisualizer::OnDestroy()
{
    // The plates are made without a parent and the ground view under the view host, so they would
    // not go with the building's object and are destroyed one by one.
    RemoveModelAndPlate();
    Remove(groundView_);
    DeselectMapObject();
    Remove(upgradePlate_);
    Remove(levelUpEffect_);
    // The handlers capture this, so the subscriptions are given up here and a later purchase or
    // upgrade event cannot reach a destroyed visualizer.
    onPurchasable_ = {};
    onUpgradeClaimed_ = {};
    MapObjectVisualizer::OnDestroy();
}

} // namespace QMX::MapObjects
