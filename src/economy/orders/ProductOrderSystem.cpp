/*
 * Runs the product orders of one region: it keeps the active order of each city, spawns new ones
 * as category cooldowns expire, and replaces rerolled ones. SpawnPass first plans spawns against
 * caps and free cities, then has the factory create them in order of their due times. Two pieces
 * of state steer it, the last spawn time per category and the number of claimed orders, and both
 * are saved along with the orders. Initialize must come before the first pass, and OnDestroy ends
 * signal handling and spawning. A developer command that spawns orders in bulk is attached and
 * detached with the system.
 */
#include "economy/orders/ProductOrderSystem.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/chainprogress/RegionProgressSystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger& OrdersLog()
{
    static const engine::Logger log{"Orders"};
    return log;
}

// Custom is left out because such orders are not spawned by time and have no cap property.
constexpr Core::ProductOrderCategory TimedCategories[] = {
    Core::ProductOrderCategory::Standard, Core::ProductOrderCategory::Greater, Core::ProductOrderCategory::Filler};

// Throws for Custom, so callers have to rule that category out before asking for a cap.
Core::ApplicableGameProperty MaxOrdersProperty(Core::ProductOrderCategory category)
{
    switch (category) {
    case Core::ProductOrderCategory::Standard:
        return Core::ApplicableGameProperty::MaxStandardOrdersIncrease;
    case Core::ProductOrderCategory::Greater:
        return Core::ApplicableGameProperty::MaxGreaterOrdersIncrease;
    case Core::ProductOrderCategory::Filler:
        return Core::ApplicableGameProperty::MaxBasicOrdersIncrease;
    default:
        throw Core::ArgumentOutOfRangeError("category");
    }
}

} // namespace

ProductOrderSystem::ProductOrderSystem(ProductOrderSystemServices services, IProductOrderRegion& parentRegion)
    : services_(services), parentRegion_(parentRegion)
{}

ProductOrderSystem::~ProductOrderSystem()
{
    // OnDestroy may have detached the system already; erasing a pointer that is no longer listed
    // changes nothing.
    if (services_.Commands) services_.Commands->Detach(*this);
}

void ProductOrderSystem::OnDestroy()
{
    // A frozen region's system goes with its scene objects; the command must not call it any more.
    onRerolled_ = {};
    onClaimed_ = {};
    if (services_.Commands) services_.Commands->Detach(*this);
    // SpawnPass checks this flag first, so a pass that still arrives after this does nothing.
    isInitialized_ = false;
}

void ProductOrderSystem::Initialize()
{
    ResetCooldowns();
    onRerolled_ = services_.Bus->Subscribe<ProductOrderRerolledSignal>(
        [this](const ProductOrderRerolledSignal& s) { OnRerolled(s); });
    onClaimed_ = services_.Bus->Subscribe<ProductOrderClaimedSignal>(
        [this](const ProductOrderClaimedSignal& s) { OnClaimed(s); });
    isInitialized_ = true;
    if (services_.Commands) services_.Commands->Attach(*this);
}

// Backdates each timed category so that its first order falls due FirstSpawnDelaySec from now.
// With a cooldown of 600 at clock 1000 the stored time is 400 plus the delay, which makes the
// order due at 1000 plus the delay.
void ProductOrderSystem::ResetCooldowns()
{
    lastOrderSpawnTime_.clear();
    const double now = services_.Clock->RealTime();
    for (const auto category : TimedCategories) {
        const float cooldown = services_.Configs->GetConfig(category).OrderSpawningRules->SpawnCooldownSec;
        lastOrderSpawnTime_.Set(category, now - cooldown + FirstSpawnDelaySec);
    }
}

ProductOrder* ProductOrderSystem::GetActiveOrderForMapObject(const std::string& mapObjectId) const
{
    ProductOrder* const* found = activeOrders_.Find(mapObjectId);
    return found ? *found : nullptr;
}

// The first order of a city wins; a later one is neither stored nor announced. The map holds plain
// pointers and does not own the orders, so an order has to unregister before it is destroyed.
void ProductOrderSystem::RegisterProductOrder(ProductOrder& order)
{
    if (activeOrders_.Contains(order.RelatedObjectId())) return;
    activeOrders_.Set(order.RelatedObjectId(), &order);
    services_.Bus->Fire(ProductOrderRegisteredSignal{&order});
}

void ProductOrderSystem::UnregisterProductOrder(ProductOrder& order)
{
    ProductOrder* const* found = activeOrders_.Find(order.RelatedObjectId());
    // A second order on a busy city (the developer multi-spawn) never registered: it must not remove the first.
    if (!found || *found != &order) return;
    // Custom is tested first because GetMaxActiveOrders throws for it. The whole check runs before
    // the erase, while the leaving order is still counted.
    if (order.OrderCategory() != Core::ProductOrderCategory::Custom &&
        static_cast<int32_t>(activeOrders_.size()) == GetMaxActiveOrders(order.OrderCategory()))
        lastOrderSpawnTime_.Set(order.OrderCategory(), services_.Clock->RealTime());
    activeOrders_.Erase(order.RelatedObjectId());
    // Fired after the erase, so a listener that looks up the city finds it free.
    services_.Bus->Fire(ProductOrderUnregisteredSignal{&order});
}

// The category's configured maximum plus the flat effect bonus for the region's access building.
// Without an effect system the bonus is 0. The building id is held in a local because the view
// passed on points into it.
int32_t ProductOrderSystem::GetMaxActiveOrders(Core::ProductOrderCategory category) const
{
    const Core::ApplicableGameProperty property = MaxOrdersProperty(category);
    const auto hq = parentRegion_.MainRegionAccessBuildingId();
    float value = 0;
    if (services_.Effects)
        value = services_.Effects->GetValueForEffect(property, Core::EffectValueType::Flat,
                                                     hq ? std::optional<std::string_view>(*hq)
                                                        : std::optional<std::string_view>(std::nullopt),
                                                     services_.Clock->RealTime());
    // Halves go to the even neighbour, as the effect sums are meant to be read.
    return services_.Configs->GetConfig(category).OrderSpawningRules->MaxSimultaneous +
           static_cast<int32_t>(std::nearbyint(value));
}

// The region activated first gets no timed orders until one of its orders has been claimed. A
// region without an activation index is not held back.
bool ProductOrderSystem::IsTimeBasedSpawningActive() const
{
    const auto index = parentRegion_.RegionActivationOrderIndex();
    return !(index && *index == 0 && ordersClaimed_ == 0);
}

int32_t ProductOrderSystem::RegionLevel() const
{
    return parentRegion_.StrategicRegion().Level;
}

int32_t ProductOrderSystem::ActiveOrdersOf(Core::ProductOrderCategory category) const
{
    return static_cast<int32_t>(std::count_if(activeOrders_.begin(), activeOrders_.end(), [&](const auto& entry) {
        return entry.second->OrderCategory() == category;
    }));
}

bool ProductOrderSystem::CanSpawnOrder(Core::ProductOrderCategory category, int32_t requestedPower,
                                       const std::vector<PlannedOrder>& plan) const
{
    const auto& rules = *services_.Configs->GetConfig(category).OrderSpawningRules;
    // The power is the region's level, so a category can stay closed until the region has grown
    // enough.
    if (requestedPower < rules.MinRequestedOrderPowerToSpawn) {
        OrdersLog().Debug("Rejected spawn for order of category: {OrderCategory} due to not meeting the order power "
                          "requirement: {OrderPower}.",
                          EnumName(category), requestedPower);
        return false;
    }
    // Planned orders are not registered yet, so they have to be added to the active count.
    return ActiveOrdersOf(category) + static_cast<int32_t>(plan.size()) < GetMaxActiveOrders(category);
}

// Leaves out cities with an active order and, when a plan is given, those the plan has already
// taken; without the second check one pass could choose the same city twice.
std::vector<std::string> ProductOrderSystem::FreeCities(const std::vector<PlannedOrder>* plan) const
{
    std::vector<std::string> free;
    for (const OrderCity& city : parentRegion_.RegisteredCities()) {
        if (activeOrders_.Contains(city.MapObjectId)) continue;
        if (plan && std::any_of(plan->begin(), plan->end(),
                                [&](const PlannedOrder& p) { return p.CityId == city.MapObjectId; }))
            continue;
        free.push_back(city.MapObjectId);
    }
    return free;
}

// With one city of rank 0, two of rank 1 and two of rank 2 the weights add up to 10, of which the
// rank 0 city holds 4, each rank 1 city 2 and each rank 2 city 1.
int32_t ProductOrderSystem::GetCityRankWeight(int32_t rank)
{
    switch (rank) {
    case 0:
        return 4;
    case 1:
        return 2;
    default:
        return 1;
    }
}

// Candidates are bare ids, so the rank is looked up again among the registered cities; an id not
// found there counts as rank 2 and gets the lowest weight. The shared global generator serves when
// no own one is supplied.
std::optional<std::string> ProductOrderSystem::DrawCity(const std::vector<std::string>& candidates) const
{
    const auto cities = parentRegion_.RegisteredCities();
    auto rankOf = [&](const std::string& id) {
        for (const auto& c : cities)
            if (c.MapObjectId == id) return c.Rank;
        return 2;
    };
    Core::RandomGenerator& rng = services_.Random ? *services_.Random : Core::RandomGenerator::Global();
    return Core::Extensions::Random(
        candidates, [&](const std::string& id) { return GetCityRankWeight(rankOf(id)); }, rng);
}

// Does nothing until the system is initialized, the region's chain progress is ready, the user
// mode, if known, is Player, and timed spawning is open. Cooldowns keep running while a gate is
// closed, so several orders can be due at once when it opens.
void ProductOrderSystem::SpawnPass()
{
    if (!isInitialized_) return;
    const IRegionProductionChainProgress* progress = parentRegion_.ChainProgress();
    if (!progress || !progress->IsReady()) return;
    if (services_.UserMode && services_.UserMode->UserMode() != Core::UserMode::Player) return;
    if (!IsTimeBasedSpawningActive()) return;

    const int32_t power = RegionLevel();
    const double now = services_.Clock->RealTime();
    std::vector<PlannedOrder> plan;
    // A snapshot of the keys without allocating: the pass runs every frame and usually finds nothing due.
    std::array<std::pair<Core::ProductOrderCategory, double>, 3> keys{};
    size_t keyCount = 0;
    for (const auto& entry : lastOrderSpawnTime_)
        if (keyCount < keys.size()) keys[keyCount++] = entry;
    bool stop = false;
    // The loop reads copies because the Set call below changes the map, and each category's
    // planned times must all count from the same starting value.
    for (size_t k = 0; k < keyCount && !stop; ++k) {
        const auto [category, last] = keys[k];
        const float cooldown = services_.Configs->GetConfig(category).OrderSpawningRules->SpawnCooldownSec;
        // Each due order needs a free city, so a long absence never makes more than a few; the cap keeps the
        // conversion defined.
        const double elapsed = (now - last) / cooldown;
        // With a cooldown of 600, a last spawn at 1000 and the clock at 2900, elapsed is about
        // 3.17 and 3 orders are due, planned for 1600, 2200 and 2800. A last time ahead of the
        // clock gives a negative value and so none.
        const auto due = elapsed >= 1 ? static_cast<int64_t>(std::min(elapsed, 1000.0)) : int64_t{0};
        for (int64_t i = 1; i <= due; ++i) {
            if (!CanSpawnOrder(category, power, plan)) {
                // A blocked category starts its cooldown afresh, so missed orders do not pile up
                // behind the cap. Without this it would be due again, and rejected again, on every
                // pass.
                lastOrderSpawnTime_.Set(category, now);
                break;
            }
            const auto free = FreeCities(&plan);
            if (free.empty()) {
                // With no city left, no other category can spawn either, so the outer loop ends
                // too. The stored times stay as they are, and these orders remain due for a later
                // pass.
                stop = true;
                break;
            }
            const auto city = DrawCity(free);
            if (!city) {
                stop = true;
                break;
            }
            plan.push_back({category, *city, last + static_cast<double>(i) * cooldown});
        }
    }
    if (plan.empty()) return;
    // Categories were planned one after another; sorting interleaves them by due time, and the
    // stable sort keeps the planning order for equal times.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const PlannedOrder& a, const PlannedOrder& b) { return a.PlannedTime < b.PlannedTime; });
    // Each spawn stores the current clock and not the planned time, so the unused part of a
    // cooldown is dropped: in the example above the next one counts from 2900, not from 2800.
    for (const auto& entry : plan)
        SpawnAutoGeneratedProductOrder(power, entry.CityId, entry.Category, {});
}

ProductOrder& ProductOrderSystem::SpawnAutoGeneratedProductOrder(int32_t orderLevel, const std::string& mapObjectId,
                                                                 Core::ProductOrderCategory orderCategory,
                                                                 const std::vector<std::string>& blackListedProductIds)
{
    const ProductOrderSettings settings{mapObjectId, orderLevel, orderCategory, blackListedProductIds};
    ProductOrder& order = services_.Factory->CreateFromGenerator(orderLevel, parentRegion_, settings);
    // Set only after the factory has succeeded: if it throws, the category keeps its old time.
    // Orders spawned outside the cooldowns also restart the category's cooldown here.
    lastOrderSpawnTime_.Set(orderCategory, services_.Clock->RealTime());
    OrdersLog().Debug("Spawned Product Order (lvl: {OrderLevel}) with rank: {OrderCategory} for MapObject: "
                      "{MapObjectId}",
                      orderLevel, EnumName(orderCategory), mapObjectId);
    return order;
}

// Checks neither cooldown nor cap, since it serves rerolls, where the new order takes the place of
// a discarded one. The null plan means that only registered orders make a city busy.
ProductOrder&
ProductOrderSystem::SpawnAutoGeneratedOrderOutsideOfCooldowns(Core::ProductOrderCategory orderCategory,
                                                              const std::vector<std::string>* blackListedProductIds)
{
    const std::vector<std::string> blacklist =
        blackListedProductIds ? *blackListedProductIds : std::vector<std::string>{};
    const auto city = DrawCity(FreeCities(nullptr));
    return SpawnAutoGeneratedProductOrder(RegionLevel(), *city, orderCategory, blacklist);
}

// Builds the fixed order of the region activated first; in other regions it returns without doing
// anything. The category is Custom, which keeps the order out of caps and cooldowns.
void ProductOrderSystem::SpawnTutorialProductOrder()
{
    const auto index = parentRegion_.RegionActivationOrderIndex();
    if (!index || *index != 0) return;
    const ProductOrderServices& services = services_.Factory->Services();

    std::optional<std::string> city;
    for (const OrderCity& c : parentRegion_.RegisteredCities())
        if (c.Rank == 0) {
            city = c.MapObjectId;
            break;
        }
    if (!city) throw Core::InvalidOperationError("Sequence contains no matching element: the region has no main city.");
    const ProductOrderSettings settings{*city, 1, Core::ProductOrderCategory::Custom, {}};

    std::vector<std::unique_ptr<IProduct>> needs;
    // A single unit of the chain's first tier 0 product; a chain without one makes the lookup
    // throw before anything is created.
    needs.push_back(services.Products->Create(FirstChainProductOfTier(parentRegion_, 0), 1));

    RewardFactory& rewards = *services.Rewards;
    RewardPtr money = rewards.CreateCurrencyReward(Core::CurrencyType::Money, 100,
                                                   Core::CurrencyDepositReason::ProductOrderClaimed, false);
    // A quarter of the experience needed for level 1, rounded up: a requirement of 50 gives 13.
    const float experienceAmount =
        std::ceil(0.25f * static_cast<float>(parentRegion_.GetRequiredAccumulatedExperienceForLevel(1)));
    RewardPtr experience = rewards.CreateExperienceReward(experienceAmount, parentRegion_.StrategicRegionId());

    // The box has fixed contents, a temporary extraction speed effect and 30 diamonds, both marked
    // Epic. They are passed in as finished rewards.
    EffectPtr effect = services_.EffectFactory->CreateEffect(
        "",
        EffectAddress(Core::ApplicableGameProperty::ExtractionSpeedIncrease, Core::EffectValueType::Percentage,
                      Core::EffectTargetType::Global, ""),
        0.75f);
    effect->MakeExpirable(300);
    RewardPtr effectReward = rewards.CreateEffectReward(effect);
    effectReward->SetRarity(Core::Rarity::Epic);
    RewardPtr diamonds = rewards.CreatePremiumCurrencyReward(30, Core::DiamondGrantReason::TutorialOrder);
    diamonds->SetRarity(Core::Rarity::Epic);
    auto data = std::make_shared<const HardcodedDropStashData>(Core::DropStashType::TutorialStash, StashParams{},
                                                               services.Localization);
    auto stash = services.Stashes->CreateCustomStash(data, std::vector<RewardPtr>{effectReward, diamonds}, {});
    RewardPtr package = services.Stashes->CreateCustomPackage(stash);

    services_.Factory->CreateCustom(
        std::move(needs), ProductOrderRewardPackage(std::move(money), std::move(package), std::move(experience)),
        settings);
}

void ProductOrderSystem::OnClaimed(const ProductOrderClaimedSignal& signal)
{
    // The handler receives claims from other regions too, so those of a different region id are
    // dropped.
    if (!signal.Order || signal.Order->RegionId() != parentRegion_.RegionId()) return;
    const auto index = parentRegion_.RegionActivationOrderIndex();
    // Has to run before the increment, as it looks for the very first claim. That claim opens
    // timed spawning in the first region; without the reset, cooldowns that expired during the
    // wait would release their orders at once.
    if (ordersClaimed_ == 0 && index && *index == 0) ResetCooldowns();
    ++ordersClaimed_;
}

void ProductOrderSystem::OnRerolled(const ProductOrderRerolledSignal& signal)
{
    if (!signal.Order || signal.Order->RegionId() != parentRegion_.RegionId()) return;
    // The signal shows an order only through the narrow statistics interface, while the blacklist
    // needs its product list.
    const auto* order = dynamic_cast<const ProductOrder*>(signal.Order);
    if (!order) return;
    std::vector<std::string> blacklist;
    // Blacklisting the old needs keeps the replacement from asking for the same products again.
    for (const auto& need : order->NeededProducts())
        blacklist.push_back(need->ProductDefinition().ProductId());
    ProductOrder& replacement = SpawnAutoGeneratedOrderOutsideOfCooldowns(order->OrderCategory(), &blacklist);
    // The replacement may stand in another city, so the details are opened for its own map object.
    if (services_.Details) services_.Details->OpenObjectDetails(replacement.RelatedObjectId());
}

// Orders are taken from the registry, so one that never registered is not saved. Spawn times are
// written as clock values, which LoadSignal compares with the clock on the way back.
Persistence::ProductOrderSystemSaveModel ProductOrderSystem::SaveSignal() const
{
    Persistence::ProductOrderSystemSaveModel save;
    for (const auto& [id, order] : activeOrders_)
        save.ProductOrders->push_back(Persistence::Box<Persistence::ProductOrderSaveModel>(order->GetSaveSnapshot()));
    save.OrdersClaimed = ordersClaimed_;
    for (const auto& [category, time] : lastOrderSpawnTime_)
        save.LastOrderSpawnTime->Set(category, time);
    return save;
}

void ProductOrderSystem::LoadSignal(const Persistence::ProductOrderSystemSaveModel& saveModel)
{
    ordersClaimed_ = saveModel.OrdersClaimed;
    // The orders are copied out first because discarding one can remove it from the map being
    // walked.
    std::vector<ProductOrder*> current;
    for (const auto& [id, order] : activeOrders_)
        current.push_back(order);
    for (ProductOrder* order : current)
        order->Discard();
    // A leftover entry would make RegisterProductOrder turn away a loaded order for the same city.
    activeOrders_.clear();
    if (saveModel.ProductOrders)
        for (const auto& record : *saveModel.ProductOrders) {
            if (!record) continue;
            try {
                services_.Factory->CreateFromSave(*record, parentRegion_);
            } catch (const std::exception& ex) {
                // The city may be gone from the map; the region's other orders still load.
                OrdersLog().Warning(ex, "Skipped a saved order of MapObject {MapObjectId}: {Reason}",
                                    record->RelatedMapObjectId.value_or(""), std::string(ex.what()));
            }
        }
    // Restored after the orders, because unregistering the old ones can itself write spawn times.
    // A save without this table leaves the current times in place.
    if (saveModel.LastOrderSpawnTime) {
        lastOrderSpawnTime_.clear();
        const double now = services_.Clock->RealTime();
        for (const auto& [category, time] : *saveModel.LastOrderSpawnTime) {
            // Custom orders have no timed spawning, and SpawnPass would fail on the category when
            // it asked for the cap.
            if (category == Core::ProductOrderCategory::Custom) continue;
            // A time that is no number, or one far ahead of the clock, would never let the category's orders fall
            // due: only an edited or damaged save holds one.
            if (std::isfinite(time) && time <= now + MaxSavedSpawnTimeAheadSec) {
                lastOrderSpawnTime_.Set(category, time);
                continue;
            }
            Persistence::LoadRepairs::Note("the last order spawn time " + std::to_string(time) + " of category " +
                                           std::to_string(static_cast<int>(category)) + " was set to now");
            lastOrderSpawnTime_.Set(category, now);
        }
    }
}

// Creates fifty Greater orders at the region's first rank 0 city and logs their needs, to show how
// the generator behaves. As the registry keeps one order per city, at most one of them becomes
// active.
void ProductOrderSystem::MultiOrderSpawn()
{
    std::optional<std::string> city;
    for (const OrderCity& c : parentRegion_.RegisteredCities())
        if (c.Rank == 0) {
            city = c.MapObjectId;
            break;
        }
    if (!city) {
        OrdersLog().Warning("The region has no main city to spawn orders at.");
        return;
    }
    std::vector<std::string> blacklist;
    for (int i = 0; i < 50; ++i) {
        const ProductOrderSettings settings{*city, RegionLevel(), Core::ProductOrderCategory::Greater, blacklist};
        ProductOrder& order = services_.Factory->CreateFromGenerator(RegionLevel(), parentRegion_, settings);
        std::string line = "Order: ";
        std::set<std::string> distinct;
        // Cleared and refilled each round, so an order avoids the products of the one just before
        // it and not those of all earlier ones.
        blacklist.clear();
        for (const auto& need : order.OrderOriginalNeedsList()) {
            const std::string& id = need->ProductDefinition().ProductId();
            line += id + " (" + std::to_string(need->Amount()) + "); ";
            distinct.insert(id);
            blacklist.push_back(id);
        }
        OrdersLog().Debug("{Order}", line);
        // Fewer distinct ids than needs means that some product was chosen twice.
        if (distinct.size() < order.OrderOriginalNeedsList().size())
            OrdersLog().Debug("There is a duplicated product in the order.");
    }
}

void ProductOrderDeveloperCommands::Attach(ProductOrderSystem& system)
{
    // Erasing first keeps a system from being listed twice and moves one that attaches again to
    // the end.
    std::erase(systems_, &system);
    systems_.push_back(&system);
    if (!console_) return;
    // Registered again by every region; the console keeps the latest, which always asks for the live system.
    console_->Register(MultiOrderSpawnName,
                       "spawns multitude of orders attached to the current region main city. GUI will not work "
                       "correctly. Each next order will have the previous order needs as a blacklist.",
                       [this] {
                           if (ProductOrderSystem* current = Current()) current->MultiOrderSpawn();
                       });
}

void ProductOrderDeveloperCommands::Detach(ProductOrderSystem& system)
{
    std::erase(systems_, &system);
    // The command stays as long as another region's system is attached and goes with the last one.
    if (systems_.empty() && console_) console_->Unregister(MultiOrderSpawnName);
}

} // namespace QMX::Economy
