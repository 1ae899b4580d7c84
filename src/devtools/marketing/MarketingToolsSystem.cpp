/*
 * Switches a running game into a filming mode and back, and offers scripted actions that do not
 * themselves check whether the mode is on. Starting the mode builds the follower and the traffic
 * for the present view, rebuilds them on each MapViewChanged and raises the camera's far clip
 * distance; quitting reverses this. The three camera moves share one sequence handle, so a new
 * move kills the one before it, and each completes through EndCameraMove, which hands the map
 * camera back. Building upgrades run as a detached coroutine. That coroutine and the sequences'
 * completions test a weak token, so they stop once the service is destroyed.
 */
#include "devtools/marketing/MarketingToolsSystem.hpp"

#include <cmath>
#include <utility>

#include "core/contracts/ViewHosts.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "devtools/marketing/MarketingCameraFollowVehicles.hpp"
#include "devtools/marketing/MarketingPopulateTransports.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/tasks/Delay.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "transport/installers/RegionalVehicles.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/camera/CameraController.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/mapcamera/MapCameraHandles.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"MarketingTools"};

// What a camera move works on, gathered for one call. Lens is a pointer because the camera
// component may be absent, and callers test it before touching the far clip distance.
struct CameraMove
{
    World::CameraController& Controller;
    engine::Transform& Transform;
    engine::Camera* Lens;
};

// Looks the parts up through the handle at each use; the service stores none of them between
// calls.
CameraMove MapCamera(World::MapCameraHandle& handle)
{
    World::CameraController& controller = handle.Camera();
    return {controller, controller.Object().Transform(), controller.Object().GetComponent<engine::Camera>()};
}

} // namespace

// The row's position is the option number SpawnOrderInMainCity takes, so reordering the rows
// changes what callers get. Option 1, for example, asks for 35 Tire and 720 Coal at order level 10
// and pays 10000 Money and one StandardProductOrderStash. The table is built on the first call and
// shared afterwards.
const std::vector<MarketingToolsSystem::OrderOption>& MarketingToolsSystem::OrderOptions()
{
    using C = Core::ProductOrderCategory;
    using S = Core::DropStashType;
    static const std::vector<OrderOption> options = {
        {C::Filler, 1, {{"Sugar", 12}, {"Wheat", 8}}, 1000, S::ResourceCollectionCommonStash},
        {C::Standard, 10, {{"Tire", 35}, {"Coal", 720}}, 10000, S::StandardProductOrderStash},
        {C::Greater, 25, {{"Iron", 500}}, 100000, S::GreaterProductOrderStash},
    };
    return options;
}

// The flag is a static of TransporterVehicle, so this service keeps no copy that could drift from
// what the vehicles read.
bool MarketingToolsSystem::MarketingModeEnabled()
{
    return Transport::TransporterVehicle::MarketingModeEnabled;
}

// One event for the whole process, made on first use. As it belongs to no single service, the
// sender travels as the first argument.
engine::Event<MarketingToolsSystem&, bool>& MarketingToolsSystem::OnMarketingModeChanged()
{
    static engine::Event<MarketingToolsSystem&, bool> changed;
    return changed;
}

MarketingToolsSystem::MarketingToolsSystem(MarketingToolsServices services) : services_(std::move(services)) {}

// Defined here because the unique_ptr members need the complete follower and populator types to
// delete them.
MarketingToolsSystem::~MarketingToolsSystem()
{
    // The running steps write to the camera without testing the alive token, which guards the
    // completions only, so the sequence has to be stopped here.
    cameraMove_.Kill();
    // The scene's camera may be gone already: the follower is dropped without telling it.
    follower_.reset();
    if (populator_) populator_->Dispose();
}

bool MarketingToolsSystem::IsGlobal() const
{
    return services_.World.CurrentMapViewState() == Core::MapViewState::Global;
}

// The built region under the strategic one, or null when there is no current region, its child is
// not a RegionHandle, the handle is empty or the region is still being built. Callers must handle
// null.
World::Region* MarketingToolsSystem::CurrentMap() const
{
    World::IStrategicRegion* strategic = services_.World.CurrentRegion();
    auto* handle = strategic ? dynamic_cast<World::RegionHandle*>(strategic->ChildRegion()) : nullptr;
    World::Region* region = handle ? handle->Get() : nullptr;
    return region && region->IsBuilt() ? region : nullptr;
}

// StopFollow and Dispose run before the objects are deleted, while the camera is still there to be
// told. Both pointers may be null, so this can be called repeatedly.
void MarketingToolsSystem::DisposeVehicleTools()
{
    if (follower_) follower_->StopFollow();
    if (populator_) populator_->Dispose();
    follower_.reset();
    populator_.reset();
}

// Chooses the tools by view: planes on the global map, cars in a built region. The old pair goes
// first, so two followers never steer the camera together.
void MarketingToolsSystem::CreateVehicleTools()
{
    DisposeVehicleTools();
    World::IMapCameraController& camera = services_.Camera;
    if (IsGlobal()) {
        Transport::GlobalVehicleSystem* planes = services_.GlobalVehicles ? services_.GlobalVehicles() : nullptr;
        // The lookup may be unset or find nothing yet. Then there is no follower, but the plane
        // traffic is still made.
        if (planes) follower_ = std::make_unique<MarketingCameraFollowVehicles>(planes->System(), camera);
        populator_ = std::make_unique<MarketingPopulatePlaneTransports>(services_.World, services_.VehicleFactory,
                                                                        services_.VehicleLibrary);
        return;
    }
    World::Region* region = CurrentMap();
    // Without a built region both tools stay null, which the accessors then return, until the next
    // view change tries again.
    if (!region) return;
    // The register the region's own vehicles join (its ambient traffic keeps another).
    if (auto* cars = region->Object().GetComponentInChildren<Transport::RegionalVehicles>(true))
        follower_ = std::make_unique<MarketingCameraFollowVehicles>(cars->Vehicles(), camera);
    populator_ =
        std::make_unique<MarketingPopulateCarTransports>(*region, services_.VehicleFactory, services_.VehicleLibrary);
}

// Turns the mode on. The flag is set before the event goes out, so a listener that asks
// MarketingModeEnabled already gets true.
void MarketingToolsSystem::StartMarketingMode()
{
    CreateVehicleTools();
    onViewChanged_ = services_.Bus.Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) {
        CreateVehicleTools();
        // The camera sets its own distance for each view: the mode keeps its own, and gives back the view's.
        if (engine::Camera* lens = MapCamera(services_.Camera).Lens) {
            // If the new view sets 800, then 800 is remembered, 5000 is in force, and quitting
            // gives back 800 rather than the former view's distance.
            originalFarClippingPlane_ = lens->FarClipPlane;
            lens->FarClipPlane = CaptureFarClipPlane;
        }
    });
    Transport::TransporterVehicle::MarketingModeEnabled = true;
    OnMarketingModeChanged().Invoke(*this, true);
    if (engine::Camera* lens = MapCamera(services_.Camera).Lens) {
        originalFarClippingPlane_ = lens->FarClipPlane;
        lens->FarClipPlane = CaptureFarClipPlane;
    }
    kLog.Debug("Marketing mode enabled.");
}

// Undoes StartMarketingMode and shows the whole interface again, whichever canvas mode was in use.
void MarketingToolsSystem::QuitMarketingMode()
{
    // Dropped first, so that a view change can no longer rebuild the tools or raise the clip
    // distance again.
    onViewChanged_ = {};
    SetCanvasMode(0);
    if (engine::Camera* lens = MapCamera(services_.Camera).Lens) lens->FarClipPlane = originalFarClippingPlane_;
    DisposeVehicleTools();
    Transport::TransporterVehicle::MarketingModeEnabled = false;
    OnMarketingModeChanged().Invoke(*this, false);
    kLog.Debug("Marketing mode disabled.");
}

// State 0 shows the HUD layers and the billboards, 1 the billboards alone, 2 neither.
void MarketingToolsSystem::SetCanvasMode(int state)
{
    static constexpr const char* kLogs[] = {"Canvas mode: all.", "Canvas mode: map view only.",
                                            "Canvas mode: nothing."};
    // This also keeps the index into kLogs within its three entries.
    if (state < 0 || state > 2) return;
    // The HUD is the canvas the main host sits on; the map's plates are its ground layer.
    engine::SceneObject& billboards = services_.Hosts.GroundViewTransform();
    // The billboards may be one of the HUD's children. The loop passes over them, as state 1 must
    // keep them while their siblings go dark.
    if (engine::SceneObject* hud = services_.Hosts.MainHUDTransform().Parent())
        for (engine::SceneObject& layer : hud->Children())
            if (&layer != &billboards) layer.SetActive(state == 0);
    billboards.SetActive(state != 2);
    kLog.Debug(kLogs[state]);
}

// The common end of the camera moves. The action is taken by value, so it stays valid even if
// killing the sequence releases the closure that held it.
void MarketingToolsSystem::EndCameraMove(std::function<void()> onFinishAction)
{
    cameraMove_.Kill();
    services_.Camera.SetIsMovable(true);
    // Runs last: the action may start another move, and killing the sequence or freeing the camera
    // after it would spoil that move.
    if (onFinishAction) onFinishAction();
}

// Eases the zoom from wherever it stands to a fixed factor for the view, with the player's control
// of the camera suspended until the sequence completes.
void MarketingToolsSystem::CinematicZoomOut(std::function<void()> onFinishAction)
{
    World::MapCameraHandle& camera = services_.Camera;
    camera.SetIsMovable(false);
    cameraMove_.Kill();
    const float target = IsGlobal() ? 0.14f : 1.5f;
    cameraMove_ = services_.Tweens.NewSequence();
    cameraMove_.Append(services_.Tweens.To<float>([&camera] { return static_cast<float>(camera.CurrentZoomFactor()); },
                                                  [&camera](float z) { camera.SetCameraZoom(z); }, target,
                                                  ZoomOutSeconds));
    // The closure holds a weak token beside the raw this pointer and touches the service only
    // while the token lives. A shared one would keep the token alive and defeat the test.
    std::weak_ptr<bool> alive = alive_;
    cameraMove_.OnComplete([this, alive, onFinishAction] {
        if (!alive.expired()) EndCameraMove(onFinishAction);
    });
}

// Flies the camera diagonally in a straight line through its present position and leaves it at the
// far end. In a local view at (100, 200) without invert, a is -50: the camera jumps to (150, 250)
// and glides to (50, 150), crossing the start point after 3 of the 6 seconds. Inverting swaps the
// two ends.
void MarketingToolsSystem::DoCameraFlyby(bool invert, std::function<void()> onFinishAction)
{
    CameraMove move = MapCamera(services_.Camera);
    const float d = IsGlobal() ? 750.0f : 50.0f;
    const float a = invert ? d : -d;
    const engine::Vec3 at = move.Transform.Position();
    services_.Camera.SetIsMovable(false);
    cameraMove_.Kill();
    // The jump comes before the tweens are made, so their getters read the shifted position as the
    // start. The end points use at, which was read before the jump.
    move.Transform.SetPosition({at.x - a, at.y - a, at.z});
    engine::Transform* t = &move.Transform;
    // Makes a getter and setter for one axis. The setter reads the whole position back and changes
    // one component, so the x and y tweens can run side by side without undoing each other.
    auto axis = [t](int i) {
        return std::pair<engine::TweenGetter<float>, engine::TweenSetter<float>>(
            [t, i] { return i == 0 ? t->Position().x : t->Position().y; },
            [t, i](float v) {
                engine::Vec3 p = t->Position();
                (i == 0 ? p.x : p.y) = v;
                t->SetPosition(p);
            });
    };
    auto [getX, setX] = axis(0);
    auto [getY, setY] = axis(1);
    cameraMove_ = services_.Tweens.NewSequence();
    cameraMove_.Insert(0, services_.Tweens.To<float>(getX, setX, at.x + a, FlybySeconds).SetEase(engine::Ease::Linear));
    cameraMove_.Insert(0, services_.Tweens.To<float>(getY, setY, at.y + a, FlybySeconds).SetEase(engine::Ease::Linear));
    std::weak_ptr<bool> alive = alive_;
    cameraMove_.OnComplete([this, alive, onFinishAction] {
        if (!alive.expired()) EndCameraMove(onFinishAction);
    });
}

// A nine-second shot: the camera tilts and zooms to a set start, drifts along y, then zooms out
// and turns back to its former rotation. The parts overlap: drift from 0 to 5 s, zoom from 2.75 to
// 5 s, turn from 3.05 to 6.05 s and a last slow drift from 4 to 9 s.
void MarketingToolsSystem::DoCameraFlyby2(std::function<void()> onFinishAction)
{
    CameraMove move = MapCamera(services_.Camera);
    World::MapCameraHandle& camera = services_.Camera;
    const bool global = IsGlobal();
    const float y0 = move.Transform.Position().y;
    const float off = global ? -1500.0f : -300.0f;
    camera.SetIsMovable(false);
    cameraMove_.Kill();
    camera.SetCameraZoom(global ? 1.0 : 10.5);
    const engine::Quaternion saved = move.Transform.Rotation();
    const engine::Quaternion tilted = engine::Quaternion::Euler(-55, 0, 0);
    move.Transform.SetRotation(tilted);
    engine::Transform* t = &move.Transform;
    auto getY = [t] { return t->Position().y; };
    auto setY = [t](float v) {
        engine::Vec3 p = t->Position();
        p.y = v;
        t->SetPosition(p);
    };
    // The turn is driven as a plain number from 0 to 1 that Slerp maps from tilted to saved. It is
    // shared because the getter and setter outlive this call and must see the same value.
    auto turn = std::make_shared<float>(0.0f);
    engine::TweenManager& tweens = services_.Tweens;
    cameraMove_ = tweens.NewSequence();
    cameraMove_.Insert(0, tweens.To<float>(getY, setY, y0 + off, 5).SetEase(engine::Ease::OutSine));
    cameraMove_.Insert(2.75f,
                       tweens
                           .To<float>([&camera] { return static_cast<float>(camera.CurrentZoomFactor()); },
                                      [&camera](float z) { camera.SetCameraZoom(z); }, global ? 0.15f : 1.7f, 2.25f)
                           .SetEase(engine::Ease::InOutCubic));
    cameraMove_.Insert(3.05f, tweens.To<float>([turn] { return *turn; },
                                               [turn, t, tilted, saved](float v) {
                                                   *turn = v;
                                                   t->SetRotation(engine::Quaternion::Slerp(tilted, saved, v));
                                               },
                                               1.0f, 3));
    // Carries on 50 units past the first drift's target, so the camera keeps moving while the turn
    // finishes. In a local view that is y0 - 350.
    cameraMove_.Insert(4, tweens.To<float>(getY, setY, y0 + off - 50, 5).SetEase(engine::Ease::Linear));
    std::weak_ptr<bool> alive = alive_;
    cameraMove_.OnComplete([this, alive, t, saved, onFinishAction] {
        if (alive.expired()) return;
        // Puts back the exact rotation, whatever rounding the last Slerp step left.
        t->SetRotation(saved);
        EndCameraMove(onFinishAction);
    });
}

// Works on a region's buildings, so the global view is refused. The task is not awaited, and
// quitting the mode does not stop it.
void MarketingToolsSystem::UpgradeAllBuildings()
{
    if (IsGlobal()) return;
    UpgradeRun().Forget();
}

// Raises the buildings one after another with a pause between, so the changes can be filmed in
// turn.
engine::Task<> MarketingToolsSystem::UpgradeRun()
{
    World::Region* region = CurrentMap();
    auto* buildings = region ? region->Object().GetComponentInChildren<MapObjects::BuildingSystem>(true) : nullptr;
    if (!buildings) co_return;
    std::vector<engine::Ref<engine::SceneObject>> run;
    // Copied into weak references because the run suspends between buildings, and the system's own
    // list may change or lose objects meanwhile.
    for (engine::SceneObject* building : buildings->SpawnedBuildings())
        run.emplace_back(building);
    std::weak_ptr<bool> alive = alive_;
    for (const engine::Ref<engine::SceneObject>& object : run) {
        if (alive.expired()) co_return;
        engine::SceneObject* o = object.Get();
        auto* building = o ? o->GetComponent<MapObjects::Building>() : nullptr;
        // Gone, unfinished or fully upgraded buildings are passed over without a pause. With 10
        // buildings of which 4 can rise, the run waits four times 0.2 s.
        if (!building || building->CurrentState() != Core::BuildingState::Operating) continue;
        auto* upgradable = o->GetComponentInChildren<MapObjects::Upgradable>(true);
        if (!upgradable || upgradable->Level() >= upgradable->MaxLevel()) continue;
        upgradable->LevelUp();
        co_await engine::DelaySeconds(UpgradePauseMs / 1000.0f);
    }
}

// Checks everything it can before changing anything: a wrong view, region or city logs a warning
// and returns, while a wrong option throws. Only then is the old order discarded and the new one
// built.
void MarketingToolsSystem::SpawnOrderInMainCity(int option)
{
    if (services_.World.CurrentMapViewState() != Core::MapViewState::Local) {
        kLog.Warning("To use this feature, you need to be in local view.");
        return;
    }
    World::IStrategicRegion* strategic = services_.World.CurrentRegion();
    if (!strategic) {
        kLog.Warning("To use this feature, IWorld.CurrentRegion cannot be null.");
        return;
    }
    kLog.Debug("Order spawn - option: {Option}", option);
    World::Region* region = CurrentMap();
    auto* cities = region ? region->Object().GetComponentInChildren<MapObjects::CitySystem>(true) : nullptr;
    auto* orders = region ? region->Object().GetComponentInChildren<Economy::ProductOrderSystem>(true) : nullptr;
    MapObjects::City* main = nullptr;
    if (cities)
        for (MapObjects::City* city : cities->RegisteredCities())
            if (city && city->Properties().Rank() == World::CityRank::Main) {
                main = city;
                break;
            }
    if (!main || !orders) {
        kLog.Warning("The current region has no main city with orders.");
        return;
    }
    // A wrong option is refused before the city's order goes, so that it loses nothing.
    const std::vector<OrderOption>& options = OrderOptions();
    if (option < 0 || static_cast<std::size_t>(option) >= options.size())
        throw Core::ArgumentOutOfRangeError("option", "There are three showcase orders: 0, 1 and 2.");
    if (Economy::ProductOrder* active = orders->GetActiveOrderForMapObject(main->Id())) active->Discard();
    const OrderOption& row = options[static_cast<std::size_t>(option)];

    std::vector<std::unique_ptr<Economy::IProduct>> needs;
    for (const auto& [productId, amount] : row.Needs)
        needs.push_back(services_.Products.Create(productId, amount));
    Economy::RewardFactory& rewards = services_.Rewards;
    auto money = rewards.CreateCurrencyReward(Core::CurrencyType::Money, static_cast<float>(row.Money),
                                              Core::CurrencyDepositReason::Debug, false);
    // A quarter of the experience that level 1 requires, rounded up: a requirement of 50 would
    // give 12.5 and so 13. Dividing by 4.0f keeps the fraction for ceil.
    const float experience =
        std::ceil(static_cast<float>(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(1)) / 4.0f);
    // The reward names the region that receives the experience by its id, written as text.
    auto levels = rewards.CreateExperienceReward(experience, std::to_string(strategic->Info().RegionId()));
    auto boxes = rewards.CreateDropStashPackageReward(row.StashType, 1);
    Economy::ProductOrderSettings settings;
    settings.RelatedMapObjectId = main->Id();
    settings.OrderPower = row.OrderLevel;
    settings.OrderCategory = row.Category;
    // The needs and rewards are moved in, so the local pointers are empty after this call.
    services_.Orders.CreateCustom(
        std::move(needs), Economy::ProductOrderRewardPackage(std::move(money), std::move(boxes), std::move(levels)),
        settings);
}

} // namespace QMX::DevTools
