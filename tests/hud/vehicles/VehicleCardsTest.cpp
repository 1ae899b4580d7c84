// The vehicle picker's cards on the transport test region: counts of ready and owned vehicles, the locked face,
// the size-class cap, and buying one more at the price of the next owned one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "../../transport/TransportTestKit.hpp"
#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Transport::Testing {
namespace {

using Core::CurrencyType;
using Hud::VehicleSelectorCardUI;
using MapObjects::VehicleSubtype;

// Stands in for the dialogs by writing each top-up, package and diamond request to Log as one line
// of text, so a test can compare what was asked for, and in what order. The message and plain
// confirm dialogs do nothing.
struct Dialogs final : UI::IDialogSystem
{
    std::vector<std::string> Log;
    // The action behind the last diamond dialog. It is kept rather than run, so the test itself
    // decides when the player confirms, and can change the card in between.
    UI::DialogAction Purchase;
    void ShowMessageDialog(const std::string&, const std::string&, UI::DialogAction, UI::DialogValidation) override {}
    void ShowConfirmDialog(const std::string&, const std::string&, UI::DialogAction, UI::DialogAction,
                           UI::DialogValidation, UI::DialogValidation) override
    {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&, Core::IPremiumBoostable&) override {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string& text, int32_t price,
                                          Core::DiamondSpendReason, UI::DialogAction action) override
    {
        Log.push_back("diamonds " + std::to_string(price) + " " + text);
        Purchase = std::move(action);
    }
    // Writes price, the currency's integer value and the hide flag as a word. A money price of 500
    // becomes "topup 500 0 store", and a diamond price of 50 becomes "topup 50 500 store", where
    // the 500 is the currency and not an amount.
    void ShowTopUpDialog(int32_t price, CurrencyType currency, bool hide) override
    {
        Log.push_back("topup " + std::to_string(price) + " " + std::to_string(static_cast<int>(currency)) +
                      (hide ? " hidden" : " store"));
    }
    void ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct& product) override
    {
        Log.push_back("packages " + product.ProductId());
    }
};

struct Levels final : Economy::IStrategicRegionLevelProgressionSystem
{
    // The level given for every unlock asked about. The cards treat the default of -1 as no level
    // unlocking the kind and show the tutorial hint instead.
    int32_t Required = -1;
    // Throws so that a card reaching for effect scaling fails its test instead of working with an
    // invented value.
    Economy::IEffectScalingApplicator& EffectScalingModelApplicator() override { throw std::logic_error("unused"); }
    int32_t EffectModelApplicationThreshold() const override { return 0; }
    std::vector<Economy::Unlock> GetUnlocksForLevel(int32_t) const override { return {}; }
    void OnStrategicRegionLevelUp(int32_t, int32_t) override {}
    int32_t GetRequiredLevelForUnlock(Core::ProgressUnlockType) const override { return Required; }
    std::vector<Economy::UnlockableBuilding>
    GetBuildingDefinitionsForUnlockType(Core::ProgressUnlockType,
                                        const Economy::IProductionChainDefinition*) const override
    {
        return {};
    }
};

struct Stars final : Economy::ILevelStarText
{
    // Mutable because the interface method that fills it is const. It holds the levels in the
    // order they were asked for.
    mutable std::vector<int32_t> Shown;
    std::string GetInlineColoredStarsForRegionLevel(int32_t level) const override
    {
        Shown.push_back(level);
        return "*stars*";
    }
};

// An empty Running means that no tutorial is under way. A test sets a name to start one, and the
// buy buttons pick it up at the next scene update.
struct Tutorial final : Core::ITutorialState
{
    std::optional<std::string> Running;
    std::optional<std::string> CurrentTutorial() const override { return Running; }
};

// Keeps telemetry events with their properties in the order given and drops the other event sorts.
// The tests read properties by index, so a change in the order in which the purchase event lists
// them shows up here.
struct Events final : Online::IAnalyticsQueue
{
    std::vector<std::pair<std::string, Online::GameEventProperties>> Telemetry;
    void PushConversionEvent(const std::string&, double, Online::GameEventProperties) override {}
    void PushConversionEvent(const std::string&, double, std::optional<std::string>, std::optional<std::string>,
                             Online::GameEventProperties) override
    {}
    void PushActionableEvent(const std::string&, Online::GameEventProperties) override {}
    void PushTelemetryEvent(const std::string& name, Online::GameEventProperties props) override
    {
        Telemetry.emplace_back(name, std::move(props));
    }
    void PushTraceEvent(const std::string&, Online::GameEventProperties) override {}
    void PushEvent(std::shared_ptr<const Online::GameEvent>) override {}
};

// Builds a transporter with speed 1 and capacity 1500, then overwrites price, currency and unlock
// flag. Those two fixed figures are where the "1 km/s" and "1,500" expected on the card face come
// from.
std::shared_ptr<MapObjects::TransporterDefinition> Kind(const std::string& id, Core::VehicleType type,
                                                        VehicleSubtype subType, int32_t cost, CurrencyType currency,
                                                        Core::ProgressUnlockType unlock)
{
    auto d = Transporter(id, type, 1, 1500, subType);
    d->Purchase->BaseCost = cost;
    d->Purchase->CostCurrency = currency;
    d->UnlockedWithFlag = unlock;
    return d;
}

// Runs real cards over the transport region, with fakes for wallet, unlocks, dialogs and
// analytics. Cards reach these through the pointers in cardServices, so changing a fake in the
// middle of a test changes what an existing card sees the next time it asks.
class VehicleCardsFixture : public TransportFixture
{
protected:
    void SetUp() override
    {
        using Core::ProgressUnlockType;
        std::map<std::string, std::shared_ptr<MapObjects::VehicleDefinition>> defs;
        defs["T0Car"] = Kind("T0Car", Core::VehicleType::Car, VehicleSubtype::Minivan, 100, CurrencyType::Money,
                             ProgressUnlockType::GameStarted);
        defs["T1Car"] = Kind("T1Car", Core::VehicleType::Car, VehicleSubtype::Van, 500, CurrencyType::Money,
                             ProgressUnlockType::T1Cars);
        defs["T0PremiumCar"] = Kind("T0PremiumCar", Core::VehicleType::Car, VehicleSubtype::Minivan, 50,
                                    CurrencyType::Premium, ProgressUnlockType::GameStarted);
        defs["T0Plane"] = Kind("T0Plane", Core::VehicleType::Plane, VehicleSubtype::Plane, 1000, CurrencyType::Money,
                               ProgressUnlockType::GameStarted);
        // The four kinds are in place and externalDefinitions points at them before SetUpRegion
        // runs, so the region is set up with these kinds and their prices.
        kinds.SetDefinitions(defs);
        externalDefinitions = &kinds;
        SetUpRegion();
        texts.LoadFromAssets(assets);
        // The translator keeps this pointer in static state, so TearDown has to clear it before
        // the texts member goes away with the fixture.
        UI::Translator::SetStringDatabase(&texts);
        engine::Log::AddSink(log, engine::LogLevel::Verbose);
        // Opens T0Car, T0PremiumCar and T0Plane. T1Car hangs on the T1Cars flag and stays locked
        // until a test unlocks it or grants one.
        flags.Unlock(Core::ProgressUnlockType::GameStarted);

        // Cars are looked up in the regional system and every other type in the global one, so a
        // plane card counts and buys from a different system than a car card.
        cardServices.VehiclesFor = [this](Core::VehicleType type) -> ITransporterVehicleSystem* {
            return type == Core::VehicleType::Car ? regional : global;
        };
        // The purchase statistics are filed under this id, which is why the buying test reads them
        // from Regional(7).
        cardServices.CurrentRegionId = [] { return 7; };
        cardServices.Currencies = &wallet;
        cardServices.Progress = &flags;
        cardServices.Levels = &levels;
        cardServices.Stars = &stars;
        cardServices.Stats = &stats;
        cardServices.Analytics = &events;
        cardServices.Dialogs = &dialogs;
        cardServices.Premium = &diamonds;
        cardServices.Tutorial = &tutorial;
        cardServices.Tweens = &tweens;
        host = &scene.CreateObject("Picker");
    }
    // Undoes the two registrations SetUp made outside the fixture, the log sink and the string
    // database, so that neither carries over into the next test.
    void TearDown() override
    {
        engine::Log::RemoveSink(log);
        UI::Translator::SetStringDatabase(nullptr);
    }

    // Makes a fresh card on each call and leaves the earlier ones under the host, so a test can
    // hold several cards of one kind. The type id must name a transporter, since the reference
    // cast throws std::bad_cast for any other vehicle definition.
    VehicleSelectorCardUI& Card(const std::string& typeId)
    {
        VehicleSelectorCardUI& card = Hud::VehicleCards::MakeCard(*host, cardServices);
        card.Initialize(dynamic_cast<const MapObjects::TransporterDefinition&>(library->Get(typeId)));
        return card;
    }
    static std::string Text(VehicleSelectorCardUI& card, const char* path)
    {
        engine::SceneObject* at = &card.Object();
        std::string rest = path;
        // Takes one name off the path per round. For "DefinitionCard/Name/Label" it steps to
        // DefinitionCard with "Name/Label" left, then to Name, then to Label, where no slash is
        // found and the emptied rest ends the loop.
        while (at && !rest.empty()) {
            const auto slash = rest.find('/');
            at = at->FindChild(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        auto* text = at ? at->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // Looks only at the direct child's own flag, not at whether its parents are active. A child
    // that does not exist counts as not shown.
    static bool Shown(VehicleSelectorCardUI& card, const char* child)
    {
        engine::SceneObject* found = card.Object().FindChild(child);
        return found && found->ActiveSelf();
    }
    static engine::Button& BuyButton(VehicleSelectorCardUI& card)
    {
        return *card.Object()
                    .FindChild("BuyButtonContainer")
                    ->FindChild("ButtonContent")
                    ->FindChild("BuyButton")
                    ->GetComponent<engine::Button>();
    }
    // Counts in the regional system only, so it suits car kinds and would give 0 for planes, which
    // the cards take from the global system. The comparison adds 1 for a match and 0 otherwise.
    int Owned(const std::string& typeId) const
    {
        int n = 0;
        for (const TransporterVehicle* t : regional->SpawnedTransporterVehicles())
            n += t->VehicleDefinitionData().VehicleTypeId() == typeId;
        return n;
    }

    Core::DefinitionLibrary<MapObjects::VehicleDefinition> kinds;
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();
    qmxtest::FakeWallet wallet;
    qmxtest::FakeProgress flags;
    Economy::GameStatsSystem stats{bus};
    Events events;
    Dialogs dialogs;
    qmxtest::FakePremiumShop diamonds;
    Levels levels;
    Stars stars;
    Tutorial tutorial;
    engine::TweenManager tweens;
    // Holds pointers to the fakes above and is declared after them, so it is destroyed before the
    // members it points to.
    Hud::VehicleCardServices cardServices;
    engine::SceneObject* host = nullptr;
};

// Five cars are owned and three are sent off, which leaves two ready. The card must show that
// number less what was taken from it, over the five owned.
TEST_F(VehicleCardsFixture, CountsReadyMinusTakenOverOwnedAndHandsOutOnlyReadyOnes)
{
    std::vector<TransporterVehicle*> cars;
    for (int i = 0; i < 5; ++i)
        cars.push_back(&Grant("T0Car"));
    ASSERT_NE(Send({{"A", 30}}, {cars[0], cars[1], cars[2]}), nullptr);
    VehicleSelectorCardUI& card = Card("T0Car");
    EXPECT_EQ(card.Object().Name(), "CarT0Car");

    // From two ready cars, two takes bring the label to "1 / 5" and "0 / 5", a third take is
    // refused without changing it, and one return brings back "1 / 5". The drag indicator is on
    // only in the rows with something left to take.
    struct Step
    {
        bool Take;
        bool Given;
        const char* Label;
        bool Indicator;
    } const steps[] = {{true, true, "1 / 5", true},
                       {true, true, "0 / 5", false},
                       {true, false, "0 / 5", false},
                       {false, false, "1 / 5", true}};
    for (const Step& s : steps) {
        if (s.Take)
            EXPECT_EQ(card.Take() != nullptr, s.Given) << s.Label;
        else
            card.Return();
        EXPECT_EQ(Text(card, "AvailableLabelContainer/AvailableLabel"), s.Label);
        EXPECT_EQ(card.Object().FindChild("AvailableLabelContainer")->FindChild("DragIndicator")->ActiveSelf(),
                  s.Indicator)
            << s.Label;
    }
    // Two takes succeeded and one was returned, which leaves 1. Had the refused third take been
    // counted, this would be 2.
    EXPECT_EQ(card.TakenAmount(), 1);
}

TEST_F(VehicleCardsFixture, TheFaceShowsTheKindAndAPremiumKindItsMarkAndAccent)
{
    VehicleSelectorCardUI& car = Card("T0Car");
    EXPECT_EQ(Text(car, "DefinitionCard/Name/Label"), library->Get("T0Car").TranslatedName());
    // The capacity of 1500 is shown with digit grouping.
    EXPECT_EQ(Text(car, "DefinitionCard/Capacity/Label"), "1,500");
    EXPECT_EQ(Text(car, "DefinitionCard/SubType/Label"), "Minivan");
    EXPECT_EQ(Text(car, "DefinitionCard/Speed/Label"), "1 km/s");
    EXPECT_FALSE(car.Object().FindChild("DefinitionCard")->FindChild("VipLabel")->ActiveSelf());
    EXPECT_TRUE(Shown(car, "AvailableLabelContainer")) << "unlocked: the counter shows until the counts change";
    // Initializing an unlocked card leaves the counter visible even with nothing owned. Only this
    // recount finds the zero and hides it, so the checks before and after must keep their order.
    car.UpdateAvailableAmount();
    EXPECT_FALSE(Shown(car, "AvailableLabelContainer")) << "none owned: no counter";
    EXPECT_TRUE(Shown(car, "BuyButtonContainer"));
    // The plane has the same speed figure of 1 as the car, but its face gives it per minute
    // instead of per second.
    EXPECT_EQ(Text(Card("T0Plane"), "DefinitionCard/Speed/Label"), "1 km/min");
    EXPECT_TRUE(Card("T0PremiumCar").Object().FindChild("DefinitionCard")->FindChild("VipLabel")->ActiveSelf());
}

// A kind is locked only while its flag is missing and none is owned. The test takes one kind
// through both forms of the requirement text and then lifts the lock by ownership alone.
TEST_F(VehicleCardsFixture, AKindNeitherOwnedNorUnlockedShowsOnlyItsLockedFace)
{
    VehicleSelectorCardUI& locked = Card("T1Car");
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_TRUE(Shown(locked, "LockedCard"));
    EXPECT_FALSE(Shown(locked, "DefinitionCard"));
    EXPECT_FALSE(Shown(locked, "BuyButtonContainer"));
    EXPECT_FALSE(Shown(locked, "AvailableLabelContainer"));
    EXPECT_EQ(Text(locked, "LockedCard/Name/Label"), "Unknown car");
    EXPECT_EQ(Text(locked, "LockedCard/Requirement/Label"), "Follow the tutorial to unlock") << "no level unlocks it";
    levels.Required = 12;
    // Drops whatever the first card may have asked for, so the single entry expected below belongs
    // to the card made next.
    stars.Shown.clear();
    VehicleSelectorCardUI& byLevel = Card("T1Car");
    ASSERT_EQ(stars.Shown.size(), 1u);
    // The raw level 12 is not what reaches the star text. The card splits it first and passes on
    // the first part.
    EXPECT_EQ(stars.Shown[0], std::get<0>(World::RegionLevelingData::DeconstructLevel(12)));
    // The marker from the fake has to turn up inside the requirement text, which shows that the
    // stars are built into the sentence and not merely requested.
    EXPECT_NE(Text(byLevel, "LockedCard/Requirement/Label").find("*stars*"), std::string::npos)
        << Text(byLevel, "LockedCard/Requirement/Label");

    Grant("T1Car");
    VehicleSelectorCardUI& owned = Card("T1Car");
    EXPECT_FALSE(owned.IsLocked()) << "owning one shows the normal face without the flag";
    EXPECT_TRUE(Shown(owned, "DefinitionCard"));
    EXPECT_EQ(Text(owned, "AvailableLabelContainer/AvailableLabel"), "1 / 1");
}

TEST_F(VehicleCardsFixture, BuyingWithExactlyThePriceSucceedsAndTheNextPriceIsForOneMoreOwned)
{
    flags.Unlock(Core::ProgressUnlockType::T1Cars);
    VehicleSelectorCardUI& card = Card("T1Car");
    Hud::VehicleSelectorCardBuyButtonUI& buy = *card.BuyButton();
    EXPECT_FLOAT_EQ(buy.CurrentCost(), 500);
    EXPECT_NE(Text(card, "BuyButtonContainer/ButtonContent/BuyButton/Label").find("500"), std::string::npos);

    // One short of the price. The top-up dialog is given the full price of 500 and not the missing
    // 1, and no vehicle is made.
    wallet.Balance[CurrencyType::Money] = 499;
    buy.BuyVehicle();
    EXPECT_EQ(Owned("T1Car"), 0);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0], "topup 500 0 store");

    // Exactly the price must be enough, so the comparison with the balance has to let equality
    // through and leave 0 behind.
    wallet.Balance[CurrencyType::Money] = 500;
    buy.BuyVehicle();
    EXPECT_EQ(Owned("T1Car"), 1);
    EXPECT_DOUBLE_EQ(wallet.Balance[CurrencyType::Money], 0);
    EXPECT_EQ(Text(card, "AvailableLabelContainer/AvailableLabel"), "1 / 1");
    // The price for a base of 500 with one already owned. The button must move on to it right
    // after the purchase, without a new card being made.
    const float next = MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice("T1Car", 500, 1);
    EXPECT_GT(next, 500);
    EXPECT_FLOAT_EQ(buy.CurrentCost(), next);
    EXPECT_EQ((*stats.Regional(7).Vehicles)["T1Car"].Purchased, 1);
    // The refused attempt at 499 sent nothing, so the one event present comes from the purchase
    // that went through.
    ASSERT_EQ(events.Telemetry.size(), 1u);
    EXPECT_EQ(events.Telemetry[0].first, "purchase_vehicle");
    ASSERT_EQ(events.Telemetry[0].second.size(), 6u);
    EXPECT_EQ(events.Telemetry[0].second[0].Value, "T1Car");
    // A money purchase puts its 500 in property 3 and leaves property 5 at 0. A diamond purchase
    // puts its price in property 5, as the cap test checks with 50.
    EXPECT_EQ(events.Telemetry[0].second[3].Value, 500.0f);
    EXPECT_EQ(events.Telemetry[0].second[5].Value, 0.0f);

    // The purchase made by the factory records the same price for the vehicle it made.
    Grant("T1Car");
    // One T1Car was already owned when this one was granted, so the cost it carries is the price
    // at an owned count of 1 and not the base price of 500.
    EXPECT_EQ(regional->SpawnedTransporterVehicles().back()->GetComponent<VehicleCost>()->Cost().Cost(),
              MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice("T1Car", 500, 1));
}

TEST_F(VehicleCardsFixture, AtTheSizeClassCapTheButtonSaysSoAndBuysNothing)
{
    // Fills the Minivan class exactly to its cap, which the checks below expect to be 4.
    for (int i = 0; i < VehicleSystem::BaseCapOwnedVehicleSubtype(VehicleSubtype::Minivan); ++i)
        Grant("T0Car");
    VehicleSelectorCardUI& card = Card("T0Car");
    // The button takes its label and its interactable state from a scene update, so one has to run
    // before they are read.
    scenes.Update();
    EXPECT_EQ(Text(card, "BuyButtonContainer/ButtonContent/BuyButton/Label"), "Max owned");
    EXPECT_FALSE(BuyButton(card).Interactable());
    // With this much money the price cannot be what stops the purchase, which leaves the cap as
    // the only reason. BuyVehicle is called directly, past the disabled button, so the method must
    // refuse by itself.
    wallet.Balance[CurrencyType::Money] = 1e9;
    card.BuyButton()->BuyVehicle();
    EXPECT_EQ(Owned("T0Car"), 4);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "T0Car over the max limit of 4"));

    // Diamond kinds have no cap; their price stays and their purchase goes through the diamond dialog.
    for (int i = 0; i < 6; ++i)
        Grant("T0PremiumCar");
    // Six of this kind are owned, in the same Minivan class that the four T0Cars have already
    // filled, and the button still has to be usable at the unchanged price of 50.
    VehicleSelectorCardUI& premium = Card("T0PremiumCar");
    scenes.Update();
    EXPECT_TRUE(BuyButton(premium).Interactable());
    EXPECT_FLOAT_EQ(premium.BuyButton()->CurrentCost(), 50);
    premium.BuyButton()->BuyVehicle();
    EXPECT_EQ(dialogs.Log.back(), "topup 50 500 store") << "not enough diamonds";
    diamonds.Balance = 50;
    premium.BuyButton()->BuyVehicle();
    ASSERT_TRUE(dialogs.Purchase);
    // BuyVehicle only opened the dialog. The vehicle, the statistics and the event come from this
    // call, which takes the count from 6 to 7.
    dialogs.Purchase();
    EXPECT_EQ(Owned("T0PremiumCar"), 7);
    EXPECT_EQ(stats.Global().Premium->VehiclePurchaseCount, 1);
    EXPECT_EQ(events.Telemetry.back().second[5].Value, 50.0f);
}

// Between opening the diamond dialog and confirming it, the card may be pooled, reused or
// destroyed. The stored action must therefore carry the kind to buy and not read it from the card.
TEST_F(VehicleCardsFixture, DiamondsSpentInTheDialogBuyTheirVehicleWhateverBecameOfTheCard)
{
    struct Case
    {
        const char* what;
        std::function<void(VehicleSelectorCardUI&)> meanwhile;
    } const cases[] = {
        {"the card stays", [](VehicleSelectorCardUI&) {}},
        {"the card went back to its pool", [](VehicleSelectorCardUI& card) { card.Dispose(); }},
        {"the pool handed the card to another kind",
         [this](VehicleSelectorCardUI& card) {
             card.Dispose();
             card.Initialize(dynamic_cast<const MapObjects::TransporterDefinition&>(library->Get("T0Car")));
         }},
        {"the card was destroyed", [](VehicleSelectorCardUI& card) { card.Object().Destroy(); }},
    };
    // Both counters run on across the four cases, so each round must add exactly one vehicle and
    // one recorded purchase.
    int owned = Owned("T0PremiumCar"), purchases = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        diamonds.Balance = 50;
        // Cleared so that the check after the click cannot be met by the action left over from the
        // round before.
        dialogs.Purchase = {};
        VehicleSelectorCardUI& card = Card("T0PremiumCar");
        scenes.Update();
        // The baseline for the reuse case, where the card shows T0Car by the time of confirmation.
        // An action that read the card's current kind would raise this count instead of the
        // premium one.
        const int cars = Owned("T0Car");
        card.BuyButton()->BuyVehicle();
        ASSERT_TRUE(dialogs.Purchase);
        // From here on the card must not be touched, since the last case destroys it. The rest of
        // the round works only through the dialog's action and the systems.
        c.meanwhile(card);
        scenes.Update();
        dialogs.Purchase(); // the dialog took the diamonds
        EXPECT_EQ(Owned("T0PremiumCar"), ++owned) << "the vehicle paid for is granted";
        EXPECT_EQ(Owned("T0Car"), cars) << "and no other";
        EXPECT_EQ(stats.Global().Premium->VehiclePurchaseCount, ++purchases);
        EXPECT_EQ(events.Telemetry.back().second[0].Value, "T0PremiumCar");
    }
}

TEST_F(VehicleCardsFixture, ATutorialDisablesEveryBuyButton)
{
    VehicleSelectorCardUI& card = Card("T0Car");
    scenes.Update();
    EXPECT_TRUE(BuyButton(card).Interactable());
    // The same card was usable one update earlier, so the running tutorial is the only thing that
    // changed between the two checks.
    tutorial.Running = "FirstMission";
    scenes.Update();
    EXPECT_FALSE(BuyButton(card).Interactable());
}

TEST_F(VehicleCardsFixture, CentringSlidesTheButtonInAndAwayOut)
{
    VehicleSelectorCardUI& card = Card("T0Car");
    engine::SceneObject& content = *card.Object().FindChild("BuyButtonContainer")->FindChild("ButtonContent");
    auto* rect = content.GetComponent<engine::RectTransform>();
    auto* group = content.GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    card.SetCentred(true);
    EXPECT_TRUE(tweens.IsTweening("BuyButton.Showing"));
    // Fourteen steps of 0.05 s make 0.7 s, by which time the slide has to have come to rest at its
    // end position with full alpha.
    for (int i = 0; i < 14; ++i)
        tweens.Update(0.05f, 0.05f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -225);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    card.SetCentred(false);
    EXPECT_TRUE(tweens.IsTweening("BuyButton.Hiding"));
    for (int i = 0; i < 14; ++i)
        tweens.Update(0.05f, 0.05f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
}

TEST_F(VehicleCardsFixture, SizeClassNamesAndTheirPlurals)
{
    struct Case
    {
        VehicleSubtype Type;
        const char* Singular;
    } const cases[] = {{VehicleSubtype::Minivan, "Minivan"},
                       {VehicleSubtype::Van, "Van"},
                       {VehicleSubtype::CargoAircraft, "Cargo plane"}};
    for (const Case& c : cases)
        EXPECT_EQ(Hud::VehicleKindTexts::ResolveVehicleSubtypeName(c.Type), c.Singular);
    EXPECT_EQ(Hud::VehicleKindTexts::ResolveVehicleSubtypeNamePlural(VehicleSubtype::Minivan), "Minivans");
    // The value 7 has no name among the size classes. Such a value must raise an error rather than
    // yield an empty or invented name.
    EXPECT_THROW(Hud::VehicleKindTexts::ResolveVehicleSubtypeName(static_cast<VehicleSubtype>(7)),
                 Core::ArgumentOutOfRangeError);
}

} // namespace
} // namespace QMX::Transport::Testing
