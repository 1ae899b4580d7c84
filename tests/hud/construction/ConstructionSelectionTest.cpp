// The construction selection in the real HUD over a real building system and the committed definitions, driven by
// injected taps: the cards a region's chain gives, one per frame, what a tap selects, and what the confirm button
// lets through.

#include <gtest/gtest.h>

#include "ConstructionTestKit.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionSelectionView.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/widgets/Tabs.hpp"

namespace {

using namespace QMX::Hud;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// Adds the recorded placement requests and lookups for the selection view's parts to the composed
// HUD. The lookups search the scene anew at each call, so they stay right after a tab change or a
// reopened view; a pointer kept across frames may not.
struct ConstructionSelection : hudtest::HudWithBuildings
{
    std::vector<const QMX::MapObjects::BuildingDefinition*> placements;
    // Declared after the vector its handler writes to, so it is created later and destroyed
    // earlier than that vector. Swapping the two members would break that order.
    engine::Subscription onPlacement = kit.bus.Subscribe<StartConstructionPlacementViewSignal>(
        [this](const StartConstructionPlacementViewSignal& s) { placements.push_back(s.BuildingDefinition); });

    // Starts with a million so that price does not decide the outcome by accident; the top-up test
    // lowers the balance itself.
    ConstructionSelection() { kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6; }

    // Without an intent it opens the production tab with nothing preselected. The twelve frames
    // leave room for the seven production cards, which come one per frame, so tests that need an
    // unfinished list fire the signal themselves.
    void Open(std::optional<ConstructionSelectionViewOpenIntent> intent = std::nullopt)
    {
        kit.bus.Fire(StartConstructionSelectionViewSignal{intent.value_or(
            ConstructionSelectionViewOpenIntent(ConstructionSelectionViewTabs::ProductionTabKey, std::nullopt))});
        Step(12);
    }
    // Gives the cards in the order they are found in the scene, which the opening test compares.
    // Cards being destroyed or hidden are left out, as they can still be found among the children
    // and would look like cards of the current tab.
    std::vector<BuildingSelectionCardUI*> Cards()
    {
        std::vector<BuildingSelectionCardUI*> cards;
        for (auto* card : At("ConstructionSelectionView")->GetComponentsInChildren<BuildingSelectionCardUI>())
            if (!card->Object().IsDestroying() && card->Object().ActiveInHierarchy()) cards.push_back(card);
        return cards;
    }
    std::vector<std::string> CardIds()
    {
        std::vector<std::string> ids;
        for (auto* card : Cards())
            ids.push_back(card->BuildingDefinition()->BuildingTypeId());
        return ids;
    }
    // Null when no live card shows that building, which the tab tests use to prove that a card is
    // gone.
    BuildingSelectionCardUI* Card(const std::string& id)
    {
        for (auto* card : Cards())
            if (card->BuildingDefinition()->BuildingTypeId() == id) return card;
        return nullptr;
    }
    // The card has to be on show already, since the result of the lookup is used unchecked; open
    // the right tab first.
    void TapCard(const std::string& id) { Tap(*Find(Card(id)->Object(), "Content/IconButton")); }
    engine::SceneObject& Panel() { return *At("ConstructionSelectionView/SelectionPanel"); }
    engine::Button& Confirm() { return *Find(Panel(), "Confirm")->GetComponent<engine::Button>(); }
    std::string Title() { return TextOf(Panel(), "Header/BuildingName"); }
    engine::SceneObject& Error() { return *Find(Panel(), "Error"); }
    // Finds a header by the tab's value, such as "special", rather than by its translated label.
    // Null when there is none, so callers assert before they tap.
    QMX::UI::DorVaneTabHeaderUI* Tab(const std::string& value)
    {
        for (auto* header : Find(Panel(), "Tabs")->GetComponentsInChildren<QMX::UI::DorVaneTabHeaderUI>())
            if (header->TabValue() == value) return header;
        return nullptr;
    }
};

// Fires the signal directly instead of calling Open, because it has to look at the list after a
// single frame.
TEST_F(ConstructionSelection, OpensOnTheProductionTabWithOneCardPerProductByTierOneAFrame)
{
    kit.bus.Fire(StartConstructionSelectionViewSignal{ConstructionSelectionViewOpenIntent("production", std::nullopt)});
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionSelectionView);
    Step(1);
    // The bound below is two rather than one, so it holds whether or not a first card is there
    // before the first step; a list filled at once would give seven.
    const size_t early = Cards().size();
    EXPECT_LE(early, 2u) << "production cards come one per frame";
    EXPECT_FALSE(Find(Panel(), "Cards/ScrollBar")->ActiveSelf()) << "the scroll bar waits for the whole list";
    // Eleven frames have now passed, enough for seven cards at one per frame.
    Step(10);
    // Compares the order as well as the set, so a committed chain that gains, loses or reorders a
    // product shows up here.
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"BeetrootExtractor", "SugarProcessingBuilding", "SaltExtractor",
                                                   "WheatExtractor", "FlourProcessingBuilding",
                                                   "YeastProcessingBuilding", "DoughProcessingBuilding"}));
    EXPECT_TRUE(Find(Panel(), "Cards/ScrollBar")->ActiveSelf());
    EXPECT_EQ(Title(), Translator::GetTranslation(T::BuildingSelectionNotPickedLabel));
    EXPECT_FALSE(Confirm().Interactable());
    EXPECT_FALSE(Error().ActiveSelf());

    BuildingSelectionCardUI& beet = *Card("BeetrootExtractor");
    EXPECT_EQ(TextOf(beet.Object(), "Content/Name"), Def("BeetrootExtractor").TranslatedName());
    // The expected price comes from the building system and the game's own formatter, so
    // rebalancing the definitions does not break the test, while a card that skips the final price
    // calculation does.
    EXPECT_EQ(TextOf(beet.Object(), "Content/Unlocked/Cost"),
              QMX::Core::NumbersFormat::FormatCurrencyPrice(system->GetFinalBuildingPrice(Def("BeetrootExtractor")),
                                                            QMX::Core::CurrencyType::Money))
        << "the price shows the currency's in-text icon, as every price";
    // The label closes with a full stop that the time formatter does not add.
    EXPECT_EQ(
        TextOf(beet.Object(), "Content/Unlocked/BuildTime"),
        QMX::Core::TimeFormatter::SecondsToTimeString(system->GetFinalConstructionTime(Def("BeetrootExtractor"))) +
            ".");
}

TEST_F(ConstructionSelection, ATapSelectsTheCardShowsItsDetailsAndConfirmHandsItToPlacement)
{
    Open();
    TapCard("BeetrootExtractor");
    EXPECT_TRUE(Card("BeetrootExtractor")->IsSelected());
    EXPECT_FALSE(Card("SaltExtractor")->IsSelected());
    EXPECT_EQ(Title(), Def("BeetrootExtractor").TranslatedName());
    EXPECT_EQ(TextOf(Panel(), "Details/Content/BuildingSelectionDetails/Description"),
              Def("BeetrootExtractor").Description());
    EXPECT_NE(TextOf(Panel(), "Details/Content/BuildingSelectionDetails/Output").find("🍠"), std::string::npos)
        << TextOf(Panel(), "Details/Content/BuildingSelectionDetails/Output");
    // Only the latest trigger is compared, so the check has to stand before the confirm tap, which
    // could fire others.
    EXPECT_EQ(kit.tutorial.back(), static_cast<int>(QMX::Core::TutorialTrigger::T0BuildingConstructionSelected));
    Step();
    EXPECT_TRUE(Confirm().Interactable());

    Tap(Confirm().Object());
    // Asserted, not expected, because the next line reads the first element and an empty vector
    // has none.
    ASSERT_EQ(placements.size(), 1u);
    // Compares addresses: the signal has to carry the library's own definition, not an equal copy.
    EXPECT_EQ(placements[0], &Def("BeetrootExtractor"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionPlacementView);
    EXPECT_EQ(kit.currencies.Balance[QMX::Core::CurrencyType::Money], 1e6) << "selection spends nothing";
}

// The two cards take turns through all three parts, so each tap lands on a card that is not
// selected at that moment. Tapping the same card twice running would let a tap that did nothing
// pass.
TEST_F(ConstructionSelection, OneQuickTapAnywhereOnACardSelectsIt)
{
    Open();
    // Where a player taps a card: its picture, its name, its price; a mouse click's press and release may come
    // in one frame.
    for (const char* part : {"Content/IconButton", "Content/Name", "Content/Unlocked/Cost"}) {
        SCOPED_TRACE(part);
        for (const char* id : {"SaltExtractor", "BeetrootExtractor"}) {
            const engine::Vec2 at = Centre(*Find(Card(id)->Object(), part)->GetComponent<engine::RectTransform>());
            // The move gets a frame of its own, so the pointer already rests on the part when the
            // press arrives.
            Pointer(engine::InputEvent::Kind::MouseMove, at);
            Step();
            // No step between press and release puts both in the same frame, the quickest tap
            // there is.
            Pointer(engine::InputEvent::Kind::MouseDown, at);
            Pointer(engine::InputEvent::Kind::MouseUp, at);
            Step(2);
            EXPECT_TRUE(Card(id)->IsSelected()) << id;
        }
    }
}

// Each part sets up one obstacle and reads its error text: first the limit with an empty queue,
// then a full queue. The price is the next test's matter, since a lack of money leaves the button
// tappable.
TEST_F(ConstructionSelection, TheConfirmButtonChecksTheQueueFirstThenTheLimitThenThePrice)
{
    Open(ConstructionSelectionViewOpenIntent("special", std::nullopt));
    const std::vector<std::string> special = CardIds();
    // This is the building the kit hands to the building system as the region's access building,
    // so the tab must not offer it.
    EXPECT_EQ(std::count(special.begin(), special.end(), "MainRegionAccessBuilding"), 0);
    ASSERT_NE(Card("TradeCenterBuilding"), nullptr) << ::testing::PrintToString(CardIds());

    // The trade centre may stand once; with one placed its limit is reached.
    system->SpawnBuilding(Def("TradeCenterBuilding"), {50, 10, 0}, 0, engine::Vec3{50, 0, 0});
    TapCard("TradeCenterBuilding");
    Step();
    EXPECT_FALSE(Confirm().Interactable());
    EXPECT_EQ(TextOf(Panel(), "Error"), Translator::GetTranslation(T::ErrorMaximumPlaced));

    // Three constructions running: the queue error wins even for a building below its limit.
    Open(ConstructionSelectionViewOpenIntent("production", std::nullopt));
    // The positions are 100 apart and 10 off the road. Bought rather than spawned, as the
    // purchases have to start constructions that fill the queue.
    for (float x : {100.f, 200.f, 300.f})
        system->BuyBuilding(Def("SaltExtractor"), {x, 10, 0}, 0, engine::Vec3{x, 0, 0});
    // Proves that all three purchases went through; with fewer, the queue error below would fail
    // for a misleading reason.
    ASSERT_EQ(system->BuildingsInConstructionCount(), 3);
    TapCard("BeetrootExtractor");
    Step();
    EXPECT_FALSE(Confirm().Interactable());
    EXPECT_TRUE(Error().ActiveSelf());
    EXPECT_EQ(TextOf(Panel(), "Error"), Translator::GetTranslation(T::ErrorConstructionQueueFull));
}

TEST_F(ConstructionSelection, ConfirmingWithoutTheMoneyOpensTheTopUpWithThePriceTruncated)
{
    Open();
    // Asked from the system rather than written down, so that the balance is one short of whatever
    // the building costs now.
    const float price = system->GetFinalBuildingPrice(Def("SaltExtractor"));
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = price - 1;
    TapCard("SaltExtractor");
    Step();
    Tap(Confirm().Object());
    EXPECT_TRUE(placements.empty());
    // The logged price is cut to a whole number: a price of 1234.7 would read "topup 1234 0
    // store". The 0 is the number of the money currency type, and "store" means the dialog was
    // asked for with its hide flag off.
    EXPECT_EQ(dialogs.Log,
              (std::vector<std::string>{"topup " + std::to_string(static_cast<int32_t>(price)) + " 0 store"}));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionSelectionView);
}

// Comparing the whole vector checks two things at once: exactly one selection signal was fired,
// and it asked for no sound.
TEST_F(ConstructionSelection, AnIntentPreSelectsItsCardSilentlyOnceTheListIsComplete)
{
    std::vector<bool> sounds;
    auto sub = kit.bus.Subscribe<BuildingSelectionChangedSignal>(
        [&](const BuildingSelectionChangedSignal& s) { sounds.push_back(s.PlaySfx); });
    Open(ConstructionSelectionViewOpenIntent("production", "WheatExtractor"));
    EXPECT_TRUE(Card("WheatExtractor")->IsSelected());
    EXPECT_EQ(sounds, std::vector<bool>{false});
    EXPECT_EQ(Title(), Def("WheatExtractor").TranslatedName());

    // A missing id selects nothing.
    sounds.clear();
    // The view is opened a second time in the same fixture, so the record is cleared first. Its
    // staying empty means that no selection signal came at all, not even a silent one.
    Open(ConstructionSelectionViewOpenIntent("production", "NoSuchBuilding"));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ConstructionSelection, ATabChangeWhileTheCardsStillComeEndsThatPopulation)
{
    kit.bus.Fire(StartConstructionSelectionViewSignal{ConstructionSelectionViewOpenIntent("production", std::nullopt)});
    Step(1);
    // With all seven cards present the tab change would interrupt nothing and the test would prove
    // nothing.
    ASSERT_LT(Cards().size(), 7u) << "the production cards are still coming";
    QMX::UI::DorVaneTabHeaderUI* special = Tab("special");
    ASSERT_NE(special, nullptr);
    Tap(special->Object());
    // Twelve frames would be enough for the remaining production cards to arrive if their
    // population were still running.
    Step(12);
    for (const char* production : {"BeetrootExtractor", "SugarProcessingBuilding", "SaltExtractor", "WheatExtractor",
                                   "FlourProcessingBuilding", "YeastProcessingBuilding", "DoughProcessingBuilding"})
        EXPECT_EQ(Card(production), nullptr) << production << ": a card of the tab left behind";
    EXPECT_NE(Card("FuelStation"), nullptr);
}

// The details shown and the building held for confirming are separate states: leaving the tab
// resets the title and removes the details object, yet the confirm button still hands the earlier
// building to placement.
TEST_F(ConstructionSelection, ATabChangeClearsTheDetailsAndKeepsTheConfirmSelection)
{
    Open();
    TapCard("BeetrootExtractor");
    QMX::UI::DorVaneTabHeaderUI* special = Tab("special");
    ASSERT_NE(special, nullptr);
    Tap(special->Object());
    Step(2);
    EXPECT_EQ(Title(), Translator::GetTranslation(T::BuildingSelectionNotPickedLabel));
    EXPECT_EQ(Find(Panel(), "Details/Content/BuildingSelectionDetails"), nullptr);
    EXPECT_NE(Card("FuelStation"), nullptr);
    EXPECT_EQ(Card("BeetrootExtractor"), nullptr);
    EXPECT_TRUE(Confirm().Interactable()) << "the earlier choice still stands";
    Tap(Confirm().Object());
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0], &Def("BeetrootExtractor"));
}

// With no salt extractor built the count is 0. 998 is the last limit shown beside it, and at 999
// the label is the count alone.
TEST_F(ConstructionSelection, LimitLabelsShowTheCountAndTheLimitBelow999)
{
    struct Case
    {
        int max;
        const char* text;
    } const cases[] = {{998, "0 / 998"}, {999, "0"}, {5, "0 / 5"}};
    Open();
    for (const Case& c : cases) {
        // The definition is shared by every test in the binary, so the old limit has to be put
        // back. The check in between is an EXPECT, which does not leave the loop on failure and so
        // cannot skip the restoring line.
        auto& definition = const_cast<QMX::MapObjects::BuildingDefinition&>(Def("SaltExtractor"));
        const int saved = definition.MaxInRegionCount;
        definition.MaxInRegionCount = c.max;
        // Called by hand, as writing the field tells the card nothing.
        Card("SaltExtractor")->UpdateConstructionLimits(true);
        EXPECT_EQ(TextOf(Card("SaltExtractor")->Object(), "Content/Unlocked/Limits/Label"), c.text) << c.max;
        definition.MaxInRegionCount = saved;
    }
}

} // namespace
