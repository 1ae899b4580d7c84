/*
 * Turns a script's number into a new script object. A table holds one maker function per enum
 * value, and GetScript checks the number, picks the maker and hands it the container, from which
 * the script gets its services. A new script therefore needs its enum value, a raised count, a
 * name in the name table and a maker here, all at the same position. Class names need not equal
 * enum names, as with PlayTutorialStepSFX and PlaySfxOnTutorialStep, so position alone links them.
 */
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/di/Container.hpp"
#include "guidance/tutorial/CameraScripts.hpp"
#include "guidance/tutorial/GrantScripts.hpp"
#include "guidance/tutorial/InputLimiterScripts.hpp"
#include "guidance/tutorial/PauseScripts.hpp"
#include "guidance/tutorial/PresentationScripts.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "guidance/tutorial/WaitScripts.hpp"
#include "guidance/tutorial/WidgetLimiterScripts.hpp"

namespace QMX::Guidance {

namespace {

using Maker = std::unique_ptr<ITutorialScript> (*)(engine::Container&);

// Every instantiation has the same signature whatever T is, which lets their addresses share one
// array. T must derive from ITutorialScript and be constructible from the container; the result is
// owned through the base, whose virtual destructor makes deleting it correct.
template <class T> std::unique_ptr<ITutorialScript> Make(engine::Container& container)
{
    return std::make_unique<T>(container);
}

/// One class per value, in value order.
constexpr std::array<Maker, TutorialScriptCount> Makers = {
    &Make<CameraMovementAccumulatorTutorialScript>,          // 0
    &Make<BlockWorldMapInputTutorialScript>,                 // 1
    &Make<HighlightRegionsTutorialScript>,                   // 2
    &Make<MoveCameraToT0ResourcePatch>,                      // 3
    &Make<BlockCameraMovementTutorialScript>,                // 4
    &Make<PointBuildingShadowToResourcePatchTutorialScript>, // 5
    &Make<DialogAvoidConstructionShadow>,                    // 6
    &Make<MoveCameraToBuildingUnderConstruction>,            // 7
    &Make<LimitSelectionToExtractor>,                        // 8
    &Make<PauseBuildingConstructionBeforeFinish>,            // 9
    &Make<PauseExtractorBeforeFinish>,                       // 10
    &Make<PauseVehicleSelectorSelection>,                    // 11
    &Make<PauseVehicleSelectorPicking>,                      // 12
    &Make<SelectT0OnVehiclePicker>,                          // 13
    &Make<FollowWorkingTransporter>,                         // 14
    &Make<AllowOnlyVehicleTaps>,                             // 15
    &Make<MoveCameraToHeadquarters>,                         // 16
    &Make<LimitSelectionToHeadquarters>,                     // 17
    &Make<PauseAutoUnloadBeforeFinish>,                      // 18
    &Make<MoveCameraToProductOrder>,                         // 19
    &Make<LimitSelectionToCityWithOrder>,                    // 20
    &Make<GoToMapView>,                                      // 21
    &Make<LimitSelectionToProcessor>,                        // 22
    &Make<AddBeetsForSugar>,                                 // 23
    &Make<DisableAllScrollViews>,                            // 24
    &Make<CinematicZoomOut>,                                 // 25
    &Make<GrantGoldForSecondBuilding>,                       // 26
    &Make<MoveCameraToMainCity>,                             // 27
    &Make<AddFreePremiumBoost>,                              // 28
    &Make<TimeSkipReturningToGarageVehicles>,                // 29
    &Make<TimeSkipAllVehicles>,                              // 30
    &Make<BlockBuildingPlacementConfirmButton>,              // 31
    &Make<MissionStockBeets>,                                // 32
    &Make<GrantCurrencyToUpgradeHq>,                         // 33
    &Make<LimitProductAmountSelectorTutorialScript>,         // 34
    &Make<PlaySfxOnTutorialStep>,                            // 35
    &Make<WaitForGlobalViewTutorialScript>,                  // 36
    &Make<MoveCameraToMainRegion>,                           // 37
    &Make<MoveCameraToSecondRegion>,                         // 38
    &Make<LimitSelectionToMainRegion>,                       // 39
    &Make<LimitSelectionToOtherThanMainRegion>,              // 40
    &Make<GrantT0Plane>,                                     // 41
    &Make<AddProductsForSecondRegionUnlock>,                 // 42
    &Make<MoveCameraToActivePlane>,                          // 43
    &Make<CinematicZoomOutGlobalView>,                       // 44
    &Make<AddBeetsToHqBufferTutorialScript>,                 // 45
};

} // namespace

// Each call makes a separate object that the caller owns, so state kept in one script's members
// does not carry over to the next part that uses the same value.
std::unique_ptr<ITutorialScript> TutorialScriptsLibrary::GetScript(TutorialScript script)
{
    const auto index = static_cast<int32_t>(script);
    // The check comes before the cast to an unsigned index, where -1 would turn into a huge
    // number. Value 45 passes; 46 throws with the text "No tutorial script available in factory:
    // 46."
    if (index < 0 || index >= TutorialScriptCount)
        throw std::out_of_range("No tutorial script available in factory: " + std::to_string(index) + ".");
    // The entry is called without a null test, so the table has to be full: a list shorter than
    // the count would still compile and leave null makers at its end. The container is held by
    // reference and must outlive this library.
    return Makers[static_cast<std::size_t>(index)](container_);
}

} // namespace QMX::Guidance
