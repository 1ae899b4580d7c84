/*
 * Converts step scripts between their numbers and their names through one table indexed by the
 * enum's value. Both directions use that table, so a name taken from EnumName parses back to the
 * same script.
 */
#include "guidance/tutorial/TutorialScripts.hpp"

#include <array>
#include <string_view>

namespace QMX::Guidance {

namespace {

// Each name must stand at the position of its enum value. Too many entries fail to compile, but
// too few leave empty names at the end, which EnumName would return and an empty search text would
// match.
constexpr std::array<std::string_view, TutorialScriptCount> Names = {
    "CameraMovementAccumulatorTutorialScript",
    "BlockWorldMapInputTutorialScript",
    "HighlightRegionsTutorialScript",
    "MoveCameraToT0ResourcePatch",
    "BlockCameraMovement",
    "PointBuildingShadowToResourcePatch",
    "DialogAvoidConstructionShadow",
    "MoveCameraToBuildingUnderConstruction",
    "LimitSelectionToExtractor",
    "PauseBuildingConstructionBeforeFinish",
    "PauseExtractorBeforeFinish",
    "PauseVehicleSelectorSelection",
    "PauseVehicleSelectorPicking",
    "SelectT0OnVehiclePicker",
    "FollowWorkingTransporter",
    "AllowOnlyVehicleTaps",
    "MoveCameraToHeadquarters",
    "LimitSelectionToHeadquarters",
    "PauseAutoUnloadBeforeFinish",
    "MoveCameraToProductOrder",
    "LimitSelectionToCityWithOrder",
    "GoToMapView",
    "LimitSelectionToProcessor",
    "AddBeetsForSugar",
    "DisableAllScrollViews",
    "CinematicZoomOut",
    "GrantGoldForSecondBuilding",
    "MoveCameraToMainCity",
    "AddFreePremiumBoost",
    "TimeSkipReturningToGarageVehicles",
    "TimeSkipAllVehicles",
    "BlockBuildingPlacementConfirmButton",
    "MissionStockBeets",
    "GrantCurrencyToUpgradeHq",
    "LimitProductAmountSelector",
    "PlayTutorialStepSFX",
    "WaitForGlobalViewTutorialScript",
    "MoveCameraToMainRegion",
    "MoveCameraToSecondRegion",
    "LimitSelectionToMainRegion",
    "LimitSelectionToOtherThanMainRegion",
    "GrantT0Plane",
    "AddProductsForSecondRegionUnlock",
    "MoveCameraToActivePlane",
    "CinematicZoomOutGlobalView",
    "AddBeetsToHqBuffer",
};

} // namespace

std::string_view EnumName(TutorialScript script)
{
    // The value may come from stored data as any number, so it is checked as a signed integer
    // before it becomes an index: 45 gives AddBeetsToHqBuffer, while 46 and -1 give an empty name.
    const auto index = static_cast<int32_t>(script);
    return index >= 0 && index < TutorialScriptCount ? Names[static_cast<size_t>(index)] : std::string_view{};
}

// The match is exact and case-sensitive: GoToMapView gives value 21, gotomapview gives nothing.
std::optional<TutorialScript> ParseTutorialScript(std::string_view name)
{
    for (int32_t i = 0; i < TutorialScriptCount; ++i)
        if (Names[static_cast<size_t>(i)] == name) return static_cast<TutorialScript>(i);
    return std::nullopt;
}

} // namespace QMX::Guidance
