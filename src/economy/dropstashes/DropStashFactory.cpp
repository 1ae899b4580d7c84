/*
 * Rolls the contents of the built-in reward boxes from weighted pools and makes boxes and
 * packages, new or from saves. For a default box, RewardsRolled gives the number of draws,
 * GetRewardFromDefaultPool builds the pool for the type and draws from it, and CreateCustomStash
 * wraps the result. The static tables hold plain numbers; BuildPool turns them into reward objects
 * afresh on each call. A new box type with rolled contents needs an entry in both the count switch
 * and the pool switch.
 */
#include "economy/dropstashes/DropStashFactory.hpp"

#include <string>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/shared/Errors.hpp"

namespace QMX::Economy {

namespace {

using Core::CurrencyDepositReason;
using Core::CurrencyType;
using Core::DiamondGrantReason;
using Core::DropStashType;
using Core::Rarity;

/// One entry of a pool: a currency amount, or diamonds when the type is Premium.
struct PoolEntry
{
    // Diamonds here sends the entry to CreatePremiumCurrencyReward; other types go to
    // CreateCurrencyReward.
    CurrencyType Type;
    // Diamond amounts are cut to a whole number, so they should be written without a fraction.
    float Amount;
    // Marks the reward, and in the daily pool also picks the deposit reason. It has no part in the
    // draw, which looks at the weight alone.
    Rarity EntryRarity;
    // Relative to the other weights of the same pool, so adding an entry lowers the chance of the
    // others.
    int32_t Weight;
};

// These weight names do not line up with the Rarity values: in most rows a Common entry carries
// Trash, a Rare one CommonW and an Epic currency one RareW.
constexpr int32_t Trash = DropStashFactory::TrashRewardChanceWeight;
constexpr int32_t CommonW = DropStashFactory::CommonRewardChanceWeight;
constexpr int32_t RareW = DropStashFactory::RareRewardChanceWeight;
constexpr int32_t EpicW = DropStashFactory::EpicRewardChanceWeight;
constexpr CurrencyType Money = CurrencyType::Money, Bp = CurrencyType::BusinessPoints,
                       Cert = CurrencyType::Certificates, Land = CurrencyType::Lands, Diamonds = CurrencyType::Premium;

// Common entries first, then Rare, then Epic; diamonds last.
const std::vector<PoolEntry> StandardOrderPool{
    {Money, 50, Rarity::Common, Trash}, {Bp, 1, Rarity::Common, Trash},      {Cert, 1, Rarity::Common, Trash},
    {Land, 1, Rarity::Common, Trash},   {Money, 100, Rarity::Rare, CommonW}, {Bp, 3, Rarity::Rare, CommonW},
    {Cert, 3, Rarity::Rare, CommonW},   {Land, 3, Rarity::Rare, CommonW},    {Diamonds, 2, Rarity::Epic, EpicW}};
// Four entries each at Trash, CommonW and RareW plus one at EpicW, so a draw gives diamonds with a
// chance of EpicW / (4 * Trash + 4 * CommonW + 4 * RareW + EpicW).
const std::vector<PoolEntry> GreaterOrderPool{
    {Money, 100, Rarity::Common, Trash}, {Bp, 1, Rarity::Common, Trash},      {Cert, 1, Rarity::Common, Trash},
    {Land, 1, Rarity::Common, Trash},    {Money, 150, Rarity::Rare, CommonW}, {Bp, 3, Rarity::Rare, CommonW},
    {Cert, 3, Rarity::Rare, CommonW},    {Land, 3, Rarity::Rare, CommonW},    {Money, 250, Rarity::Epic, RareW},
    {Bp, 5, Rarity::Epic, RareW},        {Cert, 5, Rarity::Epic, RareW},      {Land, 5, Rarity::Epic, RareW},
    {Diamonds, 3, Rarity::Epic, EpicW}};
// The one pool whose weights step down within a rarity.
const std::vector<PoolEntry> CommonCollectionPool{
    {Money, 25, Rarity::Common, Trash}, {Bp, 1, Rarity::Common, CommonW},   {Cert, 1, Rarity::Common, CommonW},
    {Land, 1, Rarity::Common, CommonW}, {Money, 50, Rarity::Rare, CommonW}, {Bp, 2, Rarity::Rare, RareW},
    {Cert, 2, Rarity::Rare, RareW},     {Land, 2, Rarity::Rare, RareW}};
// Holds no money entry, unlike the common collection pool.
const std::vector<PoolEntry> RareCollectionPool{{Bp, 1, Rarity::Common, Trash},   {Cert, 1, Rarity::Common, Trash},
                                                {Land, 1, Rarity::Common, Trash}, {Bp, 2, Rarity::Rare, CommonW},
                                                {Cert, 2, Rarity::Rare, CommonW}, {Land, 2, Rarity::Rare, CommonW},
                                                {Bp, 3, Rarity::Epic, RareW},     {Cert, 3, Rarity::Epic, RareW},
                                                {Land, 3, Rarity::Epic, RareW},   {Diamonds, 2, Rarity::Epic, EpicW}};
// The ad ticket is an ordinary currency entry, so it is booked under the Epic daily reason; the
// diamonds keep their own reason.
const std::vector<PoolEntry> DailyPool{{Bp, 3, Rarity::Common, Trash},
                                       {Cert, 3, Rarity::Common, Trash},
                                       {Land, 3, Rarity::Common, Trash},
                                       {Bp, 5, Rarity::Rare, CommonW},
                                       {Cert, 5, Rarity::Rare, CommonW},
                                       {Land, 5, Rarity::Rare, CommonW},
                                       {CurrencyType::AdTickets, 1, Rarity::Epic, RareW},
                                       {Diamonds, 10, Rarity::Epic, EpicW}};

struct PoolReasons
{
    // Used for every non-diamond entry unless DailyReasons is set, which replaces it entry by
    // entry.
    CurrencyDepositReason Currency;
    DiamondGrantReason Diamonds;
    // Handed on to CreateCurrencyReward; diamond rewards do not receive it.
    bool ApplyIncrease;
    bool DailyReasons = false; // the daily pool writes its rarity into the deposit reason
};

// Makes one reward object for each entry, in table order. The objects belong to this pool alone,
// so rewards drawn from two separately built pools are never shared.
std::vector<WeightedChanceReward> BuildPool(RewardFactory& rewards, const std::vector<PoolEntry>& entries,
                                            PoolReasons reasons)
{
    std::vector<WeightedChanceReward> pool;
    pool.reserve(entries.size());
    for (const PoolEntry& entry : entries) {
        RewardPtr reward;
        if (entry.Type == Diamonds) {
            reward = rewards.CreatePremiumCurrencyReward(static_cast<int32_t>(entry.Amount), reasons.Diamonds);
        } else {
            // Anything that is neither Common nor Rare falls to the Epic reason. In the daily
            // pool, 5 lands marked Rare are booked as DailyBoxRare.
            CurrencyDepositReason reason = reasons.Currency;
            if (reasons.DailyReasons)
                reason = entry.EntryRarity == Rarity::Common ? CurrencyDepositReason::DailyBoxCommon
                         : entry.EntryRarity == Rarity::Rare ? CurrencyDepositReason::DailyBoxRare
                                                             : CurrencyDepositReason::DailyBoxEpic;
            reward = rewards.CreateCurrencyReward(entry.Type, entry.Amount, reason, reasons.ApplyIncrease);
        }
        // Has to come before the move below, which leaves the pointer empty.
        reward->SetRarity(entry.EntryRarity);
        pool.emplace_back(entry.Weight, std::move(reward));
    }
    return pool;
}

} // namespace

// The queue comes as a function and is not called here, so the factory can be built before the
// queue exists. Catalog and localization may be null; the referenced services must outlive the
// factory.
DropStashFactory::DropStashFactory(RewardFactory& rewards, std::function<IDropStashQueue&()> queue,
                                   const IPremiumDropStashCatalog* catalog, const engine::Localization* localization,
                                   Core::RandomGenerator& random)
    : rewards_(rewards), queue_(std::move(queue)), catalog_(catalog), localization_(localization), random_(random)
{}

// Asks for the queue anew for each box made or restored, so the queue must exist by then. The
// values stand in the field order of DropStashServices.
DropStashServices DropStashFactory::Services()
{
    return {rewards_, queue_(), catalog_, localization_};
}

// The number of draws, not counting guaranteed bonuses. 0 means that the type has no rolled
// contents, and CreateDefaultStash refuses it.
int32_t DropStashFactory::RewardsRolled(DropStashType stashType)
{
    switch (stashType) {
    case DropStashType::StandardProductOrderStash:
        return 4;
    case DropStashType::GreaterProductOrderStash:
        return 5;
    case DropStashType::ResourceCollectionCommonStash:
        return 2;
    case DropStashType::ResourceCollectionRareStash:
        return 3;
    case DropStashType::DailyStash:
        return 3;
    case DropStashType::MinorTaskRewardBox:
        return 1;
    case DropStashType::NormalTaskRewardBox:
        return 2;
    case DropStashType::MajorTaskRewardBox:
        return 2;
    default:
        return 0;
    }
}

std::vector<WeightedChanceReward> DropStashFactory::GetStandardOrderStashRewardPool()
{
    return BuildPool(rewards_, StandardOrderPool,
                     {CurrencyDepositReason::StandardOrderBox, DiamondGrantReason::StandardOrderBox, true});
}

std::vector<WeightedChanceReward> DropStashFactory::GetGreaterOrderStashRewardPool()
{
    return BuildPool(rewards_, GreaterOrderPool,
                     {CurrencyDepositReason::GreaterOrderBox, DiamondGrantReason::GreaterOrderBox, true});
}

std::vector<WeightedChanceReward> DropStashFactory::GetCommonStashRewardPool()
{
    return BuildPool(rewards_, CommonCollectionPool,
                     {CurrencyDepositReason::ResourceCollectionCommonBox, DiamondGrantReason::RareBox, true});
}

std::vector<WeightedChanceReward> DropStashFactory::GetRareStashRewardPool()
{
    return BuildPool(rewards_, RareCollectionPool,
                     {CurrencyDepositReason::ResourceCollectionRareBox, DiamondGrantReason::RareBox, true});
}

std::vector<WeightedChanceReward> DropStashFactory::GetDailyStashRewardPool()
{
    // The last flag makes BuildPool choose the currency reason by rarity, so the DailyBoxCommon
    // given here is only a filler. The false before it turns off the increase that the other pools
    // ask for.
    return BuildPool(rewards_, DailyPool,
                     {CurrencyDepositReason::DailyBoxCommon, DiamondGrantReason::DailyBox, false, true});
}

// The three task types differ only in their currency reason. Other types throw, so the reason is
// always set when it is used.
std::vector<WeightedChanceReward> DropStashFactory::GetPlayerTaskBoxRewardPool(DropStashType stashType)
{
    CurrencyDepositReason reason;
    switch (stashType) {
    case DropStashType::MinorTaskRewardBox:
        reason = CurrencyDepositReason::MinorTaskRewardBox;
        break;
    case DropStashType::NormalTaskRewardBox:
        reason = CurrencyDepositReason::NormalTaskRewardBox;
        break;
    case DropStashType::MajorTaskRewardBox:
        reason = CurrencyDepositReason::MajorTaskRewardBox;
        break;
    default:
        throw Core::ArgumentOutOfRangeError("stashType");
    }
    // Task boxes share the greater-order pool and its diamond reason.
    return BuildPool(rewards_, GreaterOrderPool, {reason, DiamondGrantReason::GreaterOrderBox, true});
}

// Takes the count from the caller and does not consult RewardsRolled. The types that throw here
// are the ones for which RewardsRolled gives 0, and the two switches must stay in step.
std::vector<RewardPtr> DropStashFactory::GetRewardFromDefaultPool(DropStashType stashType, int32_t rewardCount)
{
    std::vector<WeightedChanceReward> pool;
    switch (stashType) {
    case DropStashType::StandardProductOrderStash:
        pool = GetStandardOrderStashRewardPool();
        break;
    case DropStashType::GreaterProductOrderStash:
        pool = GetGreaterOrderStashRewardPool();
        break;
    case DropStashType::ResourceCollectionCommonStash:
        pool = GetCommonStashRewardPool();
        break;
    case DropStashType::ResourceCollectionRareStash:
        pool = GetRareStashRewardPool();
        break;
    case DropStashType::DailyStash:
        pool = GetDailyStashRewardPool();
        break;
    case DropStashType::MinorTaskRewardBox:
    case DropStashType::NormalTaskRewardBox:
    case DropStashType::MajorTaskRewardBox:
        pool = GetPlayerTaskBoxRewardPool(stashType);
        break;
    default:
        throw Core::ArgumentOutOfRangeError("stashType");
    }
    std::vector<RewardPtr> picked;
    // A negative count would turn into a huge size in the cast, so it is raised to 0; the loop
    // then does not run and the list stays empty.
    picked.reserve(static_cast<std::size_t>(std::max(rewardCount, 0)));
    // Draws do not use up the pool, so an entry can come up again. If one entry is drawn twice
    // among the 4 of a standard order box, the same reward object stands twice in the list and is
    // applied twice.
    for (int32_t i = 0; i < rewardCount; ++i)
        picked.push_back(Core::Extensions::Random(
                             pool, [](const WeightedChanceReward& e) { return e.PickChanceWeight; }, random_)
                             .Reward);
    return picked;
}

std::shared_ptr<DropStash> DropStashFactory::CreateDefaultStash(DropStashType stashType,
                                                                const std::vector<RewardPtr>& guaranteedBonusRewards)
{
    // Made first, so a value outside the kinds table throws ArgumentOutOfRangeError here. A known
    // type without rolled contents, such as LevelUpStash, gets as far as the count check and
    // throws InvalidOperationError.
    auto data = std::make_shared<HardcodedDropStashData>(stashType, StashParams{}, localization_);
    const int32_t count = RewardsRolled(stashType);
    if (count == 0)
        throw Core::InvalidOperationError("Provided stash type: " + std::string(DropStashKinds::TypeName(stashType)) +
                                          " is not considered a generic stash. It's content creation is defined "
                                          "outside DropStashFactory");
    std::vector<RewardPtr> rewards = GetRewardFromDefaultPool(stashType, count);
    // Bonuses go after the rolled items and are therefore paid last. A greater order box with 2
    // bonuses holds 5 + 2 = 7 items.
    rewards.insert(rewards.end(), guaranteedBonusRewards.begin(), guaranteedBonusRewards.end());
    return CreateCustomStash(std::move(data), std::move(rewards), StashParams{});
}

std::shared_ptr<DropStashPackage>
DropStashFactory::CreateDefaultPackage(DropStashType stashType, const std::vector<RewardPtr>& guaranteedBonusRewards,
                                       int32_t amount)
{
    std::vector<std::shared_ptr<DropStash>> stashes;
    // Each box is rolled on its own, but the bonus objects are shared: 3 boxes with one bonus
    // apply that same object three times once all are opened. An amount of 0 or less leaves the
    // list empty, and the package constructor throws.
    for (int32_t i = 0; i < amount; ++i)
        stashes.push_back(CreateDefaultStash(stashType, guaranteedBonusRewards));
    return CreateCustomPackage(std::move(stashes));
}

// New boxes, rolled or custom, are made here. Null data throws in the constructor; an empty item
// list is accepted, but the items themselves must not be null, because opening the box calls them.
std::shared_ptr<DropStash> DropStashFactory::CreateCustomStash(std::shared_ptr<const DropStashData> dropStashData,
                                                               std::vector<RewardPtr> stashItems,
                                                               StashParams optionalDescriptionParameters)
{
    return std::make_shared<DropStash>(Services(), std::move(dropStashData), std::move(stashItems),
                                       std::move(optionalDescriptionParameters));
}

std::shared_ptr<DropStash> DropStashFactory::CreateCustomStash(std::shared_ptr<const DropStashData> dropStashData,
                                                               RewardPtr item,
                                                               StashParams optionalDescriptionParameters)
{
    return CreateCustomStash(std::move(dropStashData), std::vector<RewardPtr>{std::move(item)},
                             std::move(optionalDescriptionParameters));
}

// The box must not be null: the package checks only that its list is not empty, then reads icon
// and title from the first box.
std::shared_ptr<DropStashPackage> DropStashFactory::CreateCustomPackage(std::shared_ptr<DropStash> dropStash)
{
    return CreateCustomPackage(std::vector<std::shared_ptr<DropStash>>{std::move(dropStash)});
}

std::shared_ptr<DropStashPackage>
DropStashFactory::CreateCustomPackage(std::vector<std::shared_ptr<DropStash>> dropStashes)
{
    return std::make_shared<DropStashPackage>(std::move(dropStashes));
}

// Nothing is rolled again; the contents come from the record. Errors from the restoring
// constructor, such as a premium id missing from the catalog, reach the caller.
std::shared_ptr<DropStash> DropStashFactory::CreateStashFromSave(const Persistence::DropStashSaveModel& save)
{
    return std::make_shared<DropStash>(Services(), save);
}

std::shared_ptr<DropStashPackage>
DropStashFactory::CreatePackageFromSave(const Persistence::DropStashPackageSaveModel& save)
{
    std::vector<std::shared_ptr<DropStash>> stashes;
    // Null entries are skipped, but a box that fails to restore ends the whole package with its
    // exception. If no box is left, the package constructor throws.
    if (save.DropStashes)
        for (const auto& stash : *save.DropStashes)
            if (stash) stashes.push_back(CreateStashFromSave(*stash));
    return std::make_shared<DropStashPackage>(save, std::move(stashes));
}

// Rolls at the moment of the call, so the contents are already fixed when the reward is handed on,
// not when the box is opened.
RewardPtr DropStashFactory::CreateDefaultStashReward(DropStashType stashType)
{
    return CreateDefaultStash(stashType, {});
}

// The count must be at least 1, as an empty package throws.
RewardPtr DropStashFactory::CreateDefaultPackageReward(DropStashType stashType, int32_t howMany)
{
    return CreateDefaultPackage(stashType, {}, howMany);
}

RewardPtr DropStashFactory::CreateStashRewardFromSave(const Persistence::DropStashSaveModel& save)
{
    return CreateStashFromSave(save);
}

RewardPtr DropStashFactory::CreatePackageRewardFromSave(const Persistence::DropStashPackageSaveModel& save)
{
    return CreatePackageFromSave(save);
}

} // namespace QMX::Economy
