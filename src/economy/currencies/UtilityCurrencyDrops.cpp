/*
 * Turns pushed fractions of progress into deposits of randomly picked currencies. A push adds to a
 * running remainder; once that reaches 1, its whole part becomes a number of weighted picks, which
 * the randomizer tallies and the progress class pays out through the currency system. The save
 * holds the seed of the weights, not the weights, so a seed must keep giving the same weights for
 * the same list. The randomizer subscribes to load and save in its constructor, the progress class
 * only in Initialize.
 */
#include "economy/currencies/UtilityCurrencyDrops.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

namespace {

constexpr int32_t SeedLimit = std::numeric_limits<int32_t>::max(); // seeds and keys lie in [0, 2147483647)

// Keeps one entry per currency, so a repeated pick raises the count and leaves the order alone:
// Money, Medals, Money gives Money 2, Medals 1.
void AddDrop(CurrencyDrops& drops, Core::CurrencyType type, float count)
{
    for (auto& [t, n] : drops)
        if (t == type) {
            n += count;
            return;
        }
    drops.emplace_back(type, count);
}

} // namespace

UtilityCurrencyDropsDefinition UtilityCurrencyDropsDefinition::Load(const engine::AssetStore& store,
                                                                    const CurrencyDefinitions& currencies)
{
    return engine::LoadDefinition<UtilityCurrencyDropsDefinition>(
        store, std::string(File), [&](const engine::DefinitionReader& r) {
            UtilityCurrencyDropsDefinition d;
            for (const std::string& id : r.RequiredList<std::string>("droppableCurrencies")) {
                const CurrencyDefinition* found = nullptr;
                // The pointer kept is that of the entry inside currencies, so those definitions
                // must outlive the drops built from them. An id listed twice is kept twice and
                // later gets two weights.
                for (const auto& [type, definition] : currencies.All())
                    if (definition.Id == id) found = &definition;
                if (!found) r.Fail("droppableCurrencies", "names no currency \"" + id + "\"");
                d.DroppableCurrencies.push_back(found);
            }
            // Without a currency there would be no weights, and each roll would throw.
            if (d.DroppableCurrencies.empty()) r.Fail("droppableCurrencies", "must name at least one currency");
            return d;
        });
}

UtilityCurrencyDropRandomizer::UtilityCurrencyDropRandomizer(engine::SignalBus& bus, const Core::ITimeSystem& time,
                                                             std::vector<const CurrencyDefinition*> droppableCurrencies,
                                                             std::unique_ptr<Core::IRandomnessSource> seedMaker,
                                                             Core::RandomGenerator& picks)
    : time_(time), droppable_(std::move(droppableCurrencies)), seedMaker_(std::move(seedMaker)), picks_(picks)
{
    // A null seedMaker is replaced before the first draw, because DrawSeed uses it unchecked.
    if (!seedMaker_) seedMaker_ = std::make_unique<Core::DefaultRandomnessSource>();
    weightsSeed_ = DrawSeed();
    BuildWeights(weightsSeed_);
    onLoad_ = bus.Subscribe<Persistence::LoadSignal>([this](const auto& s) { OnLoadSignal(s); });
    onSave_ = bus.Subscribe<Persistence::SaveSignal>([this](const auto& s) { OnSaveSignal(s); });
}

UtilityCurrencyDropRandomizer::~UtilityCurrencyDropRandomizer() = default;

int32_t UtilityCurrencyDropRandomizer::DrawSeed()
{
    return seedMaker_->NextInt(0, SeedLimit);
}

// Draws a key per currency from the seed, sorts by key and makes the lowest one the rarer. Keys
// 70, 12 and 41 put the second currency first with weight 30 and the others at 50, so it gets 30
// of 130 picks on average. A list of one holds just the weight 30 and that currency is picked each
// time.
void UtilityCurrencyDropRandomizer::BuildWeights(int32_t seed)
{
    lastWeightsChangeTime_ = time_.RealTime();
    weights_.clear();
    // A generator of its own, apart from seedMaker_ and picks_, so that the keys depend on the
    // seed and the list order alone.
    Core::DefaultRandomnessSource random(seed);
    std::vector<std::pair<int32_t, const CurrencyDefinition*>> keyed;
    keyed.reserve(droppable_.size());
    for (const CurrencyDefinition* currency : droppable_)
        keyed.emplace_back(random.NextInt(0, SeedLimit), currency);
    // Stable, so currencies with equal keys stay in list order and the seed still fixes the
    // result.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        weights_.emplace_back(keyed[i].second, i == 0 ? WeakerWeight : NormalWeight);
}

Core::CurrencyType UtilityCurrencyDropRandomizer::RollNext()
{
    // Unusable weights arrive as std::invalid_argument; callers get the project's own error type
    // instead.
    try {
        return Core::Extensions::Random(
                   weights_, [](const auto& entry) { return entry.second; }, picks_)
            .first->Type;
    } catch (const std::invalid_argument&) {
        throw Core::ArgumentError("Collection count and weights must be greater than 0");
    }
}

// A count of zero or less gives an empty list.
CurrencyDrops UtilityCurrencyDropRandomizer::RollNext(int32_t howMany)
{
    CurrencyDrops drops;
    for (int32_t i = 0; i < howMany; ++i)
        AddDrop(drops, RollNext(), 1);
    return drops;
}

void UtilityCurrencyDropRandomizer::Tick()
{
    // Counted from the last change, not from midnight. A long absence brings one change, not one
    // per missed day, since BuildWeights restarts the wait at the current time.
    if (time_.RealTime() - lastWeightsChangeTime_ < WeightChangeCooldownSec) return;
    weightsSeed_ = DrawSeed();
    BuildWeights(weightsSeed_);
}

void UtilityCurrencyDropRandomizer::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* save = signal.Model();
    // A save without this section leaves the seed and weights as they are.
    if (!save || !save->UtilityCurrencyDropRandomizerSystem) return;
    weightsSeed_ = save->UtilityCurrencyDropRandomizerSystem->UtilityCurrencyDropWeightsSeed;
    BuildWeights(weightsSeed_);
    // Has to follow BuildWeights, which sets this time to now; in the other order each load would
    // restart the day's wait.
    lastWeightsChangeTime_ = save->UtilityCurrencyDropRandomizerSystem->LastWeightsChangeTime;
}

void UtilityCurrencyDropRandomizer::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    auto& model = save->UtilityCurrencyDropRandomizerSystem.Emplace();
    model.UtilityCurrencyDropWeightsSeed = weightsSeed_;
    model.LastWeightsChangeTime = lastWeightsChangeTime_;
}

UtilityCurrencyDropProgress::UtilityCurrencyDropProgress(ICurrencyManipulation& currencies,
                                                         IUtilityCurrencyDropRandomizer& randomizer,
                                                         const IProgressSystem& progress, engine::SignalBus& bus)
    : currencies_(currencies), randomizer_(randomizer), progress_(progress), bus_(bus)
{}

// At a multiplier of 1, two completed product orders add 1.10 and so give a drop, while extractor
// collections at 0.0025 need about 400 pushes for one.
float UtilityCurrencyDropProgress::ProgressPerPush(UtilityCurrencyPushReason reason)
{
    switch (reason) {
    case UtilityCurrencyPushReason::ProductOrderCompleted:
        return 0.55f;
    case UtilityCurrencyPushReason::ExtractorProductsCollectionCompleted:
        return 0.0025f;
    case UtilityCurrencyPushReason::RegionAccessBuildingUnloadCompleted:
        return 0.004f;
    case UtilityCurrencyPushReason::WarehouseUnloaded:
        return 0.003f;
    }
    throw Core::InvalidOperationError("UtilityCurrencyDropProgress has no defined utility currency push progress for "
                                      "reason: " +
                                      std::to_string(static_cast<int>(reason)));
}

CurrencyDrops UtilityCurrencyDropProgress::PushProgress(UtilityCurrencyPushReason reason, float progressMultiplier)
{
    return PushProgress(ProgressPerPush(reason) * progressMultiplier);
}

CurrencyDrops UtilityCurrencyDropProgress::PushProgress(float progress)
{
    // A push made while locked is lost, not stored for later.
    if (!progress_.IsUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0)) return {};
    currentProgress_ += progress;
    CurrencyDrops drops;
    float dropped = 0;
    if (currentProgress_ >= 1) {
        // Carries only the fraction on: 0.9 plus 1.55 makes 2.45, which rolls 2 drops and leaves
        // about 0.45. It is taken off before the deposits, so a listener to a balance change that
        // reads the progress or pushes again doesn't meet the same whole units twice.
        const float whole = std::trunc(currentProgress_);
        currentProgress_ -= whole;
        drops = randomizer_.RollNext(static_cast<int32_t>(whole));
        for (const auto& [type, count] : drops) {
            // The picks are already tallied, so each currency is deposited once with its full
            // count.
            currencies_.Deposit(type, count, Core::CurrencyDepositReason::ProgressPushSystem, -1);
            dropped += count;
        }
    }
    engine::Log::Debug("Utility currency drop progress pushed by {Progress}. Current progress: {CurrentProgress}. "
                       "Dropped currencies count: {DropCount}",
                       progress, currentProgress_, dropped);
    return drops;
}

void UtilityCurrencyDropProgress::Initialize()
{
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) {
        const Persistence::SaveModel* save = s.Model();
        if (!save || !save->UtilityCurrencyDropProgressSystem) return;
        const float saved = save->UtilityCurrencyDropProgressSystem->UtilityCurrencyDropProgress;
        // Every push leaves less than one drop pending: anything else is an edited or damaged save, which would
        // stop the drops for good (not a number) or pay out that many drops at the next push.
        if (saved >= 0 && saved < 1) {
            currentProgress_ = saved;
        } else {
            Persistence::LoadRepairs::Note("the utility-drop progress of " + std::to_string(saved) + " was set to 0");
            currentProgress_ = 0;
        }
    });
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) {
        if (Persistence::SaveModel* save = s.Model())
            save->UtilityCurrencyDropProgressSystem.Emplace().UtilityCurrencyDropProgress = currentProgress_;
    });
}

void UtilityCurrencyDropInstaller::Install(engine::Container& container)
{
    container.BindSingle<UtilityCurrencyDropRandomizer>([](engine::Resolver& r) {
        const auto drops =
            UtilityCurrencyDropsDefinition::Load(r.Get<engine::AssetStore>(), r.Get<CurrencyDefinitions>());
        // The picks use the default global generator; only the seed source belongs to the
        // randomizer.
        return std::make_unique<UtilityCurrencyDropRandomizer>(r.Get<engine::SignalBus>(), r.Get<Core::ITimeSystem>(),
                                                               drops.DroppableCurrencies,
                                                               std::make_unique<Core::DefaultRandomnessSource>());
    });
    // The randomizer hears load signals only once it is constructed, so one first created at a
    // roll would miss the seed of an earlier load.
    container.BindSingle<IUtilityCurrencyDropRandomizer, UtilityCurrencyDropRandomizer>().NonLazy();
    container.BindSingle<IUtilityCurrencyDropConfig, UtilityCurrencyDropRandomizer>();
    container.BindSingle<UtilityCurrencyDropProgress>([](engine::Resolver& r) {
        return std::make_unique<UtilityCurrencyDropProgress>(r.Get<ICurrencyManipulation>(),
                                                             r.Get<IUtilityCurrencyDropRandomizer>(),
                                                             r.Get<IProgressSystem>(), r.Get<engine::SignalBus>());
    });
    container.BindSingle<IUtilityCurrencyDropProgress, UtilityCurrencyDropProgress>().NonLazy();
}

} // namespace QMX::Economy
