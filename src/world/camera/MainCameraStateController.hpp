#pragma once
/// Adapts the map camera to the view shown (a region or the strategic map): zoom limits, pan limits and the
/// place to show; remembers the camera for the strategic map and for every region, in the save too.

#include <functional>
#include <map>
#include <optional>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class ConsoleRegistry;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class ICameraConfig;
}
namespace QMX::Persistence {
struct LoadSignal;
struct SaveSignal;
} // namespace QMX::Persistence

namespace QMX::World {

class CameraController;
class IStrategicRegion;
class IWorld;

struct CameraStateServices
{
    IWorld* World = nullptr;
    engine::SignalBus* Bus = nullptr;
    const Core::ICameraConfig* Config = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    /// The first registered city of rank Main of a region, if it has one.
    std::function<std::optional<engine::Vec2>(const IStrategicRegion&)> MainCityPosition;
    /// The video settings' shadow distance for the view.
    std::function<void(Core::MapViewState)> AdjustShadows;
};

class MainCameraStateController final : public engine::Component
{
public:
    struct CameraSnapshot
    {
        /// The camera's x, y (not the ground point it looks at).
        engine::Vec2 RememberedPosition;
        double RememberedZoom = 1;
    };

    static constexpr double GlobalZoomSpeedFactor = 0.333;
    static constexpr double LocalZoomSpeedFactor = 3;

    explicit MainCameraStateController(CameraStateServices services) : services_(std::move(services)) {}
    ~MainCameraStateController() override;

    /// The ground corners allowed in the strategic map: top-left and bottom-right.
    engine::Vec2 globalCameraPanLimitLeftTopCorner{-1e6f, 1e6f};
    engine::Vec2 globalCameraPanLimitRightBottomCorner{1e6f, -1e6f};

    void EvaluateMapViewState(Core::MapViewState viewState);
    void OnLoadSignal(const Persistence::LoadSignal& signal);
    void OnSaveSignal(const Persistence::SaveSignal& signal);

    const CameraSnapshot& GlobalSnapshot() const { return globalCameraSnapshot_; }
    const std::map<int32_t, CameraSnapshot>& RegionSnapshots() const { return regionCameraSnapshots_; }
    /// "Camera position: (x, y), zoom: z", as the console command logs it.
    std::string PositioningText() const;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ResetGlobalSnapshot();

    CameraStateServices services_;
    engine::Ref<CameraController> cameraController_;
    CameraSnapshot globalCameraSnapshot_;
    std::map<int32_t, CameraSnapshot> regionCameraSnapshots_;
    engine::Subscription onRegionChanged_, onMapViewChanged_, onLoad_, onSave_;
};

} // namespace QMX::World
