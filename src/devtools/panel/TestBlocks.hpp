#pragma once

/// The debug panel's test blocks that start a feature with fixed input: an advert, currency icons flying to the
/// HUD, the region's experience (with the "printexptable" command), and a marker that shows while the current
/// region has no headquarters.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/contracts/Ads.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class ConsoleRegistry;
class IClipboard;
class SignalBus;
class Transform;
} // namespace engine
namespace QMX::World {
class IStrategicRegion;
class IWorld;
class RegionLevelingData;
} // namespace QMX::World

namespace QMX::DevTools {

class TestAds final : public engine::Component
{
public:
    TestAds(Core::IAdPlatform& ads, Core::AdCategory category) : ads_(ads), adCategory_(category) {}
    /// Prepares and shows the advert, logging each stage; a failure is logged, not thrown.
    void RunAd();
    /// The same stages chained by continuations; a failure goes on to the caller's error handling.
    void RunAdCallbackFlow();

private:
    engine::Task<> AdFlow();
    engine::Task<> AdFlowWithoutHandling();

    Core::IAdPlatform& ads_;
    Core::AdCategory adCategory_;
};

class TestCurrencyGathered final : public engine::Component
{
public:
    /// `randomPixel` answers a random point of the screen in pixels.
    TestCurrencyGathered(engine::SignalBus& bus, engine::Transform& gatherPoint,
                         std::function<engine::Vec3()> randomPixel)
        : bus_(bus), uiElementGatherPoint_(gatherPoint), randomPixel_(std::move(randomPixel))
    {}
    void EmitBPWorldSpace(float amount);
    void EmitBPSimpleFly(float amount);
    void EmitScreenSpace(float amount);
    void EmitMix(float amount);

private:
    void FlyCertificates(float amount, engine::Vec3 from);
    void Explode(float amount, engine::Vec3 from);

    engine::SignalBus& bus_;
    engine::Transform& uiElementGatherPoint_;
    std::function<engine::Vec3()> randomPixel_;
};

/// Shows its object only while the current region has no headquarters.
class TestPlaceMainBuilding final : public engine::Component
{
public:
    TestPlaceMainBuilding(World::IWorld& world, engine::SignalBus& bus) : world_(world), bus_(bus) {}
    bool HasHeadquarters(const World::IStrategicRegion* region) const;
    /// Asks again: a region becomes current before its buildings stand, so the panel asks whenever it opens.
    void Refresh();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    World::IWorld& world_;
    engine::SignalBus& bus_;
    engine::Subscription onRegion_, onConstruction_;
};

/// Raises the current region's experience, and lists what the levels ask for.
class TestRegionExperience final : public engine::Component
{
public:
    struct ExpForLevel
    {
        int64_t RequiredAccumulatedXP = 0;
        int64_t ThisLevelRequiredXP = 0;
    };
    static constexpr int32_t DefaultStartingLevel = 2;
    static constexpr int32_t DefaultLevelCount = 15;

    TestRegionExperience(World::IWorld& world, engine::ConsoleRegistry& console, engine::IClipboard& clipboard)
        : world_(world), console_(console), clipboard_(clipboard)
    {}

    void AddExperience(int32_t amount);
    void LevelUp();
    void TierUp();
    void PrintExpTable() { PrintExpTable(DefaultStartingLevel, DefaultLevelCount); }
    void PrintExpTable(int32_t startingLevel) { PrintExpTable(startingLevel, DefaultLevelCount); }
    void PrintExpTable(int32_t startingLevel, int32_t howManyLevels);

    /// Levels from the starting one (at least 2) with what each asks for, and the table as compact JSON.
    static std::map<int32_t, ExpForLevel> ExpTable(int32_t startingLevel, int32_t howManyLevels);
    static std::string ExpTableJson(const std::map<int32_t, ExpForLevel>& table);

protected:
    /// Registers the three forms of "printexptable".
    void Start() override;

private:
    World::RegionLevelingData* CurrentLevel() const;

    World::IWorld& world_;
    engine::ConsoleRegistry& console_;
    engine::IClipboard& clipboard_;
};

} // namespace QMX::DevTools
