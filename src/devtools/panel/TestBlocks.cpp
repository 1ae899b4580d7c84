/*
 * Drives advert, currency icon and region experience features by hand, and shows a marker
 * according to the current region's buildings. Adverts run as detached coroutines that log each
 * stage, while icon requests go out as signals on the bus. The experience methods fetch the
 * current region's levelling data on each call and do nothing without a region. The marker follows
 * two subscriptions made in Start and released in OnDestroy; the experience block's Start adds its
 * console commands.
 */
#include "devtools/panel/TestBlocks.hpp"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/shared/CollectionSignals.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"DebugPanel"};

constexpr engine::Vec2 kFlyStartSize{85, 85};
constexpr float kFlyByMin = 0.05f, kFlyByMax = 0.1f;

const char* AdResultName(Core::AdResult result)
{
    switch (result) {
    case Core::AdResult::NoRewardInterstitial:
        return "NoRewardInterstitial";
    case Core::AdResult::NoRewardUserCancel:
        return "NoRewardUserCancel";
    case Core::AdResult::RewardGranted:
        return "RewardGranted";
    }
    // Reached only by a value outside the listed results; leaving out a default case lets the
    // compiler warn when a new result is not handled.
    return "Unknown";
}

int64_t Accumulated(int64_t level)
{
    return World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level);
}

} // namespace

// Adverts

void TestAds::RunAd()
{
    // Nobody awaits this task; AdFlow itself catches and logs standard exceptions, so they do not
    // reach Forget.
    AdFlow().Forget();
}

engine::Task<> TestAds::AdFlow()
{
    // The game never runs inside an editor, so a failure is always the error.
    try {
        co_await AdFlowWithoutHandling();
    } catch (const std::exception& e) {
        kLog.Error("Failed to load ad. {Error}", std::string(e.what()));
    }
}

void TestAds::RunAdCallbackFlow()
{
    // Skips AdFlow's catch, so an exception from either advert call ends this task as failed and
    // is left to Forget.
    AdFlowWithoutHandling().Forget();
}

engine::Task<> TestAds::AdFlowWithoutHandling()
{
    const std::string category = Core::AdCategoryName(adCategory_);
    kLog.Debug("Preparing ad: {AdCategory}", category);
    // Showing waits for preparation to finish; if it throws, ShowAd is never called and the last
    // stage logged is "Preparing".
    co_await ads_.PrepareAd(adCategory_);
    kLog.Debug("Showing ad: {AdCategory}", category);
    const Core::AdResult result = co_await ads_.ShowAd(adCategory_);
    kLog.Debug("Completed ad: {AdCategory} with reward result: {AdResult}", category,
               std::string(AdResultName(result)));
}

// Currency icons

void TestCurrencyGathered::FlyCertificates(float amount, engine::Vec3 from)
{
    // Whatever the callers' names say, the currency sent is Certificates; they differ only in the
    // starting point.
    bus_.Fire(Core::EmitCurrencyIconsSignal{
        Core::CurrencyType::Certificates, amount,
        std::make_shared<Core::FlyFromTransformAnimation>(from, false, kFlyStartSize, 0.0f, kFlyByMin, kFlyByMax)});
}

void TestCurrencyGathered::Explode(float amount, engine::Vec3 from)
{
    // One animation object is shared by all three signals, so the currencies burst from the same
    // point, and each carries the full amount rather than a third of it.
    const auto animation = std::make_shared<Core::ExplodeFromPointAnimation>(from, false);
    for (Core::CurrencyType type :
         {Core::CurrencyType::Lands, Core::CurrencyType::BusinessPoints, Core::CurrencyType::Certificates})
        bus_.Fire(Core::EmitCurrencyIconsSignal{type, amount, animation});
}

void TestCurrencyGathered::EmitBPWorldSpace(float amount)
{
    FlyCertificates(amount, randomPixel_());
}

void TestCurrencyGathered::EmitBPSimpleFly(float amount)
{
    FlyCertificates(amount, uiElementGatherPoint_.Position());
}

void TestCurrencyGathered::EmitScreenSpace(float amount)
{
    Explode(amount, randomPixel_());
}

void TestCurrencyGathered::EmitMix(float amount)
{
    Explode(amount, uiElementGatherPoint_.Position());
}

// Headquarters marker

bool TestPlaceMainBuilding::HasHeadquarters(const World::IStrategicRegion* region) const
{
    // No region, or one without a child region, counts as having no headquarters, so the marker
    // shows.
    if (!region || !region->ChildRegion()) return false;
    const int32_t id = region->ChildRegion()->RegionId();
    // A built region's buildings are the scene's buildings of its id.
    for (MapObjects::RegionAccessBuilding* building :
         Object().Manager().FindObjectsOfType<MapObjects::RegionAccessBuilding>(true))
        if (!building->IsDestroying() && building->RegionId() == id) return true;
    // Buildings already being destroyed were skipped above, so a headquarters on its way out no
    // longer counts.
    return false;
}

void TestPlaceMainBuilding::Refresh()
{
    Object().SetActive(!HasHeadquarters(world_.CurrentRegion()));
}

void TestPlaceMainBuilding::Start()
{
    Refresh();
    // Judges the region handed over by the signal instead of asking the world again. The
    // subscription outlives hiding, which lets an inactive marker come back when the region
    // changes.
    onRegion_ = world_.OnCurrentRegionChanged.Subscribe(
        [this](World::IStrategicRegion* region) { Object().SetActive(!HasHeadquarters(region)); });
    onConstruction_ = bus_.Subscribe<MapObjects::BuildingConstructionStartedSignal>([this](const auto& s) {
        // The cast gives null for other building kinds, which leave the marker as it is; a
        // headquarters hides it as soon as construction starts, with no new search.
        if (dynamic_cast<MapObjects::RegionAccessBuilding*>(s.ConstructedBuilding)) Object().SetActive(false);
    });
}

void TestPlaceMainBuilding::OnDestroy()
{
    onRegion_.Unsubscribe();
    onConstruction_.Unsubscribe();
}

// Region experience

World::RegionLevelingData* TestRegionExperience::CurrentLevel() const
{
    World::IStrategicRegion* region = world_.CurrentRegion();
    return region ? &region->LevelInformation() : nullptr;
}

void TestRegionExperience::AddExperience(int32_t amount)
{
    if (World::RegionLevelingData* level = CurrentLevel()) level->AddExperience(amount);
}

void TestRegionExperience::LevelUp()
{
    // Adds only the missing part: with 300 required and 120 already held, it adds 180.
    if (World::RegionLevelingData* level = CurrentLevel())
        level->AddExperience(level->RequiredExperienceForNextLevel() - level->CurrentExperience());
}

void TestRegionExperience::TierUp()
{
    // A tier spans five levels here: tier 1 asks for Accumulated(10), tier 2 for Accumulated(15).
    // Experience already held is subtracted because that figure is a total, not a step.
    if (World::RegionLevelingData* level = CurrentLevel())
        level->AddExperience(Accumulated(static_cast<int64_t>(level->Tier()) * 5 + 5) - level->CurrentExperience());
}

std::map<int32_t, TestRegionExperience::ExpForLevel> TestRegionExperience::ExpTable(int32_t startingLevel,
                                                                                    int32_t howManyLevels)
{
    std::map<int32_t, ExpForLevel> table;
    // The total for reaching a level is stored under the level before it, hence the shifted
    // arguments: row 2 holds Accumulated(1) and its difference from Accumulated(0). Starting at 2
    // with 15 levels fills rows 2 to 16; a count of zero or less gives an empty table.
    for (int64_t level = startingLevel; level < static_cast<int64_t>(startingLevel) + howManyLevels; ++level)
        table[static_cast<int32_t>(level)] = {Accumulated(level - 1), Accumulated(level - 1) - Accumulated(level - 2)};
    return table;
}

std::string TestRegionExperience::ExpTableJson(const std::map<int32_t, ExpForLevel>& table)
{
    // Ordered JSON keeps the map's numeric order; sorted as text keys, "10" would come before "2".
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [level, row] : table) {
        nlohmann::ordered_json entry;
        entry["RequiredAccumulatedXP"] = row.RequiredAccumulatedXP;
        entry["ThisLevelRequiredXP"] = row.ThisLevelRequiredXP;
        json[std::to_string(level)] = std::move(entry);
    }
    return json.dump();
}

void TestRegionExperience::PrintExpTable(int32_t startingLevel, int32_t howManyLevels)
{
    // The current region only gates the command; the figures come from a static function and do
    // not depend on which region it is.
    if (!world_.CurrentRegion()) return;
    // Row 1 would need Accumulated(-1) for its difference, so lower starts are raised to 2 while
    // the requested count stays the same.
    if (startingLevel < DefaultStartingLevel) {
        kLog.Warning("Tried to print exp table for negative/zero/first level. Defaulting to level 2.");
        startingLevel = DefaultStartingLevel;
    }
    const std::string json = ExpTableJson(ExpTable(startingLevel, howManyLevels));
    clipboard_.SetText(json);
    kLog.Debug("Region exp table starting from level {STARTING_LEVEL}: {@EXP_TABLE}", startingLevel, json);
}

void TestRegionExperience::Start()
{
    constexpr const char* usage =
        "printexptable [startingLevel] [howManyLevels] - copies the region levels' experience (from level 2, 15 "
        "levels unless given) to the clipboard as JSON";
    // The three forms share a name and differ in their parameters; the shorter ones fill in the
    // defaults through the PrintExpTable overloads.
    console_.Add("printexptable", usage, [this] { PrintExpTable(); });
    console_.Add("printexptable", usage, [this](int startingLevel) { PrintExpTable(startingLevel); });
    console_.Add("printexptable", usage,
                 [this](int startingLevel, int howManyLevels) { PrintExpTable(startingLevel, howManyLevels); });
}

} // namespace QMX::DevTools
