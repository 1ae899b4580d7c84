/*
 * Runs the life of one strategic region from its creation to its saved form. OnCreated shapes the
 * scene object, Initialize gives the region its ids, checks its components and builds the state
 * machine, and UnlockRegion or LoadSignal then moves it out of Inactive. Activation, freezing and
 * unfreezing go through the machine, whose entry and exit actions create or destroy the child
 * region, count statistics and fire the bus signal. LoadSignal sets the state directly, so none of
 * these actions run for a restored region. The activation index, the chain, the frozen snapshot
 * and the opening tracker are shared by the machine, the unlock and the save methods.
 */
#include "world/strategic/StrategicRegion.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};

} // namespace

std::string_view RegionStateName(RegionState state)
{
    switch (state) {
    case RegionState::Inactive:
        return "Inactive";
    case RegionState::InOpeningProcess:
        return "InOpeningProcess";
    case RegionState::Playable:
        return "Playable";
    case RegionState::Frozen:
        return "Frozen";
    }
    // Reached for a number outside the enum, since a cast integer can hold one.
    return "Unknown";
}

// Any value other than Activate reads as "Freeze".
std::string_view RegionStateActionName(RegionStateAction action)
{
    return action == RegionStateAction::Activate ? "Activate" : "Freeze";
}

StrategicRegion::StrategicRegion(const IRegionInformation& info, StrategicServices services)
    : info_(info), services_(std::move(services))
{}

// Regions live as long as their scene, and so does the registry; the scene's container may already be gone
// when the scene's objects are freed, so nothing is unregistered here.
StrategicRegion::~StrategicRegion() = default;

// Only the exterior ring goes to the collider, so a hole in the border would still count as
// inside. The collider and the centroid child are both optional.
void StrategicRegion::OnCreated()
{
    Object().SetName(info_.ToString());
    std::vector<engine::Vec2> points;
    for (const Core::Coord& c : info_.Border().ExteriorRing().Coordinates())
        points.push_back({static_cast<float>(c.x), static_cast<float>(c.y)});
    if (auto* collider = Object().GetComponent<engine::PolygonCollider2D>()) collider->SetPaths({std::move(points)});
    if (engine::SceneObject* centroid = Object().FindChild("Centroid")) {
        const Core::Coord c = info_.Border().Centroid();
        // Centroid() later reads this position back and computes the same point itself when the
        // child is absent.
        centroid->Transform().SetPosition({static_cast<float>(c.x), static_cast<float>(c.y), 0});
    }
}

// Must run before UnlockRegion, FreezeRegion, UnfreezeRegion or LoadSignal, because they need the
// ids, the components and the machine set up here. Both component checks throw before the
// accessors below them would dereference a null pointer.
void StrategicRegion::Initialize()
{
    id_ = Core::IdGenerator::GenerateRegionId(info_.RegionId());
    // A fresh id for a new game; LoadSignal puts the saved one in its place, if the save has one.
    hqId_ = Core::IdGenerator::GenerateNewUniqueId(16);
    Register();
    if (services_.UnlockProgress) services_.UnlockProgress->RegionsChanged();
    if (!Object().GetComponent<RegionLevelingData>())
        throw Core::InvalidOperationError("StrategicRegion has no RegionLevelingData.");
    LevelInformation().Initialize(*this, services_);
    if (!Object().GetComponent<RegionComponentData>())
        throw Core::InvalidOperationError("StrategicRegion has no RegionComponentData.");
    Components().PreActivationInitialization(
        *this, RegionProductServices{services_.Products, services_.ProductFactory, services_.Identifiables});
    BuildStateMachine();
    SetRegionState(RegionState::Inactive);
    // A region without goods (a map built without the economy) is no target of transfers.
    if (Components().Storage()) Targetable().Initialize(*this, services_.Bus, services_.Products);
    // The visual stays hidden until InitializeVisualizer turns it on. Without this child, or
    // without the component on it, visualizer_ remains null and that method returns null.
    if (engine::SceneObject* visual = Object().FindChild("Visualizer")) {
        visualizer_ = visual->GetComponent<StrategicRegionVisualizer>();
        visual->SetActive(false);
    }
}

void StrategicRegion::Register()
{
    if (!services_.Identifiables) return;
    services_.Identifiables->RegisterIdentifiable(id_, *this);
    // Reading the entry back tells whether this region really holds the id. If another object has
    // it, registered_ stays false and Unregister leaves that entry alone.
    registered_ = services_.Identifiables->TryGetIdentifiableById(id_) == this;
}

void StrategicRegion::Unregister()
{
    // Only this region's own entry: a world built again registers its regions under the same ids.
    if (registered_ && services_.Identifiables && services_.Identifiables->TryGetIdentifiableById(id_) == this)
        services_.Identifiables->UnregisterIdentifiable(id_);
    // Cleared in every case, so a second call, such as OnDestroy after a load, removes nothing
    // twice.
    registered_ = false;
}

void StrategicRegion::OnDestroy()
{
    Unregister();
}

int32_t StrategicRegion::RegionId() const
{
    return info_.RegionId();
}

std::string StrategicRegion::ObjectName() const
{
    return info_.RegionName();
}

// Region 7 gives "strategic_region.7".
std::string StrategicRegion::AnalyticalType() const
{
    return "strategic_region." + std::to_string(info_.RegionId());
}

RegionComponentData& StrategicRegion::Components() const
{
    // Found once: the HUD asks every frame, and a region's components stay with it.
    if (!components_) components_ = Object().GetComponent<RegionComponentData>();
    return *components_;
}

// Cached on first use like Components(). Both accessors dereference without a check and rely on
// Initialize having found the component.
RegionLevelingData& StrategicRegion::LevelInformation() const
{
    if (!levels_) levels_ = Object().GetComponent<RegionLevelingData>();
    return *levels_;
}

// Looked up on each call; the object must carry the component.
StrategicRegionTargetable& StrategicRegion::Targetable() const
{
    return *Object().GetComponent<StrategicRegionTargetable>();
}

engine::Vec3 StrategicRegion::Centroid() const
{
    if (engine::SceneObject* centroid = Object().FindChild("Centroid")) return centroid->Transform().Position();
    const Core::Coord c = info_.Border().Centroid();
    return {static_cast<float>(c.x), static_cast<float>(c.y), 0};
}

// False as well when the region has no world service.
bool StrategicRegion::CanBeOpened() const
{
    return services_.World && services_.World->CurrentMapViewState() == MapViewState::Global;
}

// Used by the machine as its setter and by LoadSignal directly. Setting the present state again
// does nothing, so no listener hears of a change that did not happen.
void StrategicRegion::SetRegionState(RegionState state)
{
    if (state == state_) return;
    const RegionState previous = state_;
    // Stored before anyone is told, so the unlock progress and the listeners read the new state;
    // the old one reaches the listeners through the event's arguments.
    state_ = state;
    if (services_.UnlockProgress) services_.UnlockProgress->RegionsChanged();
    OnStateChanged.Invoke(*this, {previous, state});
}

// Takes ownership of the child. The assignment frees the previous child before the event, so
// listeners must not use a pointer they kept to it. Passing null when there is no child raises no
// event.
void StrategicRegion::SetChildRegion(std::unique_ptr<IRegion> child)
{
    if (child == child_) return;
    child_ = std::move(child);
    OnChildRegionChanged.Invoke();
}

// Called last in each entry action, so receivers find the child region already created or dropped.
// This is separate from OnStateChanged, which SetRegionState raises on a load too.
void StrategicRegion::FireStateChanged()
{
    if (services_.Bus) services_.Bus->Fire(OnStrategicRegionStateChangedSignal{this});
}

// Adds one to RegionsOpened for true and to RegionsActivated for false, making the map statistics
// on first use.
void StrategicRegion::CountMapStat(bool opened) const
{
    if (!services_.Stats) return;
    auto& map = services_.Stats->Global().Map;
    if (!map) map.Emplace();
    if (opened)
        ++map->RegionsOpened;
    else
        ++map->RegionsActivated;
}

// The machine works on state_ through the two lambdas instead of a copy, so a state that
// LoadSignal sets directly is also where the next trigger starts.
void StrategicRegion::BuildStateMachine()
{
    machine_ = std::make_unique<Machine>([this] { return state_; }, [this](RegionState s) { SetRegionState(s); },
                                         Core::FiringMode::Immediate);
    // The two guards are exact opposites, so Activate has one target at a time: index 0 goes
    // straight to Playable, while index 1 or no index goes to InOpeningProcess. The index must
    // therefore be set before the trigger is fired.
    machine_->Configure(RegionState::Inactive)
        .PermitIf(RegionStateAction::Activate, RegionState::InOpeningProcess,
                  [this] { return !activationIndex_ || *activationIndex_ != 0; })
        .PermitIf(RegionStateAction::Activate, RegionState::Playable,
                  [this] { return activationIndex_ && *activationIndex_ == 0; });
    machine_->Configure(RegionState::InOpeningProcess)
        .Permit(RegionStateAction::Activate, RegionState::Playable)
        .Permit(RegionStateAction::Freeze, RegionState::Frozen)
        .OnEntry([this] {
            SendStateAnalytics("start_expansion");
            CountMapStat(false);
            FireStateChanged();
        })
        .OnExit([this] {
            // Runs on both ways out, to Playable and to Frozen, so a finished opening is counted
            // once wherever it leads.
            SendStateAnalytics("finish_expansion");
            CountMapStat(true);
        })
        .OnUpdate([this] {
            // A forced unlock makes no tracker; nothing is polled then, and UnlockRegion fires the
            // second trigger itself.
            if (!tracker_) return;
            tracker_->Check();
            if (!tracker_->IsFilled()) return;
            const IStrategicRegion* current = services_.World ? services_.World->CurrentRegion() : nullptr;
            const bool isCurrent = current && current->Info().RegionId() == info_.RegionId();
            // A filled region becomes Playable only if it is the world's current one. With region
            // 3 current, region 5 goes to Frozen without ever having had a child, and its map is
            // first made when it is unfrozen.
            machine_->Fire(isCurrent ? RegionStateAction::Activate : RegionStateAction::Freeze);
        });
    // With a snapshot that holds map data the child is rebuilt from it, and the post-activation
    // setup is not run here. Without one a fresh child is made and the components get that setup.
    // If there is no region factory service, the mere presence of frozen_ decides about the setup.
    machine_->Configure(RegionState::Playable).Permit(RegionStateAction::Freeze, RegionState::Frozen).OnEntry([this] {
        if (services_.Regions) {
            if (frozen_ && frozen_->RegionSaveModel) {
                SetChildRegion(services_.Regions->CreateFromSnapshot(*this, *frozen_->RegionSaveModel));
            } else {
                SetChildRegion(services_.Regions->CreateFresh(*this));
                Components().PostActivationInitialization(*this);
            }
        } else if (!frozen_) {
            Components().PostActivationInitialization(*this);
        }
        FireStateChanged();
    });
    machine_->Configure(RegionState::Frozen).Permit(RegionStateAction::Activate, RegionState::Playable).OnEntry([this] {
        // The snapshot has to be taken before DestroyRegion, and both need the child, which is
        // dropped only below. A region coming straight from its opening has no child, so frozen_
        // keeps what it held.
        if (child_) {
            const Persistence::DateTimeOffset now =
                services_.ServerNow ? services_.ServerNow() : Persistence::DateTimeOffset{};
            frozen_ = Persistence::Box<Persistence::FrozenRegionSaveModel>::Make(now, child_->GetSaveSnapshot());
            child_->DestroyRegion();
        }
        SetChildRegion(nullptr);
        FireStateChanged();
    });
    machine_->OnTransitioned([this](const Machine::Transition& t) {
        std::string parameters;
        // Parameters are logged by type name, not by value. The triggers fired in this class carry
        // none, so the brackets stay empty.
        for (size_t i = 0; i < t.Parameters.size(); ++i)
            parameters += (i ? ", " : "") + std::string(t.Parameters[i].type().name());
        kLog.Debug("Region: {0} transitioned: {1} -> {2} via {3} ({4})", info_.RegionId(),
                   std::string(RegionStateName(t.Source)), std::string(RegionStateName(t.Destination)),
                   std::string(RegionStateActionName(t.Trigger)), parameters);
    });
}

void StrategicRegion::SendStateAnalytics(const std::string& action) const
{
    if (!services_.Analytics) return;
    // Stays -1 when there is no current region, a value no real distance can have; otherwise it is
    // the distance between the two borders.
    double distance = -1;
    if (const IStrategicRegion* current = services_.World ? services_.World->CurrentRegion() : nullptr)
        distance = current->Info().Border().Distance(info_.Border());
    services_.Analytics->RegionStateChange(
        action, info_.RegionId(), activationIndex_ ? std::to_string(*activationIndex_) : std::string{}, distance);
}

void StrategicRegion::AddPointable(Core::PointableObjectId id)
{
    // On the region's middle, where a pointer shows the player where to tap, not at the map's origin.
    engine::SceneObject* centroid = Object().FindChild("Centroid");
    Core::AddTutorialPointableToObject(centroid ? *centroid : Object(), id, Core::PointablePointerType::Tap,
                                       services_.Bus);
}

// Can be repeated in either direction: true does nothing while a mark exists, and false without a
// mark only clears the reference.
void StrategicRegion::SuggestAsFirstPick(bool suggest)
{
    if (!suggest) {
        // Out of the region at once (it goes at the end of the frame): the region's own mark may follow now.
        if (engine::SceneObject* mark = firstPickMark_.Get()) {
            mark->SetParent(nullptr);
            mark->Destroy();
        }
        firstPickMark_ = nullptr;
        return;
    }
    if (firstPickMark_) return;
    // A mark of its own on the region's middle: taking it away must not take the region's plate with it.
    engine::SceneObject* centroid = Object().FindChild("Centroid");
    engine::SceneObject& mark = (centroid ? *centroid : Object()).AddChild("FirstPickMark");
    Core::AddTutorialPointableToObject(mark, Core::PointableObjectId::MainRegion, Core::PointablePointerType::Tap,
                                       services_.Bus);
    firstPickMark_ = engine::Ref<engine::SceneObject>(&mark);
}

// Forcing skips the unlock requirements and the opening phase, but an Inactive state and the
// unlock progress service are still demanded. All checks stand before ProcessNextRegion, so a
// refused unlock never reaches it and leaves this region unchanged.
void StrategicRegion::UnlockRegion(bool forceUnlock)
{
    if (!forceUnlock && services_.UnlockProgress && !services_.UnlockProgress->IsAllowedToUnlockRegion())
        throw Core::InvalidOperationError("Tried to activate a region without meeting the unlock requirements.");
    if (state_ != RegionState::Inactive)
        throw Core::InvalidOperationError(
            "Tried to unlock a region that is not in inactive state. It was unlocked previously.");
    if (!services_.UnlockProgress)
        throw Core::InvalidOperationError("Tried to unlock a region without the region unlock progress.");
    const auto [index, chain] = services_.UnlockProgress->ProcessNextRegion();
    SuggestAsFirstPick(false); // its own mark follows, as the picked region's
    // Index and chain are stored before the trigger is fired, because the machine's guards read
    // the index and the entry actions report it.
    activationIndex_ = index;
    chain_ = chain;
    if (index == 0) AddPointable(Core::PointableObjectId::MainRegion);
    if (index == 1) AddPointable(Core::PointableObjectId::SecondRegion);
    if (!forceUnlock) {
        tracker_ = std::make_unique<RegionOpeningTracker>(
            *Components().Storage(), services_.UnlockProgress->GetRegionOpenNeeds(index), services_.Stats);
        // The first region skips InOpeningProcess, whose exit action would have counted it as
        // opened, so the opening is counted and reported here.
        if (index == 0) {
            SendStateAnalytics("first_pick");
            CountMapStat(true);
        }
    }
    machine_->Fire(RegionStateAction::Activate);
    // A forced unlock with index 0 is Playable after the first trigger and skips this one. With
    // index 2 the first trigger leads to InOpeningProcess and this second one on to Playable, so
    // the entry and exit actions in between still count the region as activated and opened.
    if (forceUnlock && state_ != RegionState::Playable) machine_->Fire(RegionStateAction::Activate);
}

// Stricter than the machine, which also permits Freeze during the opening; that way is taken only
// by the opening's own update.
void StrategicRegion::FreezeRegion()
{
    if (state_ != RegionState::Playable)
        throw Core::InvalidOperationError("Tried to freeze a non eligible region (no child Region was loaded).");
    machine_->Fire(RegionStateAction::Freeze);
}

// The entry action of Playable brings the child back, from the frozen snapshot if there is one.
void StrategicRegion::UnfreezeRegion()
{
    if (state_ != RegionState::Frozen)
        throw Core::InvalidOperationError("Tried to unfreeze a region that was not frozen previously.");
    machine_->Fire(RegionStateAction::Activate);
}

// Changes nothing in the region: a live child is only asked for its snapshot and keeps running.
// Without a chain no tier is written, and LoadSignal then derives the chain from the activation
// index.
Persistence::StrategicRegionSaveModel StrategicRegion::GetSaveSnapshot() const
{
    Persistence::StrategicRegionSaveModel m(info_.RegionId(),
                                            chain_ ? std::optional<int32_t>(chain_->ChainTier()) : std::nullopt);
    m.Id = id_;
    m.MainRegionAccessBuildingId = hqId_;
    m.RegionState = state_;
    m.LevelData = LevelInformation().GetSaveSnapshot();
    m.RegionActivationOrderIndex = activationIndex_;
    // A region of a map built without the economy holds no goods to write.
    if (const MapObjects::Storage* storage = Components().Storage())
        m.RegionStorage = Persistence::Box<Persistence::StorageComponentSaveModel>::Make(storage->GetSaveSnapshot());
    if (const MapObjects::StorageBuffer* buffer = Components().GlobalStorageBuffer)
        m.GlobalStorageBuffer = Persistence::Box<Persistence::StorageBufferSaveModel>::Make(buffer->GetSaveSnapshot());
    m.ProductExtractor = Components().ExtractorSnapshot();
    if (state_ == RegionState::Playable && child_) {
        // A live child is saved as it is now, in the same form as a freeze would give it, rather
        // than through frozen_, which may date from an earlier freeze.
        const Persistence::DateTimeOffset now =
            services_.ServerNow ? services_.ServerNow() : Persistence::DateTimeOffset{};
        m.FrozenRegionSaveModel =
            Persistence::Box<Persistence::FrozenRegionSaveModel>::Make(now, child_->GetSaveSnapshot());
    } else if (state_ == RegionState::Playable || state_ == RegionState::Frozen) {
        // Without a live child the kept snapshot is written, which may be empty. Inactive and
        // opening regions write none.
        m.FrozenRegionSaveModel = frozen_;
    }
    // Only product and amount are written per need; LoadSignal starts the remaining field of each
    // entry at 0.
    if (tracker_) {
        m.ProductsNeededToUnlock.emplace();
        for (const StoredProduct& need : tracker_->Needs()) {
            Persistence::ProductSaveModel p;
            p.ProductId = need.ProductId;
            p.ProductAmount = need.Amount;
            m.ProductsNeededToUnlock->push_back(Persistence::Box<Persistence::ProductSaveModel>::Make(std::move(p)));
        }
    }
    return m;
}

// Restores a region that Initialize has already set up. The state and the source of the chain are
// checked first, so a save refused by these checks leaves the region untouched. The rest depends
// on the order of the steps below.
void StrategicRegion::LoadSignal(const Persistence::StrategicRegionSaveModel& save)
{
    const RegionState state = save.RegionState;
    if (state != RegionState::Inactive && state != RegionState::InOpeningProcess && state != RegionState::Playable &&
        state != RegionState::Frozen)
        throw Core::ArgumentOutOfRangeError("RegionState", "Region " + std::to_string(info_.RegionId()) +
                                                               " has an unknown state " +
                                                               std::to_string(static_cast<int32_t>(state)) + ".");
    // A playable or frozen region needs its chain: from the save, else from its activation index.
    const Economy::IProductionChainDefinition* chain = chain_;
    // The saved index wins; without one the region keeps its present index, if any.
    std::optional<int32_t> index = save.RegionActivationOrderIndex ? save.RegionActivationOrderIndex : activationIndex_;
    if (save.ProductionChainTier && services_.Chains)
        chain = services_.Chains->GetProductionChainByTier(*save.ProductionChainTier);
    else if (!save.ProductionChainTier && (state == RegionState::Playable || state == RegionState::Frozen)) {
        // A Playable or Frozen save with neither tier nor index is refused. With index 2 and no
        // tier, the chain is the one the unlock progress gives for index 2.
        if (!index)
            throw Persistence::SaveFormatException("The strategic region " + std::to_string(info_.RegionId()) +
                                                   " is saved as " + std::string(RegionStateName(state)) +
                                                   " without a production chain or an activation index.");
        if (services_.UnlockProgress) chain = services_.UnlockProgress->GetRegionProductionChain(*index);
    }

    // The old entry has to go before id_ changes, because Unregister looks it up by id_; otherwise
    // the region would stay registered under its old id.
    Unregister();
    if (save.Id) id_ = *save.Id;
    if (save.MainRegionAccessBuildingId) hqId_ = *save.MainRegionAccessBuildingId;
    Register();
    Targetable().Initialize(save);
    // Not fired as a trigger: a load must not send analytics, count statistics or create a child
    // through the entry actions. OnStateChanged is still raised if the state differs.
    SetRegionState(state);
    activationIndex_ = index;
    if (activationIndex_ == 0) AddPointable(Core::PointableObjectId::MainRegion);
    chain_ = chain;
    // Comes before the switch, so the opening tracker below is built on a storage that already
    // holds the saved goods.
    if (save.RegionStorage) Components().Storage()->Reload(*save.RegionStorage);

    switch (state) {
    case RegionState::Inactive:
        return;
    case RegionState::InOpeningProcess: {
        std::vector<StoredProduct> needs;
        // Entries that are empty or lack a product id are skipped. The needs come from the save
        // here, not from the unlock progress as in UnlockRegion.
        if (save.ProductsNeededToUnlock)
            for (const auto& p : *save.ProductsNeededToUnlock)
                if (p && p->ProductId) needs.push_back({*p->ProductId, p->ProductAmount, 0});
        tracker_ = std::make_unique<RegionOpeningTracker>(*Components().Storage(), std::move(needs), services_.Stats);
        OnRegionReinitialized.Invoke();
        return;
    }
    case RegionState::Playable:
        if (save.FrozenRegionSaveModel && save.FrozenRegionSaveModel->RegionSaveModel && services_.Regions)
            SetChildRegion(services_.Regions->CreateFromSnapshot(*this, *save.FrozenRegionSaveModel->RegionSaveModel));
        else if (services_.Regions)
            SetChildRegion(services_.Regions->CreateFresh(*this));
        // Kept beside the live child, so a save without a child still has a snapshot to write; the
        // next freeze with a child replaces it.
        frozen_ = save.FrozenRegionSaveModel;
        break;
    case RegionState::Frozen:
        // No child is made for a frozen region; the snapshot waits for UnfreezeRegion.
        frozen_ = save.FrozenRegionSaveModel;
        break;
    }
    LevelInformation().OnLoadSignal(save.LevelData.get());
    // The saved buffer and extractor are reloaded after this setup, so that the saved contents
    // have the last word.
    Components().PostActivationInitialization(*this);
    if (save.GlobalStorageBuffer) Components().GlobalStorageBuffer->Reload(*save.GlobalStorageBuffer);
    // An extractor saved as NotInitialized has no state to restore and stays as the setup above
    // left it.
    if (save.ProductExtractor &&
        save.ProductExtractor->ExtractorState != Persistence::ProductExtractorState::NotInitialized)
        Components().RegionExtractor()->Reload(*save.ProductExtractor);
    // Raised last, when state, storage and child are all in place, so listeners can read the whole
    // region.
    OnRegionReinitialized.Invoke();
}

// The fields are filled before the visualizer's own Initialize, so that they are set when it runs.
// Returns null for a region without a visualizer.
StrategicRegionVisualizer* StrategicRegion::InitializeVisualizer()
{
    if (!visualizer_) return nullptr;
    visualizer_->Object().SetActive(true);
    visualizer_->MissionIndicators = services_.MissionIndicators;
    visualizer_->Cache = services_.Cache;
    // Only a target of transfers is highlighted while a transfer's target is chosen.
    visualizer_->Initialize(*this, Components().Storage() ? services_.Bus : nullptr);
    return visualizer_;
}

void StrategicRegion::Update()
{
    // Drives the opening check once per update; before Initialize there is no machine and nothing
    // happens.
    if (machine_) machine_->Update();
}

} // namespace QMX::World
