#pragma once

/// Small random drops of utility currencies: everyday actions push a progress value, and each whole unit it
/// passes drops one randomly chosen utility currency into the current region. One currency of the list is
/// rarer than the others, and which one changes once per day of game time.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace engine {
class AssetStore;
class Container;
} // namespace engine

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::Economy {

class IProgressSystem;

enum class UtilityCurrencyPushReason : int32_t
{
    ProductOrderCompleted = 0,
    ExtractorProductsCollectionCompleted = 1,
    RegionAccessBuildingUnloadCompleted = 2,
    WarehouseUnloaded = 3,
};

using CurrencyDrops = std::vector<std::pair<Core::CurrencyType, float>>;

class IUtilityCurrencyDropConfig
{
public:
    virtual ~IUtilityCurrencyDropConfig() = default;
    virtual int32_t NormalDropWeight() const = 0;
    virtual int32_t WeakerDropWeight() const = 0;
};

class IUtilityCurrencyDropRandomizer
{
public:
    virtual ~IUtilityCurrencyDropRandomizer() = default;
    /// The weight of each droppable currency, in insertion order.
    virtual const std::vector<std::pair<const CurrencyDefinition*, int32_t>>& DroppableCurrenciesWeights() const = 0;
    virtual Core::CurrencyType RollNext() = 0;
    /// Independent picks counted per currency, in the order the currencies were first rolled.
    virtual CurrencyDrops RollNext(int32_t howMany) = 0;
};

class IUtilityCurrencyDropProgress
{
public:
    virtual ~IUtilityCurrencyDropProgress() = default;
    virtual float CurrentProgress() const = 0;
    virtual CurrencyDrops PushProgress(UtilityCurrencyPushReason reason, float progressMultiplier) = 0;
    virtual CurrencyDrops PushProgress(float progress) = 0;
};

/// The designers' list of droppable currencies, "Definitions/Economy/UtilityCurrencyDrops.json".
struct UtilityCurrencyDropsDefinition
{
    static constexpr std::string_view File = "Definitions/Economy/UtilityCurrencyDrops.json";
    std::vector<const CurrencyDefinition*> DroppableCurrencies;

    /// Throws a DefinitionError naming the file and the field for an unknown currency or an empty list.
    static UtilityCurrencyDropsDefinition Load(const engine::AssetStore& store, const CurrencyDefinitions& currencies);
};

class UtilityCurrencyDropRandomizer final : public IUtilityCurrencyDropRandomizer,
                                            public IUtilityCurrencyDropConfig,
                                            public engine::ITickable
{
public:
    static constexpr int32_t NormalWeight = 50;
    static constexpr int32_t WeakerWeight = 30;
    static constexpr double WeightChangeCooldownSec = 86400.0;

    /// Starts at once: draws a seed, builds the weights and subscribes to the load and save signals.
    /// seedMaker draws only new seeds; picks draws the weighted picks.
    UtilityCurrencyDropRandomizer(engine::SignalBus& bus, const Core::ITimeSystem& time,
                                  std::vector<const CurrencyDefinition*> droppableCurrencies,
                                  std::unique_ptr<Core::IRandomnessSource> seedMaker,
                                  Core::RandomGenerator& picks = Core::RandomGenerator::Global());
    ~UtilityCurrencyDropRandomizer() override;

    const std::vector<std::pair<const CurrencyDefinition*, int32_t>>& DroppableCurrenciesWeights() const override
    {
        return weights_;
    }
    Core::CurrencyType RollNext() override;
    CurrencyDrops RollNext(int32_t howMany) override;
    int32_t NormalDropWeight() const override { return NormalWeight; }
    int32_t WeakerDropWeight() const override { return WeakerWeight; }

    /// Changes the weights once a day of game time has passed since the last change.
    void Tick() override;
    int32_t WeightsSeed() const { return weightsSeed_; }
    double LastWeightsChangeTime() const { return lastWeightsChangeTime_; }

    void OnLoadSignal(const Persistence::LoadSignal& signal);
    void OnSaveSignal(const Persistence::SaveSignal& signal);

private:
    void BuildWeights(int32_t seed);
    int32_t DrawSeed();

    const Core::ITimeSystem& time_;
    std::vector<const CurrencyDefinition*> droppable_;
    std::unique_ptr<Core::IRandomnessSource> seedMaker_;
    Core::RandomGenerator& picks_;
    std::vector<std::pair<const CurrencyDefinition*, int32_t>> weights_;
    int32_t weightsSeed_ = 0;
    double lastWeightsChangeTime_ = 0;
    engine::Subscription onLoad_;
    engine::Subscription onSave_;
};

class UtilityCurrencyDropProgress final : public IUtilityCurrencyDropProgress, public engine::IInitializable
{
public:
    UtilityCurrencyDropProgress(ICurrencyManipulation& currencies, IUtilityCurrencyDropRandomizer& randomizer,
                                const IProgressSystem& progress, engine::SignalBus& bus);

    float CurrentProgress() const override { return currentProgress_; }
    /// Throws InvalidOperationError for a reason outside the table.
    CurrencyDrops PushProgress(UtilityCurrencyPushReason reason, float progressMultiplier) override;
    /// Nothing counts before building upgrades are unlocked globally.
    CurrencyDrops PushProgress(float progress) override;

    /// Subscribes to the load and save signals.
    void Initialize() override;

    /// The progress one push of the reason adds.
    static float ProgressPerPush(UtilityCurrencyPushReason reason);

private:
    ICurrencyManipulation& currencies_;
    IUtilityCurrencyDropRandomizer& randomizer_;
    const IProgressSystem& progress_;
    engine::SignalBus& bus_;
    float currentProgress_ = 0;
    engine::Subscription onLoad_;
    engine::Subscription onSave_;
};

/// Binds the drop progress and the randomizer (ticked for its daily change). Needs bound: the currency system,
/// the currency definitions, the unlock flags, the game clock and the asset store.
struct UtilityCurrencyDropInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
