#pragma once
/// Prepares the running game for filming: hides the interface on request, lets the camera see farther, plays
/// scripted camera moves, fills the map with traffic to follow, raises the buildings level by level and puts a
/// showcase order into the main city. Only a developer's composition installs it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Economy {
class IProduct;
class IProductFactory;
class ProductOrderFactory;
class RewardFactory;
} // namespace QMX::Economy

namespace QMX::World {
class IWorld;
class MapCameraHandle;
class Region;
} // namespace QMX::World

namespace QMX::Transport {
class GlobalVehicleSystem;
class IVehicleFactory;
class VehicleLibrary;
} // namespace QMX::Transport

namespace QMX::DevTools {

class IMarketingPopulateTransports;
class MarketingCameraFollowVehicles;

struct MarketingToolsServices
{
    World::MapCameraHandle& Camera;
    Economy::ProductOrderFactory& Orders;
    World::IWorld& World;
    Transport::IVehicleFactory& VehicleFactory;
    engine::SignalBus& Bus;
    const Transport::VehicleLibrary& VehicleLibrary;
    /// The planes' registry; the scene makes it after the container starts.
    std::function<Transport::GlobalVehicleSystem*()> GlobalVehicles;
    Core::IViewHosts& Hosts;
    Economy::IProductFactory& Products;
    Economy::RewardFactory& Rewards;
    engine::TweenManager& Tweens;
};

class MarketingToolsSystem
{
public:
    /// One showcase order: what it asks for and what it pays.
    struct OrderOption
    {
        Core::ProductOrderCategory Category = Core::ProductOrderCategory::Filler;
        int32_t OrderLevel = 0;
        std::vector<std::pair<std::string, int64_t>> Needs;
        int32_t Money = 0;
        Core::DropStashType StashType = Core::DropStashType::ResourceCollectionCommonStash;
        bool operator==(const OrderOption&) const = default;
    };
    static const std::vector<OrderOption>& OrderOptions();

    static constexpr float CaptureFarClipPlane = 5000;
    static constexpr float ZoomOutSeconds = 1.75f;
    static constexpr float FlybySeconds = 6;
    static constexpr int UpgradePauseMs = 200;

    /// Process-wide: whether the capture mode is on, and its change.
    static bool MarketingModeEnabled();
    static engine::Event<MarketingToolsSystem&, bool>& OnMarketingModeChanged();

    explicit MarketingToolsSystem(MarketingToolsServices services);
    ~MarketingToolsSystem();

    void StartMarketingMode();
    void QuitMarketingMode();
    /// 0 everything shown, 1 map billboards only, 2 nothing; another value changes nothing.
    void SetCanvasMode(int state);
    void CinematicZoomOut(std::function<void()> onFinishAction = {});
    void DoCameraFlyby(bool invert, std::function<void()> onFinishAction = {});
    void DoCameraFlyby2(std::function<void()> onFinishAction = {});
    /// Starts the run and returns at once; each run raises every operating building by at most one level.
    void UpgradeAllBuildings();
    /// Replaces the main city's order by showcase option 0, 1 or 2; another value throws ArgumentOutOfRangeError.
    void SpawnOrderInMainCity(int option);

    MarketingCameraFollowVehicles* MarketingCameraVehiclesFollow() const { return follower_.get(); }
    IMarketingPopulateTransports* MarketingPopulateTransports() const { return populator_.get(); }

private:
    void CreateVehicleTools();
    void DisposeVehicleTools();
    World::Region* CurrentMap() const;
    bool IsGlobal() const;
    engine::Task<> UpgradeRun();
    void EndCameraMove(std::function<void()> onFinishAction);

    MarketingToolsServices services_;
    std::unique_ptr<MarketingCameraFollowVehicles> follower_;
    std::unique_ptr<IMarketingPopulateTransports> populator_;
    engine::Subscription onViewChanged_;
    float originalFarClippingPlane_ = 0;
    engine::SequenceHandle cameraMove_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace QMX::DevTools
