/*
 * Exercises the queue of unopened boxes: granting, opening, analytics, and saving and loading by
 * signals on a bus. Each test drives a StashKit through kit.System() and then reads what the kit
 * recorded, such as currency balances, counters, analytics events and signal names. A box normally
 * has to be granted before it can be opened through the system, so the tests create, grant, open
 * and then check the payout. The save tests fire a SaveSignal at one kit and a LoadSignal at a
 * second one, so nothing can carry over in memory. Signals gathered while granting are cleared
 * wherever the exact list from opening is compared.
 */
#include "economy/dropstashes/DropStashSystem.hpp"

#include <gtest/gtest.h>

#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::DropStashType;
using QMX::Core::Rarity;
namespace P = QMX::Persistence;

/// A reward whose payout fails, as a broken definition or a refused service would.
struct FailingReward final : RewardBase
{
    FailingReward() : RewardBase(1.0f) {}
    std::string RewardIcon() const override { return "💥"; }
    std::string DisplayShortName() const override { return "Broken"; }
    std::string Description() const override { return {}; }
    void ApplyReward() override { throw QMX::Core::InvalidOperationError("cannot pay"); }
    // The empty union is enough because no test here saves a box that holds this reward.
    P::Union<P::RewardSaveBase> GetSaveSnapshot() const override { return {}; }
};

// GoogleTest builds a new fixture object for each TEST_F, so the kit's queue, balances and
// recorded signals start fresh and tests do not depend on their order.
class StashQueue : public ::testing::Test
{
protected:
    std::shared_ptr<DropStash> Box(DropStashType type = DropStashType::StandardProductOrderStash)
    {
        return kit.Stashes().CreateDefaultStash(type, {});
    }
    // Builds a box with one known Money reward. The contents of a default box are rolled, so tests
    // that compare an exact balance need this one instead.
    std::shared_ptr<DropStash> MoneyBox(float amount)
    {
        return kit.Stashes().CreateCustomStash(
            std::make_shared<HardcodedDropStashData>(DropStashType::GreaterProductOrderStash, StashParams{}),
            kit.Factory().CreateCurrencyReward(CurrencyType::Money, amount, CurrencyDepositReason::Debug, false),
            StashParams{});
    }
    StashKit kit;
};

TEST_F(StashQueue, GrantingQueuesOnceAndTheFrontFlagPutsABoxFirst)
{
    auto a = Box(), b = Box(), c = Box();
    engine::ScopedMemorySink log;
    // The same box is granted twice in a row. The second call must only log a warning, leaving
    // queue, counter and signals as they were.
    kit.System().GrantDropStash(a, false);
    kit.System().GrantDropStash(a, false);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Tried to grant the same DropStash twice. Skipping."));
    kit.System().GrantDropStash(b, false);
    kit.System().GrantDropStash(c, true);
    // The comparison is by pointer, so it checks the very same box objects. With a and b added at
    // the back and c at the front, the order is c, a, b.
    EXPECT_EQ(kit.System().UnopenedDropStashes(), (std::vector<std::shared_ptr<DropStash>>{c, a, b}));
    // Four grant calls were made, but the repeated one does not count.
    EXPECT_EQ(kit.Stats.Received(), 3);
    EXPECT_EQ(kit.Signals, (std::vector<std::string>{"granted back", "granted back", "granted front"}));
}

TEST_F(StashQueue, OpeningPaysDequeuesCountsAndAnnouncesBeforeTheTutorial)
{
    auto box = MoneyBox(120);
    // A box is itself a reward: applying it puts it in the system's queue, while its contents are
    // paid only on opening.
    box->ApplyReward();
    kit.Signals.clear();
    // 99 is a size the queue cannot have here, so the check below also fails if the handler never
    // runs.
    std::size_t queuedWhenOpened = 99;
    auto sub = kit.Bus.Subscribe<DropStashOpenedSignal>(
        [&](const DropStashOpenedSignal&) { queuedWhenOpened = kit.System().UnopenedDropStashes().size(); });
    // The subscription has to exist before this call, because the handler looks at the queue at
    // the moment the signal is fired.
    kit.System().OpenDropStash(*box);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_EQ(kit.Currencies.GetAbsoluteValue(CurrencyType::Money, -1), 120);
    EXPECT_EQ(kit.Stats.Opened(), 1);
    // Zero means the box had already left the queue when its opening was announced, so a listener
    // that reads the queue sees it without this box.
    EXPECT_EQ(queuedWhenOpened, 0u);
    EXPECT_EQ(kit.Signals, (std::vector<std::string>{"opened", "tutorial"}));
}

TEST_F(StashQueue, BoxesNotQueuedOrAlreadyOpenedAreLeftAlone)
{
    auto stray = MoneyBox(5);
    engine::ScopedMemorySink log;
    // The box was never granted, so the system refuses it with a warning and leaves it closed,
    // which is why the direct call below can still open it.
    kit.System().OpenDropStash(*stray);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Tried to open a drop stash that was not granted in the drop stash system. Skipping."));
    // Opening the box directly goes round the queue. The first call pays, the second finds the box
    // opened and only warns.
    stray->OpenStash();
    stray->OpenStash();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Tried to open a DropStash that was already opened."));
    // Three attempts were made and one deposit is recorded, so neither the refused call nor the
    // repeated one paid.
    EXPECT_EQ(kit.Currencies.Deposits.size(), 1u);
    // The opened counter belongs to opening through the system; a box opened directly does not
    // raise it.
    EXPECT_EQ(kit.Stats.Opened(), 0);
}

// One reward that throws must not cost the player the others. The error is logged, the box still
// counts as opened, and the rewards on both sides of the broken one are paid: 10 + 20 = 30.
TEST_F(StashQueue, AFailingRewardIsSkippedAndTheBoxIsOpenedOnce)
{
    auto first = kit.Factory().CreateCurrencyReward(CurrencyType::Money, 10, CurrencyDepositReason::Debug, false);
    auto last = kit.Factory().CreateCurrencyReward(CurrencyType::Money, 20, CurrencyDepositReason::Debug, false);
    // The failing reward sits in the middle, so the test tells skipping it apart from stopping at
    // it: stopping would leave a balance of 10.
    auto box = kit.Stashes().CreateCustomStash(
        std::make_shared<HardcodedDropStashData>(DropStashType::TutorialStash, StashParams{}),
        std::vector<RewardPtr>{first, std::make_shared<FailingReward>(), last}, StashParams{});
    kit.System().GrantDropStash(box, false);
    kit.Signals.clear();
    engine::ScopedMemorySink log;
    kit.System().OpenDropStash(*box);
    // The log must carry the exception's own message, which ties the entry to the reward that
    // failed.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "cannot pay"));
    EXPECT_TRUE(box->IsOpened());
    EXPECT_TRUE(kit.System().UnopenedDropStashes().empty());
    EXPECT_EQ(kit.Currencies.GetAbsoluteValue(CurrencyType::Money, -1), 30);
    EXPECT_EQ(kit.Signals, (std::vector<std::string>{"opened", "tutorial"}));
    kit.System().OpenDropStash(*box); // gone from the queue: paid once only
    EXPECT_EQ(kit.Currencies.GetAbsoluteValue(CurrencyType::Money, -1), 30);
}

TEST_F(StashQueue, AnalyticsNameTheActionRarityAndType)
{
    auto box = Box(DropStashType::GreaterProductOrderStash);
    // Set before granting, since the grant event checked below reports the rarity.
    box->SetRarity(Rarity::Rare);
    kit.System().GrantDropStash(box, false);
    kit.System().OpenDropStash(*box);
    // An ASSERT, because the lines below index both events and would read past the end if one were
    // absent.
    ASSERT_EQ(kit.Events.Events.size(), 2u);
    const auto& grant = kit.Events.Events[0];
    EXPECT_EQ(grant.Name, "drop_stash");
    EXPECT_EQ(grant.Level, GameEventLevel::Trace);
    // Vectors compare element by element, so the order of the properties is part of the check, and
    // the lookup of Properties[0] below relies on action coming first.
    EXPECT_EQ(grant.Properties, (std::vector<AnalyticsProperty>{{"action", std::string("grant")},
                                                                {"rarity", std::string("Rare")},
                                                                {"type", std::string("greater_product_order_stash")}}));
    EXPECT_EQ(kit.Events.Events[1].Level, GameEventLevel::Telemetry);
    EXPECT_EQ(std::get<std::string>(kit.Events.Events[1].Properties[0].Value), "open");

    // A premium box has no hardcoded type to report, so its name comes out as golden_crate, in the
    // same snake case as the hardcoded types. No grant is needed, as the name is worked out from
    // the box alone.
    auto premium = kit.Stashes().CreateCustomStash(std::make_shared<PremiumDropStashData>(kit.Catalog.Boxes[0]),
                                                   std::vector<RewardPtr>{}, StashParams{});
    EXPECT_EQ(DropStashSystem::AnalyticsType(*premium), "golden_crate");
}

TEST_F(StashQueue, SaveAndLoadKeepTheQueueWithoutAnnouncingGrants)
{
    // Title parameters, and the rarity set below, are given values that a restored box would lose
    // if the save left them out.
    auto levelBox = kit.Stashes().CreateCustomStash(
        std::make_shared<HardcodedDropStashData>(DropStashType::LevelUpStash, StashParams{std::string("★★")}),
        kit.Factory().CreatePremiumCurrencyReward(5, QMX::Core::DiamondGrantReason::RegionLevelUpBox),
        StashParams{std::string("★★")});
    levelBox->SetRarity(Rarity::Epic);
    auto orderBox = Box();
    kit.System().GrantDropStash(levelBox, false);
    kit.System().GrantDropStash(orderBox, false);
    P::SaveModel save;
    // The signal carries a pointer to the model, which the system fills in before Fire returns;
    // the next lines read it at once.
    kit.Bus.Fire(P::SaveSignal{&save});
    ASSERT_TRUE(save.DropStashSystemSaveModel);
    EXPECT_EQ((*save.DropStashSystemSaveModel->DropStashes)[0]->RegionIdObsolete, 0);
    auto disk = econtest::RoundTrip(save);

    // A second kit loads the data, so whatever its queue holds must have come out of the save.
    StashKit other;
    other.Bus.Fire(P::LoadSignal{disk.get()});
    // Loading announces itself once. Boxes put back in the queue fire no granted signal and do not
    // raise the received counter, or every load would count them again.
    EXPECT_EQ(other.Signals, std::vector<std::string>{"loaded"});
    EXPECT_EQ(other.Stats.Received(), 0);
    const auto& queue = other.System().UnopenedDropStashes();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->Id(), levelBox->Id());
    EXPECT_EQ(queue[0]->Rarity(), Rarity::Epic);
    // The restored box has the texts of the kit it was loaded into (none loaded: the table and the key).
    EXPECT_EQ(queue[0]->DisplayShortName(), "QMXLang/StashTitleLevelUp");
    // The save has to bring back the concrete data type as well; a null result here means the box
    // returned as some other kind.
    auto* data = dynamic_cast<const HardcodedDropStashData*>(queue[0]->Data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DropStashType(), DropStashType::LevelUpStash);
    EXPECT_EQ(data->TitleParams(), StashParams{std::string("★★")});
    // The contents were rolled, so they are compared with the original box. The restored rewards
    // are new objects, hence the comparison by id and amount instead of by pointer.
    ASSERT_EQ(queue[1]->Items().size(), orderBox->Items().size());
    for (std::size_t i = 0; i < orderBox->Items().size(); ++i) {
        EXPECT_EQ(queue[1]->Items()[i]->Id(), orderBox->Items()[i]->Id());
        EXPECT_EQ(queue[1]->Items()[i]->Amount(), orderBox->Items()[i]->Amount());
    }
}

TEST_F(StashQueue, APremiumBoxTheCatalogLacksIsKeptAsideAndTheRestLoads)
{
    auto premium = kit.Stashes().CreateCustomStash(std::make_shared<PremiumDropStashData>(kit.Catalog.Boxes[0]),
                                                   std::vector<RewardPtr>{}, StashParams{});
    // The premium box is granted first and so stands at the front of the saved queue; its position
    // after the second save is checked at the end.
    kit.System().GrantDropStash(premium, false);
    kit.System().GrantDropStash(Box(), false);
    P::SaveModel save;
    kit.Bus.Fire(P::SaveSignal{&save});

    // This kit is built without the premium catalog, so the first saved box cannot be resolved
    // while the second one can.
    StashKit noCatalog(false);
    engine::ScopedMemorySink log;
    noCatalog.Bus.Fire(P::LoadSignal{&save});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Premium stash with id GoldenCrate not found in catalog."));
    EXPECT_EQ(noCatalog.System().UnopenedDropStashes().size(), 1u);
    EXPECT_EQ(noCatalog.Signals, std::vector<std::string>{"loaded"});

    // Saving again must write the unresolved box back, or loading once without its catalog entry
    // would lose it for good.
    P::SaveModel again;
    noCatalog.Bus.Fire(P::SaveSignal{&again});
    ASSERT_EQ(again.DropStashSystemSaveModel->DropStashes->size(), 2u);
    // The box set aside is written after the queued ones, so it moves from index 0 to index 1.
    EXPECT_EQ((*again.DropStashSystemSaveModel->DropStashes)[1]->Id, premium->Id());
}

TEST_F(StashQueue, EveryRewardKindSurvivesTheSave)
{
    auto& f = kit.Factory();
    // Later checks pick entries 2, 3 and 6 by index, so a new kind belongs at the end of this
    // list.
    std::vector<RewardPtr> all{
        f.CreateCurrencyReward(CurrencyType::BusinessPoints, 3, CurrencyDepositReason::GameEvent, false),
        f.CreatePremiumCurrencyReward(4, QMX::Core::DiamondGrantReason::FortuneTeller),
        f.CreateExperienceReward(25, std::string("0007")),
        f.CreatePremiumItemReward(QMX::Core::PremiumIds::Item::PlanesSpeed, 2, 1800),
        f.CreateVehicleReward("Jet"),
        f.CreateDropStashReward(DropStashType::DailyStash),
        f.CreateDropStashPackageReward(DropStashType::StandardProductOrderStash, 2),
    };
    // Even entries get Bonus and odd ones Rare, so neighbours differ and a restored reward with a
    // fixed rarity would fail.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->SetRarity(i % 2 ? Rarity::Rare : Rarity::Bonus);
    for (const auto& reward : all) {
        P::DropStashSaveModel holder; // written and read as a box's contents are
        holder.Items.emplace();
        holder.Items->push_back(reward->GetSaveSnapshot());
        auto bytes = P::SaveSerializer::Serialize(holder);
        auto back = P::SaveSerializer::Deserialize<P::DropStashSaveModel>(bytes);
        RewardPtr restored = f.CreateFromSave((*back.Items)[0]);
        // typeid on the dereferenced pointers compares the concrete classes, not the shared base.
        EXPECT_EQ(typeid(*restored), typeid(*reward));
        EXPECT_EQ(restored->Id(), reward->Id());
        EXPECT_EQ(restored->Amount(), reward->Amount());
        EXPECT_EQ(restored->Rarity(), reward->Rarity());
        EXPECT_EQ(restored->DisplayShortName(), reward->DisplayShortName());
    }
    // From here on the fields that only one kind has are checked, going straight from snapshot to
    // factory without the bytes in between.
    auto exp = std::dynamic_pointer_cast<ExperienceReward>(f.CreateFromSave(all[2]->GetSaveSnapshot()));
    // The leading zeros show that the receiver id stays text and is not turned into a number.
    EXPECT_EQ(exp->ReceiverId(), std::optional<std::string>("0007"));
    auto item = std::dynamic_pointer_cast<PremiumItemReward>(f.CreateFromSave(all[3]->GetSaveSnapshot()));
    EXPECT_EQ(item->Item(), QMX::Core::PremiumIds::Item::PlanesSpeed);
    EXPECT_EQ(item->Duration(), 1800);
    auto package = std::dynamic_pointer_cast<DropStashPackage>(f.CreateFromSave(all[6]->GetSaveSnapshot()));
    ASSERT_EQ(package->DropStashes().size(), 2u);
    // The boxes inside a package keep their own ids; they are not created anew on loading.
    EXPECT_EQ(package->DropStashes()[1]->Id(),
              std::dynamic_pointer_cast<DropStashPackage>(all[6])->DropStashes()[1]->Id());
}

} // namespace
