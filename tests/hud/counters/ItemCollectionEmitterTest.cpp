/*
 * Checks how a collected amount is split into flying icons, and how a receiver's incoming amount
 * rises at emission and falls as the icons land or are cancelled. The fixture declares the HUD
 * signals, then builds an emitter with its own icon layer and currency definitions on a test
 * canvas. Tests register receivers by id, start emissions by a direct call or a bus signal, and
 * step time to watch the icons arrive. Item drops take another path: they queue up and show
 * without any receiver.
 */
#include "hud/counters/ItemCollectionEmitter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>

#include "core/shared/CollectionSignals.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudSignals.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::Hud;
using QMX::UI::test::UiTest;

namespace {

struct EmitterTest : UiTest
{
    engine::SignalBus bus;
    engine::UiBuilder root{*canvasObject};
    ItemCollectionEmitter* emitter = nullptr;
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    // Members are built in the order they are declared, so assets must stay above this line.
    QMX::Economy::CurrencyDefinitions currencies{assets};

    EmitterTest()
    {
        HUDInstaller::DeclareSignals(bus);
        engine::UiBuilder layer = root.Child("Icons");
        // Icons become children of this stretched layer, which lets a test count them there and
        // see which are hidden.
        layer.Stretch();
        emitter = &root.Add<ItemCollectionEmitter>(bus, tweens, layer.Object(), nullptr);
        emitter->SetCurrencyDefinitions(&currencies);
        Step();
    }
    // Makes a receiver at a fixed place and registers it at once. Ids need not be unique: two
    // receivers may share one, and the emitter then picks between them.
    ItemCollectionReceiver& Receiver(const char* object, const char* id, engine::Vec2 at)
    {
        engine::UiBuilder b = root.Child(object);
        b.Anchors({0, 0}, {0, 0}).Position(at).Size({200, 100});
        auto& r = b.Add<ItemCollectionReceiver>(id);
        emitter->RegisterItemCollectionReceiver(r);
        return r;
    }
};

TEST(ItemCollectionEmitterCaps, FollowTheQuality)
{
    struct Case
    {
        int level, levels, cap;
    };
    // With five levels the cap runs evenly from 5 to 30, a step of 25 / 4 = 6.25 cut to a whole
    // number: 5, 11.25, 17.5, 23.75 and 30 give 5, 11, 17, 23 and 30. A single level leaves no
    // range to divide, and the cap is then 23.
    for (const Case& c :
         {Case{0, 5, 5}, Case{1, 5, 11}, Case{2, 5, 17}, Case{3, 5, 23}, Case{4, 5, 30}, Case{0, 1, 23}})
        EXPECT_EQ(ItemCollectionEmitter::CapForQuality(c.level, c.levels), c.cap) << c.level << "/" << c.levels;
}

TEST_F(EmitterTest, SplitsTheAmountOverTheCappedIcons)
{
    struct Case
    {
        float amount;
        std::vector<float> icons;
    };
    // Each icon carries the amount divided by the cap, rounded up: 100 / 17 gives 6, so sixteen
    // icons take 96 and the last takes the 4 left over.
    std::vector<float> sixteenSixesAndAFour(16, 6);
    sixteenSixesAndAFour.push_back(4);
    // 35 / 17 rounds up to 3, so eleven icons take 33, the twelfth takes 2 and the last five fly
    // with nothing. The count stays at the cap even when the amount runs out early.
    std::vector<float> elevenThreesATwoAndFiveZeros(11, 3);
    elevenThreesATwoAndFiveZeros.push_back(2);
    elevenThreesATwoAndFiveZeros.insert(elevenThreesATwoAndFiveZeros.end(), 5, 0);
    const std::vector<Case> cases = {
        {100, sixteenSixesAndAFour}, {35, elevenThreesATwoAndFiveZeros}, {2.5f, {1, 1, 0.5f}}, {0, {}}, {-3, {}}};
    auto& money = Receiver("Money", "MoneyCounter", {1000, 1300});
    emitter->SetQuality(2, 5); // cap 17
    for (const Case& c : cases) {
        // Without this the icons of the case before would still count in both checks below.
        bus.Fire(HUDStateChangedSignal{HUDViewState::MapView}); // a mode change stops every icon in flight
        emitter->EmitIcons("MoneyCounter", c.amount, "💰", {100, 100});
        EXPECT_EQ(emitter->AmountsInFlight(), c.icons) << c.amount;
        // The whole amount is registered when the icons start, not as they land. Zero and negative
        // amounts start none, so nothing is registered for them.
        EXPECT_FLOAT_EQ(money.IncomingAmount(), c.amount > 0 ? c.amount : 0) << c.amount;
    }
}

TEST_F(EmitterTest, TheReceiverCountsUpAsIconsLandAndPunches)
{
    auto& money = Receiver("Money", "MoneyCounter", {1000, 1300});
    bus.Fire(QMX::Core::EmitCurrencyIconsSignal{
        QMX::Core::CurrencyType::Money, 40,
        std::make_shared<QMX::Core::ExplodeFromPointAnimation>(engine::Vec3{300, 300, 0}, false)});
    EXPECT_FLOAT_EQ(money.IncomingAmount(), 40);
    // Chosen to fall inside the flight: some icons have landed and punched the counter, others
    // have not, so the amount lies strictly between 0 and 40.
    Seconds(0.9);
    EXPECT_GT(money.IncomingAmount(), 0) << "the later icons are still on their way";
    EXPECT_LT(money.IncomingAmount(), 40);
    EXPECT_TRUE(tweens.IsTweening("VisuallyPunchableItem.Punch"));
    Seconds(1.0);
    EXPECT_FLOAT_EQ(money.IncomingAmount(), 0);
    EXPECT_TRUE(emitter->AmountsInFlight().empty());
}

TEST_F(EmitterTest, LandedIconsWaitHiddenAndFlyAgain)
{
    Receiver("Money", "MoneyCounter", {1000, 1300});
    engine::SceneObject& layer = *root.Object().FindChild("Icons");
    emitter->EmitIcons("MoneyCounter", 3, "💰", {100, 100});
    ASSERT_EQ(layer.ChildCount(), 3u);
    Seconds(2);
    ASSERT_TRUE(emitter->AmountsInFlight().empty());
    for (engine::SceneObject& icon : layer.Children())
        EXPECT_FALSE(icon.ActiveSelf()) << "a landed icon waits hidden";
    // Two of the three hidden icons are taken back into use with the new picture, so the child
    // count stays at 3 and one icon remains hidden.
    emitter->EmitIcons("MoneyCounter", 2, "💎", {100, 100});
    EXPECT_EQ(layer.ChildCount(), 3u) << "the waiting icons fly again, none is made";
    int active = 0;
    for (engine::SceneObject& icon : layer.Children())
        active += icon.ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 2);
}

TEST_F(EmitterTest, AnIconUnregistersFromTheReceiverItLeftForEvenWhenItWasHidden)
{
    // Both receivers answer to the same id and both are active, so the emission goes to the one
    // registered first.
    auto& first = Receiver("MapCounter", "MoneyCounter", {1000, 1300});
    auto& second = Receiver("StoreCounter", "MoneyCounter", {1000, 200});
    emitter->EmitIcons("MoneyCounter", 10, "💰", {100, 100});
    EXPECT_FLOAT_EQ(first.IncomingAmount(), 10);
    // The icons have already registered with this receiver, so landing must release its amount
    // even though it is no longer a valid target.
    first.Object().SetActive(false); // its mode was left mid-flight
    Seconds(1.5);
    EXPECT_FLOAT_EQ(first.IncomingAmount(), 0) << "no stale amount when it shows again";
    EXPECT_FLOAT_EQ(second.IncomingAmount(), 0);
    EXPECT_TRUE(tweens.IsTweening("VisuallyPunchableItem.Punch")) << "the punch goes to the active one";

    // With the first receiver hidden, the same id now leads to the second.
    emitter->EmitIcons("MoneyCounter", 10, "💰", {100, 100});
    EXPECT_FLOAT_EQ(second.IncomingAmount(), 10);
    second.Object().SetActive(false);
    bus.Fire(HUDStateChangedSignal{HUDViewState::MapView});
    EXPECT_FLOAT_EQ(second.IncomingAmount(), 0) << "cancelled icons unregister too";
}

TEST_F(EmitterTest, NoActiveReceiverSkipsTheEmission)
{
    auto& hidden = Receiver("Hidden", "LandsCounter", {0, 0});
    hidden.Object().SetActive(false);
    // A receiver that exists but is hidden and an id that nobody has end alike: the call returns 0
    // icons and registers no amount.
    EXPECT_EQ(emitter->EmitIcons("LandsCounter", 5, "🌄", {0, 0}), 0);
    EXPECT_EQ(emitter->EmitIcons("NoSuchReceiver", 5, "🌄", {0, 0}), 0);
    EXPECT_FLOAT_EQ(hidden.IncomingAmount(), 0);
}

TEST_F(EmitterTest, AReceiverMovedToAnotherIdTakesThatIdsIcons)
{
    auto& stars = Receiver("RegionStars", "RegionExperienceReceiver", {300, 1300});
    // The receiver is not registered again after the change, so the emitter has to look at its
    // current id and not at the one it had at registration.
    stars.ChangeReceiverId("0042");
    EXPECT_EQ(emitter->EmitIcons("RegionExperienceReceiver", 5, "⭐", {0, 0}), 0) << "the old id has none";
    EXPECT_GT(emitter->EmitIcons("0042", 5, "⭐", {0, 0}), 0);
    EXPECT_FLOAT_EQ(stars.IncomingAmount(), 5);

    // The icons fly to the element it points at, here a star on the right.
    engine::UiBuilder star = root.Child("Star");
    star.Anchors({0, 0}, {0, 0}).Position({2000, 200}).Size({80, 80});
    stars.ChangeReceiverIcon(&star.Object());
    // An update of zero length lets the new star's layout settle before its position is read,
    // without moving the icons in flight.
    ui.Update(0);
    EXPECT_NEAR(stars.ReceiverPosition().x, 2000, 1);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(stars.IncomingAmount(), 0);
}

TEST_F(EmitterTest, DropsPopUpOneAfterAnotherAndGo)
{
    // All three are fired in the same frame: the first shows at once and the other two wait in the
    // queue.
    for (int i = 0; i < 3; ++i)
        bus.Fire(QMX::Economy::EmitSimpleItemDropSignal{"🎁", {}, std::nullopt, {600, 600, 0}, false, 1.0f});
    EXPECT_EQ(emitter->DropsShown(), 1) << "one at once";
    EXPECT_EQ(emitter->QueuedDrops(), 2U);
    Seconds(0.3);
    EXPECT_EQ(emitter->DropsShown(), 2);
    Seconds(0.3);
    EXPECT_EQ(emitter->DropsShown(), 3);
    EXPECT_EQ(emitter->QueuedDrops(), 0U);
    // The last drop was up by 0.6 s and stays for 1 s, so all are gone by 1.6 s; this check comes
    // at 1.8 s.
    Seconds(1.2);
    EXPECT_EQ(emitter->DropsShown(), 0) << "each goes after its second";
    // Tickets are a drop, not a counter.
    bus.Fire(QMX::Core::EmitCurrencyIconsSignal{
        QMX::Core::CurrencyType::AdTickets, 2,
        std::make_shared<QMX::Core::ExplodeFromPointAnimation>(engine::Vec3{300, 300, 0}, false)});
    // This currency has no receiver id, as the last test shows, so the currency signal ends in a
    // drop and leaves no icon in flight.
    EXPECT_EQ(emitter->DropsShown(), 1);
    EXPECT_TRUE(emitter->AmountsInFlight().empty());
    bool ticket = false;
    for (engine::Text* text : root.Object().GetComponentsInChildren<engine::Text>())
        ticket |= text->GetText() == currencies.Get(QMX::Core::CurrencyType::AdTickets).CurrencyIcon;
    EXPECT_TRUE(ticket) << "the ticket's picture is its definition's, as the wallet shows it";

    // A box names its picture by its path: the drop shows the picture, never the path as words.
    emitter->SetAssets(&assets);
    // Lets the ticket's drop run out first, so that the one drop counted below is the box.
    Seconds(1.5);
    const std::string box = "Graphics/Icons/DropStashes/Closed/TutorialStash";
    bus.Fire(QMX::Economy::EmitSimpleItemDropSignal{box, {}, std::nullopt, {600, 600, 0}, false, 1.0f});
    ASSERT_EQ(emitter->DropsShown(), 1);
    for (engine::Text* text : root.Object().GetComponentsInChildren<engine::Text>())
        EXPECT_NE(text->GetText(), box);
    bool pictured = false;
    // The object's name is checked as well, so that a sprite elsewhere under the root can't
    // satisfy the test.
    for (engine::Image* image : root.Object().GetComponentsInChildren<engine::Image>())
        pictured |= image->Object().Name() == "SimpleItemDrop" && image->GetSprite().has_value();
    EXPECT_TRUE(pictured) << "the box's picture is drawn";
}

TEST(DefinedReceiverIds, NameTheCurrencyCounters)
{
    EXPECT_STREQ(DefinedReceiverIds::GetCurrencyReceiverId(QMX::Core::CurrencyType::Money), "MoneyCounter");
    EXPECT_STREQ(DefinedReceiverIds::GetCurrencyReceiverId(QMX::Core::CurrencyType::Premium), "PremiumCounter");
    // A currency without a counter throws instead of giving an empty id, so a caller must sort
    // such currencies out first.
    EXPECT_THROW(DefinedReceiverIds::GetCurrencyReceiverId(QMX::Core::CurrencyType::AdTickets), std::out_of_range);
}

} // namespace
