/*
 * Carries a building's collection from the button press to the granted goods. StartCollection
 * copies what the buffer holds into one shared Collection record, and Start either skips the game
 * by a roll or launches a scene in a detached coroutine. A played game reports through a single
 * subscription and a skipped one is settled at once, but both move their products through
 * MinigameFinishTransfer. The rolls made here go through NextRoll, so a reseed governs the whole
 * chain. A path that ends a collection has to call Finish, which hands control back to whoever
 * pressed the button.
 */
#include "minigames/collection/ResourceCollectionMinigameResolver.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/contracts/Tutorial.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/CollectionSignals.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/RaritySystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HudSignals.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "minigames/collection/CollectionDrops.hpp"
#include "minigames/collection/CollectionScenes.hpp"
#include "minigames/collection/CropFarmMinigame.hpp"
#include "minigames/collection/ResourcelikeMinigame.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "ui/widgets/SpriteAssets.hpp"

namespace QMX::Minigames {

namespace {

const engine::Logger kLog{"ResourceCollectionMinigameResolver"};

using Property = Core::ApplicableGameProperty;

constexpr float SkipLabelScale = 0.7f;
constexpr float LuckyLabelScale = 0.7f;
/// The guaranteed bonus of a box: +30 % extraction for half an hour in a rare box, +25 % for a quarter in others.
constexpr float RareBoxBonus = 0.3f, CommonBoxBonus = 0.25f;
constexpr double RareBoxBonusSec = 1800, CommonBoxBonusSec = 900;

// Awaits the concrete game and returns it as its base pointer, so the three branches of
// StartCollectionMinigame can share one variable and one way of handling the outcome.
template <class TGame> engine::Task<CollectionMinigameBase*> StartAs(MinigameSystem& host, std::string scene)
{
    TGame* game = co_await host.StartGame<TGame>(std::move(scene));
    co_return game;
}

/// "ResourceGatheringMinigame" as resource_gathering_minigame.
std::string LowerSnakeCase(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // The first letter gets no underscore, and each later capital gets one of its own, so a
        // run of capitals is split letter by letter: "ABTest" becomes a_b_test. Only the ASCII
        // letters A to Z are changed.
        if (i > 0 && c >= 'A' && c <= 'Z') out += '_';
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

} // namespace

/// One collection, from the press of the button to its result.
struct ResourceCollectionMinigameResolver::Collection
{
    // A weak handle: the building can disappear while the game is running, so the buffer is
    // fetched again and tested for null before anything moves.
    engine::Ref<MapObjects::StorageBuffer> Buffer;
    Core::MinigameType Type = Core::MinigameType::VegetableFarm;
    std::string ObjectId;
    // Copied at the press, so the floating labels and icons still have a place to appear if the
    // buffer is gone by the time the result comes.
    engine::Vec3 DropPosition;
    Economy::UtilityCurrencyPushReason Reason =
        Economy::UtilityCurrencyPushReason::ExtractorProductsCollectionCompleted;
    // A snapshot of the buffer's stacks taken at the press, in their order. Start and
    // OnCollectionResult read its front, so it must not be empty once Start is called.
    std::vector<Offered> Products;
    std::vector<ChancedDropRef> Drops;
    float LuckyChance = 0;
    std::string Scene;
    // Session time just after the game's Init; the traced duration is measured from here and so
    // leaves out the loading of the scene.
    double StartedAt = 0;
    std::function<void()> Done;

    void Finish()
    {
        // Done is emptied before it is called, so a second Finish, even one made from inside the
        // callback, does nothing.
        if (auto done = std::exchange(Done, {})) done();
    }
};

const char* ResourceCollectionMinigameResolver::SceneFor(Core::MinigameType type)
{
    switch (type) {
    case Core::MinigameType::VegetableFarm:
    case Core::MinigameType::CropFarm:
        return CollectionScenes::ResourceGathering;
    case Core::MinigameType::Mine:
        return CollectionScenes::ResourceExtractor;
    case Core::MinigameType::WarehouseUnloading:
        return "WarehouseMinigame";
    case Core::MinigameType::Workshop:
        return "WorkshopMinigame";
    case Core::MinigameType::SkipMinigame:
        return "";
    }
    // Reached only by a value that matches none of the cases, which a cast from an integer can
    // produce.
    return "";
}

ResourceCollectionMinigameResolver::ResourceCollectionMinigameResolver(CollectionLauncherServices services,
                                                                       engine::ConsoleRegistry* console)
    : services_(std::move(services)), console_(console), random_(std::make_unique<Core::DefaultRandomnessSource>())
{
    // The command's handler captures this object, which is why the destructor has to unregister
    // it. Without a console both steps are skipped.
    if (console_)
        console_->RegisterInt("minigameseed", "seeds the rolls of the collection minigames (skip, boxes, lucky units)",
                              [this](int seed) { Reseed(seed); });
}

ResourceCollectionMinigameResolver::~ResourceCollectionMinigameResolver()
{
    if (console_) console_->Unregister("minigameseed");
}

void ResourceCollectionMinigameResolver::Reseed(int32_t seed)
{
    // Replaces the whole source. A minigame already running is affected too, because its roll
    // function calls NextRoll and reads random_ afresh each time.
    random_ = std::make_unique<Core::DefaultRandomnessSource>(seed);
}

float ResourceCollectionMinigameResolver::NextRoll()
{
    return random_->NextFloat(0, 1);
}

float ResourceCollectionMinigameResolver::Effect(Property property, const std::string& objectId) const
{
    // Nothing is cached: the value is asked for at the present time on each call. The box and
    // lucky chances are therefore fixed at the press, while the bonus chance of a box is read when
    // that box is granted.
    return services_.Effects.GetValueForEffect(property, Core::EffectValueType::Percentage, objectId,
                                               services_.Time.RealTime());
}

CollectionDrops ResourceCollectionMinigameResolver::Drops() const
{
    return CollectionDrops{services_.Assets, services_.Fonts, services_.Texts, services_.Shared};
}

engine::Color ResourceCollectionMinigameResolver::RarityColor(Core::Rarity rarity) const
{
    return Drops().RarityColor(rarity);
}

std::string ResourceCollectionMinigameResolver::RarityHex(Core::Rarity rarity) const
{
    return Drops().RarityHex(rarity);
}

std::vector<ChancedDropRef>
ResourceCollectionMinigameResolver::GetChanceDropsForMinigame(int32_t productTier, const std::string& objectId) const
{
    // The odd numbers 1, 3, 5 for tiers 0, 1, 2. An effect value of 0.01 on a tier 2 product gives
    // a chance of 0.05 per unit.
    const float tierFactor = static_cast<float>(2 * productTier + 1);
    std::vector<ChancedDropRef> drops;
    const struct
    {
        Core::DropStashType Type;
        Property Chance;
        Core::Rarity Colour;
    } boxes[] = {
        {Core::DropStashType::ResourceCollectionCommonStash, Property::CollectionBasicBoxChance, Core::Rarity::Common},
        {Core::DropStashType::ResourceCollectionRareStash, Property::CollectionRareBoxChance, Core::Rarity::Rare}};
    // The order of the table is the order of the result, and SimulateChancedDrops rolls in that
    // order. Swapping the rows would change what a given seed yields.
    for (const auto& box : boxes)
        drops.push_back(Drops().Box(box.Type, Effect(box.Chance, objectId) * tierFactor, box.Colour));
    return drops;
}

void ResourceCollectionMinigameResolver::StartCollection(MapObjects::StorageBuffer& buffer, int32_t minigameType,
                                                         std::function<void()> done)
{
    // Shared, because the coroutine and the result handler still need the record long after this
    // call has returned.
    auto c = std::make_shared<Collection>();
    c->Buffer = engine::Ref<MapObjects::StorageBuffer>(&buffer);
    c->Type = static_cast<Core::MinigameType>(minigameType);
    c->ObjectId = buffer.AttachedToObjectId();
    c->DropPosition = buffer.Object().Transform().Position();
    // The reason follows the building's type and not the way the collection ends, so a skipped
    // unloading still pushes its progress as WarehouseUnloaded.
    c->Reason = c->Type == Core::MinigameType::WarehouseUnloading
                    ? Economy::UtilityCurrencyPushReason::WarehouseUnloaded
                    : Economy::UtilityCurrencyPushReason::ExtractorProductsCollectionCompleted;
    c->Done = std::move(done);
    // The button is off for an empty buffer; a press that races an unloading finds nothing to do.
    if (buffer.IsEmpty()) {
        c->Finish();
        return;
    }
    for (const auto& stack : buffer.CollectedProducts()) {
        const Economy::IProductDefinition& definition = stack->ProductDefinition();
        c->Products.push_back({ProductTransfer{definition.ProductId(), stack->Amount()},
                               UI::EmojiSprites::Get(definition.Icon()), definition.Icon()});
    }
    // The tier of the first stack sets the box chances for the whole collection, even when the
    // buffer holds several products.
    c->Drops = GetChanceDropsForMinigame(buffer.CollectedProducts().front()->ProductDefinition().Tier(), c->ObjectId);
    c->LuckyChance = Effect(Property::LuckyCollectionChance, c->ObjectId);
    Start(std::move(c));
}

void ResourceCollectionMinigameResolver::Start(std::shared_ptr<Collection> c)
{
    const auto type = static_cast<int32_t>(c->Type);
    // The type arrives as a plain integer from outside. The range test relies on SkipMinigame
    // being the highest enumerator, so a new type has to be placed below it or the limit moved.
    // Finish runs before the throw so that the caller's callback is not lost.
    if (type < 0 || type > static_cast<int32_t>(Core::MinigameType::SkipMinigame)) {
        c->Finish();
        throw std::logic_error("Unknown extractor type: " + std::to_string(type));
    }
    // Rolled before the type is looked at, so any kind of building can skip. With an effect of 0.2
    // a roll of 0.15 skips and a roll of 0.5 plays; a roll equal to the effect skips as well.
    const bool skip = NextRoll() <= Effect(Property::CollectionMinigameSkipChance, c->ObjectId);
    if (skip) {
        const engine::Color bonus = RarityColor(Core::Rarity::Bonus);
        services_.Bus.Fire(
            Economy::EmitSimpleItemDropSignal{"", UI::Translator::GetTranslation(UI::Translations::MinigameSkipLabel),
                                              bonus, c->DropPosition, true, SkipLabelScale});
        services_.Audio.PlayMinigameAmbience(Core::MinigameType::SkipMinigame);
        SkipCollectionMinigame(*c);
        return;
    }
    // The resource games are offered the first stack only. The further stacks take part in the
    // warehouse game and in a skip, which both walk the whole list.
    const Offered& first = c->Products.front();
    // The roll function captures this resolver, so the game draws from the same seeded source as
    // the skip and the boxes and must not call it after the resolver is gone.
    ResourcelikeMinigameInput input{.ProductToCollect = first.Transfer,
                                    .CollectedProductIcon = first.Icon,
                                    .ChancedDrops = c->Drops,
                                    .ResourceModel = first.Icon,
                                    .LuckyCollectionChance = c->LuckyChance,
                                    .LuckyCollectionColorHex = RarityHex(Core::Rarity::Bonus),
                                    .ChanceRollFunction = [this] { return NextRoll(); }};
    switch (c->Type) {
    // A building of this type has no scene to load and settles at once, without the label that
    // announces a lucky skip.
    case Core::MinigameType::SkipMinigame:
        SkipCollectionMinigame(*c);
        return;
    case Core::MinigameType::CropFarm:
        c->Scene = CollectionScenes::ResourceGathering;
        // The task runs detached, so nobody receives an exception from it. The coroutine catches
        // start failures itself and holds its own share of the record.
        StartCollectionMinigame(c, std::move(input)).Forget();
        break;
    case Core::MinigameType::VegetableFarm:
        c->Scene = CollectionScenes::ResourceGathering;
        StartCollectionMinigame(c, std::move(input)).Forget();
        break;
    case Core::MinigameType::Mine:
        c->Scene = CollectionScenes::ResourceExtractor;
        StartCollectionMinigame(c, std::move(input)).Forget();
        break;
    case Core::MinigameType::Workshop:
        c->Scene = SceneFor(Core::MinigameType::Workshop);
        StartCollectionMinigame(c, std::move(input)).Forget();
        break;
    case Core::MinigameType::WarehouseUnloading:
        c->Scene = SceneFor(Core::MinigameType::WarehouseUnloading);
        StartWarehouseUnloadMinigame(c).Forget();
        break;
    }
    // Does not wait for the launched task to finish loading its scene.
    services_.Audio.PlayMinigameAmbience(c->Type);
}

engine::Task<> ResourceCollectionMinigameResolver::StartCollectionMinigame(std::shared_ptr<Collection> c,
                                                                           ResourcelikeMinigameInput input)
{
    CollectionMinigameBase* game = nullptr;
    try {
        // The type argument decides which component the host looks for in the scene. Mine and
        // VegetableFarm share the last branch and differ only in the scene name.
        if (c->Type == Core::MinigameType::CropFarm)
            game = co_await StartAs<CropFarmMinigame>(services_.Minigames, c->Scene);
        else if (c->Type == Core::MinigameType::Workshop)
            // The press is a collection minigame of its own scene, found by its base.
            game = co_await StartAs<CollectionMinigameBase>(services_.Minigames, c->Scene);
        else
            game = co_await StartAs<ResourcelikeMinigame>(services_.Minigames, c->Scene);
    } catch (const std::exception& e) {
        // A broken minigame scene: nothing moved, the button works again, the game goes on.
        kLog.Error("The collection minigame {Scene} failed to start: {Error}", c->Scene, std::string(e.what()));
        c->Finish();
        co_return;
    }
    // A null game is a second way to fail, apart from the exception above. Both end in Finish with
    // the buffer untouched, so the player can press again.
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        c->Finish();
        co_return;
    }
    kLog.Debug("Starting minigame {0} with {1} of products.", c->Scene, input.ProductToCollect.Amount);
    // Init comes before the subscription below, so a game must not report its result from inside
    // Init.
    game->Init(input);
    services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::CollectionMinigameStarted});
    c->StartedAt = services_.Time.SessionTime();
    // The handler holds a share of the record, which keeps it alive until the result comes. Both
    // kinds of game use this one slot, so only one collection game can be listened to at a time.
    onResult_ = game->OnResult.Subscribe([this, c](const ResourcelikeMinigameOutput& r) { OnCollectionResult(*c, r); });
}

void ResourceCollectionMinigameResolver::OnCollectionResult(Collection& c, const ResourcelikeMinigameOutput& result)
{
    // The cast cuts off the fraction: 12.9 seconds are traced as 12.
    const int32_t seconds = static_cast<int32_t>(services_.Time.SessionTime() - c.StartedAt);
    const ProductTransfer& offered = c.Products.front().Transfer;
    // The trace carries the amount offered, while the statistics below count what was really
    // collected. With 20 offered and 15 swiped they get 20 and 15.
    services_.Analytics.PushTraceEvent(MinigameExtractorEvent, {{"duration", seconds},
                                                                {"product", offered.ProductId},
                                                                {"amount", static_cast<int64_t>(offered.Amount)},
                                                                {"scene", LowerSnakeCase(c.Scene)}});
    auto& stats = *services_.Stats.Regional(services_.CurrentRegionId()).Minigame->Resources;
    stats.GamesPlayed += 1;
    // A game that ends with nothing collected still counts as played, but it does not advance the
    // tutorial.
    if (result.CollectedProduct.Amount > 0) {
        services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ExtractorItemsCollected});
        stats.ResourcesCollected += static_cast<float>(result.CollectedProduct.Amount);
    }
    MinigameFinishTransfer(c, {result.CollectedProduct});
    services_.Bus.TryFire(Hud::ProductCollectedSignal{result.CollectedProduct});
    GrantAdditionalDrops(c, result.SuccessfulChancedDrops);
    // Lucky units are of the first product, the only one this game was offered, and come on top of
    // the collected amount.
    GrantLuckyCollectionDrops(c, c.Products.front(), result.LuckyDropsCount);
    // Last, so that the caller's callback finds the products moved and the extras granted.
    c.Finish();
}

engine::Task<> ResourceCollectionMinigameResolver::StartWarehouseUnloadMinigame(std::shared_ptr<Collection> c)
{
    // The buffer's own unloader must not empty it while the player unloads it by hand.
    engine::Ref<MapObjects::StorageBufferUnloader> unloader(
        c->Buffer ? c->Buffer->Object().GetComponent<MapObjects::StorageBufferUnloader>() : nullptr);
    // Must run on every way out once the pause below is set: the exception, the null game and the
    // result. Forgetting it on a new path would leave the unloader paused. The handle is tested
    // because the building may be gone by then.
    const auto resume = [unloader] {
        if (unloader) unloader->SetProgressPaused(false);
    };
    // Set before the first await, since the game world can go on while the scene loads and the
    // snapshot in Products would no longer match the buffer.
    if (unloader) unloader->SetProgressPaused(true);
    WarehouseGame* game = nullptr;
    try {
        game = co_await services_.Minigames.StartGame<WarehouseGame>(c->Scene);
    } catch (const std::exception& e) {
        kLog.Error("The warehouse minigame {Scene} failed to start: {Error}", c->Scene, std::string(e.what()));
        resume();
        c->Finish();
        co_return;
    }
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        resume();
        c->Finish();
        co_return;
    }
    WarehouseMinigameInput input;
    for (const Offered& product : c->Products)
        input.ProductsToTransfer.push_back({product.Transfer, product.Icon});
    game->Init(input);
    services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::RegionAccessBuildingMinigameStarted});
    c->StartedAt = services_.Time.SessionTime();
    onResult_ = game->OnResult.Subscribe([this, c, resume](const WarehouseMinigameOutput& result) {
        // Two sums with different uses: the trace reports what was offered and the statistics what
        // was moved. Of 10 units offered with 7 delivered, the trace gets 10 and ResourcesMoved
        // grows by 7.
        int64_t offered = 0, moved = 0;
        for (const Offered& product : c->Products)
            offered += product.Transfer.Amount;
        for (const ProductTransfer& transfer : result.TransferredProducts)
            moved += transfer.Amount;
        services_.Analytics.PushTraceEvent(
            MinigameStorageEvent,
            {{"duration", static_cast<int32_t>(services_.Time.SessionTime() - c->StartedAt)}, {"amount", offered}});
        auto& stats = *services_.Stats.Regional(services_.CurrentRegionId()).Minigame->Warehouse;
        stats.GamesPlayed += 1;
        stats.ResourcesMoved += moved;
        kLog.Debug("Warehouse minigame completed. Transferred products: {0}", moved);
        services_.Bus.Fire(
            Core::FireTutorialTriggerSignal{Core::TutorialTrigger::RegionAccessBuildingMinigameFinished});
        // The transfer comes before the unloader resumes, so the unloader cannot take the same
        // units first.
        MinigameFinishTransfer(*c, result.TransferredProducts);
        resume();
        c->Finish();
    });
}

void ResourceCollectionMinigameResolver::SkipCollectionMinigame(Collection& c)
{
    // A skip counts under Resources for every building type, a warehouse included. It raises
    // GamesSkipped and not GamesPlayed, and sends no trace.
    services_.Stats.Regional(services_.CurrentRegionId()).Minigame->Resources->GamesSkipped += 1;
    // A skip hands over every stack in full, as if the player had missed nothing.
    std::vector<ProductTransfer> all;
    for (const Offered& product : c.Products)
        all.push_back(product.Transfer);
    MinigameFinishTransfer(c, all);
    for (const ProductTransfer& transfer : all)
        services_.Bus.TryFire(Hud::ProductCollectedSignal{transfer});
    // No game was there to roll per unit, so the same chances are rolled here for the units just
    // moved.
    SimulateChancedDrops(c);
    SimulateLuckyCollections(c);
    services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ExtractorItemsCollected});
    c.Finish();
}

void ResourceCollectionMinigameResolver::MinigameFinishTransfer(Collection& c,
                                                                const std::vector<ProductTransfer>& transfers)
{
    MapObjects::StorageBuffer* buffer = c.Buffer.Get();
    // Without the buffer nothing is moved and no currency progress is pushed either; the caller
    // carries on and still reaches Finish.
    if (!buffer) {
        kLog.Warning("The buffer of a collection went away before its products moved.");
        return;
    }
    int64_t sum = 0;
    for (const ProductTransfer& t : transfers)
        sum += t.Amount;
    buffer->Transfer(transfers);
    // Progress is pushed once for the sum over all products, so 7 units of one and 3 of another
    // count as 10. Each currency that drops as a result gets its own burst of icons.
    const Economy::CurrencyDrops dropped = services_.UtilityDrops.PushProgress(c.Reason, static_cast<float>(sum));
    for (const auto& [currency, amount] : dropped)
        services_.Bus.TryFire(Core::EmitCurrencyIconsSignal{
            currency, amount, std::make_shared<Core::ExplodeFromPointAnimation>(c.DropPosition, true)});
}

void ResourceCollectionMinigameResolver::SimulateChancedDrops(Collection& c)
{
    // The boxes do not depend on the product, so the units of all stacks are pooled: stacks of 12
    // and 8 give 20 units for each kind of box.
    int64_t units = 0;
    for (const Offered& product : c.Products)
        units += product.Transfer.Amount;
    std::map<ChancedDropRef, int> counts;
    for (const ChancedDropRef& drop : c.Drops)
        counts[drop] = ChanceRoller::Roll(drop->DropChance(), static_cast<int>(units), [this] { return NextRoll(); });
    GrantAdditionalDrops(c, counts);
}

void ResourceCollectionMinigameResolver::SimulateLuckyCollections(Collection& c)
{
    // Rolled stack by stack, unlike the boxes, because a lucky unit is an extra unit of the very
    // product that was rolled for.
    for (const Offered& product : c.Products)
        GrantLuckyCollectionDrops(c, product,
                                  ChanceRoller::Roll(c.LuckyChance, static_cast<int>(product.Transfer.Amount),
                                                     [this] { return NextRoll(); }));
}

void ResourceCollectionMinigameResolver::GrantAdditionalDrops(Collection& c, const std::map<ChancedDropRef, int>& drops)
{
    for (const auto& [drop, count] : drops) {
        kLog.Verbose("Successful chance drop id: {Id} - amount: {Amount:N0}.", drop->Id(), count);
        // The drop's id doubles as the name of its stash type. An id that does not parse as one is
        // logged and grants nothing.
        if (const auto type = Economy::DropStashKinds::ParseTypeName(drop->Id())) GrantStashes(c, *type, count);
    }
}

void ResourceCollectionMinigameResolver::GrantStashes(Collection& c, Core::DropStashType type, int count)
{
    const std::string icon = Economy::DropStashKinds::GetStashIconFromType(type, Economy::IconVariant::Closed);
    // Each box is built, queued and shown on its own, so three boxes make three separate bonus
    // rolls and three floating icons. A count of zero grants nothing.
    for (int i = 0; i < count; ++i) {
        std::vector<Economy::RewardPtr> bonus;
        // A box may carry a guaranteed rise of the extraction speed.
        if (Effect(Property::BoxBonusExtractionSpeedIncrease, c.ObjectId) >= NextRoll()) {
            const bool rare = type == Core::DropStashType::ResourceCollectionRareStash;
            // The effect belongs to no owner and targets the global address, so it is not tied to
            // the building that was collected. A rare box gives 0.3 for 1800 seconds, any other
            // type 0.25 for 900.
            Economy::EffectPtr effect = services_.EffectFactory.CreateEffect(
                Economy::IEffect::OwnerlessId,
                Economy::EffectAddress(Property::ExtractionSpeedIncrease, Core::EffectValueType::Percentage,
                                       Core::EffectTargetType::Global, Economy::EffectAddress::GlobalTargetId),
                rare ? RareBoxBonus : CommonBoxBonus);
            effect->MakeExpirable(rare ? RareBoxBonusSec : CommonBoxBonusSec);
            Economy::RewardPtr reward = services_.Rewards.CreateEffectReward(std::move(effect));
            reward->SetRarity(Core::Rarity::Bonus);
            bonus.push_back(std::move(reward));
        }
        // The bonus list is empty when the roll failed, and the box is then created without an
        // extra reward.
        services_.StashQueue.GrantDropStash(services_.StashFactory.CreateDefaultStash(type, bonus), false);
        services_.Bus.TryFire(Economy::EmitSimpleItemDropSignal{icon, "", std::nullopt, c.DropPosition, true, 1});
    }
}

void ResourceCollectionMinigameResolver::GrantLuckyCollectionDrops(Collection& c, const Offered& product, int count)
{
    if (count < 1) return;
    MapObjects::StorageBuffer* buffer = c.Buffer.Get();
    // Two things can be missing here, the buffer itself or the storage it is attached to; either
    // one ends the grant.
    MapObjects::Storage* storage = buffer ? buffer->AttachedStorage() : nullptr;
    if (!storage) {
        kLog.Warning("The storage of a collection went away before its lucky units came.");
        return;
    }
    // Goes straight into the storage and not through the buffer, because these units were never
    // part of the buffered stacks.
    storage->Deposit(product.Transfer.ProductId, count);
    services_.Bus.TryFire(Hud::ProductCollectedSignal{ProductTransfer{product.Transfer.ProductId, count}});
    // The label puts the count on a second line under the translated text, so three units end in
    // "+3".
    services_.Bus.TryFire(Economy::EmitSimpleItemDropSignal{
        product.IconEmoji,
        UI::Translator::GetTranslation(UI::Translations::LuckyCollectionFloater) + "\n+" + std::to_string(count),
        RarityColor(Core::Rarity::Bonus), c.DropPosition, true, LuckyLabelScale});
}

} // namespace QMX::Minigames
