#pragma once

/// The step scripts a tutorial part runs while it shows: camera moves and locks, input and widget limits,
/// pauses before a finish, grants, time skips, and waits that fire the part's trigger.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Container;
}

namespace QMX::Guidance {

/// Stored by number in designer data.
enum class TutorialScript : int32_t
{
    CameraMovementAccumulatorTutorialScript = 0,
    BlockWorldMapInputTutorialScript = 1,
    HighlightRegionsTutorialScript = 2,
    MoveCameraToT0ResourcePatch = 3,
    BlockCameraMovement = 4,
    PointBuildingShadowToResourcePatch = 5,
    DialogAvoidConstructionShadow = 6,
    MoveCameraToBuildingUnderConstruction = 7,
    LimitSelectionToExtractor = 8,
    PauseBuildingConstructionBeforeFinish = 9,
    PauseExtractorBeforeFinish = 10,
    PauseVehicleSelectorSelection = 11,
    PauseVehicleSelectorPicking = 12,
    SelectT0OnVehiclePicker = 13,
    FollowWorkingTransporter = 14,
    AllowOnlyVehicleTaps = 15,
    MoveCameraToHeadquarters = 16,
    LimitSelectionToHeadquarters = 17,
    PauseAutoUnloadBeforeFinish = 18,
    MoveCameraToProductOrder = 19,
    LimitSelectionToCityWithOrder = 20,
    GoToMapView = 21,
    LimitSelectionToProcessor = 22,
    AddBeetsForSugar = 23,
    DisableAllScrollViews = 24,
    CinematicZoomOut = 25,
    GrantGoldForSecondBuilding = 26,
    MoveCameraToMainCity = 27,
    AddFreePremiumBoost = 28,
    TimeSkipReturningToGarageVehicles = 29,
    TimeSkipAllVehicles = 30,
    BlockBuildingPlacementConfirmButton = 31,
    MissionStockBeets = 32,
    GrantCurrencyToUpgradeHq = 33,
    LimitProductAmountSelector = 34,
    PlayTutorialStepSFX = 35,
    WaitForGlobalViewTutorialScript = 36,
    MoveCameraToMainRegion = 37,
    MoveCameraToSecondRegion = 38,
    LimitSelectionToMainRegion = 39,
    LimitSelectionToOtherThanMainRegion = 40,
    GrantT0Plane = 41,
    AddProductsForSecondRegionUnlock = 42,
    MoveCameraToActivePlane = 43,
    CinematicZoomOutGlobalView = 44,
    AddBeetsToHqBuffer = 45,
};

inline constexpr int32_t TutorialScriptCount = 46;

/// The enumerator's name; empty outside 0..45.
std::string_view EnumName(TutorialScript script);
std::optional<TutorialScript> ParseTutorialScript(std::string_view name);

/// One step of a part: started when the part starts, called every frame, ended when the part ends.
class ITutorialScript
{
public:
    virtual ~ITutorialScript() = default;
    virtual void OnStart() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnd() {}
};

/// Where the tutorial engine gets a new script for each value of a part's list.
class ITutorialScriptFactory
{
public:
    virtual ~ITutorialScriptFactory() = default;
    /// A value outside 0..45 throws std::out_of_range "No tutorial script available in factory: {0}.".
    virtual std::unique_ptr<ITutorialScript> GetScript(TutorialScript script) = 0;
};

/// Makes a new script for each value, its services resolved from the scene's container.
class TutorialScriptsLibrary final : public ITutorialScriptFactory
{
public:
    explicit TutorialScriptsLibrary(engine::Container& container) : container_(container) {}

    std::unique_ptr<ITutorialScript> GetScript(TutorialScript script) override;

private:
    engine::Container& container_;
};

} // namespace QMX::Guidance
