// A building's upgrade tab over a real processor building and its Upgradable, with the committed effect scalings:
// the level icons kept around the next level, the notices, the start with its balance check and confirmation,
// the running upgrade's progress and cancel on its icon, the claim, and the perks, driven by injected taps.

#include <memory>

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/UserMode.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/upgrades/UpgradableMapView.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::Core::UpgradableState;
using QMX::UI::Translator;
using T = QMX::UI::Translations;
using Levels = std::vector<int32_t>;

// Reports whatever Mode holds. Writing Mode raises no event, so a test sets it before it builds
// the tab, as the observer test does.
struct Observer final : QMX::Core::IUserModeSystem
{
    QMX::Core::UserMode Mode = QMX::Core::UserMode::Player;
    engine::Event<QMX::Core::UserMode> Changed;
    QMX::Core::UserMode UserMode() const override { return Mode; }
    engine::Event<QMX::Core::UserMode>& OnUserModeChanged() override { return Changed; }
};

// The library's constructor takes effects, and members are built in declaration order, so effects
// has to stay declared above library.
struct Scalings
{
    QMX::Economy::EffectDefinitions effects;
    QMX::Economy::EffectLevelScalingLibrary library;
    explicit Scalings(const engine::AssetStore& store) : effects(store), library(store, effects) {}
};

// Keeps the building under test and the tab built over it. UseLevelsUpTo may replace the building
// before Show makes the tab; In, Selected and BeforeSelected read host or details, so they need a
// tab first.
struct UpgradeTabTest : hudtest::HudWithBuildings
{
    Scalings scalings{defs.store};
    Observer userMode;
    FeatureViewServices services;
    engine::SceneObject* building = nullptr;
    QMX::MapObjects::Upgradable* upgradable = nullptr;
    engine::SceneObject* host = nullptr;
    UpgradeDetailsUI* details = nullptr;
    int backToDetails = 0;
    std::unique_ptr<QMX::MapObjects::ProductProcessorBuildingDefinition> longDefinition;

    UpgradeTabTest()
    {
        services.Bus = &kit.bus;
        services.Dialogs = &dialogs;
        services.Tweens = &tweens;
        services.Currencies = &kit.currencies;
        services.UserMode = &userMode;
        system->SpawnMainBuilding();
        building = &system->SpawnBuilding(Def("SugarProcessingBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
        upgradable = building->GetComponent<QMX::MapObjects::Upgradable>();
        building->GetComponent<QMX::MapObjects::EffectScalingModelGroupApplicator>()->Initialize(
            scalings.library.Find(Def("SugarProcessingBuilding").ApplicableEffectsModel()));
    }
    /// A processor whose levels reach `max`, past every committed building, with a speed scaling at every
    /// level and a one-off perk at level 15, so that each level has its icon.
    void UseLevelsUpTo(int32_t max)
    {
        using namespace QMX::Economy;
        using QMX::Core::EffectTargetType;
        // The first field is the level a scaling starts from: 1 here, 15 for the one-off below.
        // Both ids have to exist in the loaded definitions, as they are dereferenced at once.
        const EffectScalingFields speed{1, *scalings.effects.Find("ProductionSpeedIncreasePercentage"), 0.02f,
                                        EffectTargetType::SpecificObjectId, "Speed every level"};
        const EffectScalingFields chance{15, *scalings.effects.Find("ProcessorDoubleProductionChancePercentage"), 0.1f,
                                         EffectTargetType::SpecificObjectId, "Double output at level 15"};
        scalings.library.Add(EffectLevelScalingModelGroup(
            "LongProcessorScaling", {UniqueEffectLevelScaling(chance)},
            {RepeatableEffectLevelScaling(speed, {1, false, 0, EffectGradeDisplay::Minor})}));
        // Copies the sugar building's definition so that only the maximum level and the scaling
        // name differ. The cast is to a reference, so it throws std::bad_cast if that definition
        // is ever of another type.
        longDefinition = std::make_unique<QMX::MapObjects::ProductProcessorBuildingDefinition>(
            dynamic_cast<const QMX::MapObjects::ProductProcessorBuildingDefinition&>(Def("SugarProcessingBuilding")));
        longDefinition->MaximumLevel = max;
        longDefinition->ApplicableEffects = "LongProcessorScaling";
        building = &system->SpawnBuilding(*longDefinition, {120, 12, 0}, 0, engine::Vec3{120, 0, 0});
        upgradable = building->GetComponent<QMX::MapObjects::Upgradable>();
        building->GetComponent<QMX::MapObjects::EffectScalingModelGroupApplicator>()->Initialize(
            scalings.library.Find("LongProcessorScaling"));
    }
    // Destroys the old tab and sets the level before the new one exists, so the strip is laid out
    // afresh and not rebalanced from an earlier selection. The selected icon is then the next
    // level: 13 after Show(12), or the maximum once that is reached. ASSERT_NE needs a function
    // that returns void.
    void Show(int32_t level)
    {
        if (host) host->Destroy();
        Step(1);
        upgradable->SetLevel(level);
        host = &Root().AddChild("Tab");
        engine::UiBuilder(*host).Stretch();
        details = UpgradeTab::Build(*building, *host, services, &scalings.library, [this] { ++backToDetails; });
        ASSERT_NE(details, nullptr);
        Step(2);
    }
    engine::SceneObject* In(const std::string& path) { return Find(*host, "UpgradeDetailsView/" + path); }
    int32_t Selected() const { return details->SelectedIcon()->IconUpgradableLevel(); }
    // Finds the selected level's position in the list, which equals the number of icons on its
    // left. With icons 4 to 20 and 13 selected the result is 9.
    int32_t BeforeSelected() const
    {
        const Levels levels = details->IconLevels();
        return static_cast<int32_t>(std::find(levels.begin(), levels.end(), Selected()) - levels.begin());
    }
    static Levels Range(int32_t from, int32_t to)
    {
        Levels l;
        for (int32_t k = from; k <= to; ++k)
            l.push_back(k);
        return l;
    }
};

TEST_F(UpgradeTabTest, TheStripKeepsItsWindowAroundTheSelectedLevel)
{
    ASSERT_EQ(upgradable->MaxLevel(), 10);
    Show(0);
    EXPECT_EQ(details->IconLevels(), Range(1, 8)) << "no icon stands for level 0";
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(In("Actions")->ActiveSelf());
    EXPECT_FALSE(In("Notice")->ActiveSelf());

    // Level 9 selects 10. Seven more icons would reach 17, but the list is cut at the maximum,
    // while all nine icons from 1 to 9 stay on the left.
    Show(9);
    EXPECT_EQ(details->IconLevels(), Range(1, 10));
    EXPECT_EQ(Selected(), 10);
    EXPECT_EQ(BeforeSelected(), 9) << "the first build keeps all before the current level";
    // One step back and one forward return to level 10, so only the trim differs: 10 - 8 = 2
    // becomes the first icon.
    details->SelectNext(-1);
    details->SelectNext(1);
    EXPECT_EQ(BeforeSelected(), 8) << "a move trims to eight";
    EXPECT_EQ(details->IconLevels(), Range(2, 10));
    // Nine taps go from 10 to 1; the other three press against the end and must change nothing.
    for (int i = 0; i < 12; ++i)
        Tap(*In("Strip/Left"));
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(details->IconLevels().front(), 1) << "never below level 1";
    EXPECT_EQ(details->IconLevels(), Range(1, 8));
    for (int i = 0; i < 12; ++i)
        Tap(*In("Strip/Right"));
    EXPECT_EQ(details->IconLevels().back(), 10) << "never above the maximum";
}

// Windows of icons past level ten: the first build, the first move's trim, and each move's rebalance.
TEST_F(UpgradeTabTest, LongLevelStripsKeepEightIconsEachSideOfTheSelection)
{
    struct Move
    {
        int direction;
        int32_t selected;
        Levels icons;
    };
    // After a move to level s the icons run from max(1, s - 8) to min(max, s + 7). The first build
    // counts its eight from the current level instead: level 12 of 15 gives 4 to 15 with 13
    // selected, so nine are on its left. Moving to 12 keeps 4 to 15, and moving on to 13 gives 5
    // to 15. Each case ends with a tap against an end of the strip, which leaves everything as it
    // was.
    struct Case
    {
        int32_t max, level;
        Levels first;
        int32_t selected;
        std::vector<Move> moves;
    } const cases[] = {
        {20,
         0,
         Range(1, 8),
         1,
         {{1, 2, Range(1, 9)}, {1, 3, Range(1, 10)}, {-1, 2, Range(1, 9)}, {-1, 1, Range(1, 8)}, {-1, 1, Range(1, 8)}}},
        {15,
         12,
         Range(4, 15),
         13,
         {{-1, 12, Range(4, 15)},
          {1, 13, Range(5, 15)},
          {1, 14, Range(6, 15)},
          {1, 15, Range(7, 15)},
          {1, 15, Range(7, 15)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::to_string(c.max) + ", level " + std::to_string(c.level));
        UseLevelsUpTo(c.max);
        Show(c.level);
        ASSERT_EQ(upgradable->MaxLevel(), c.max);
        EXPECT_EQ(details->IconLevels(), c.first);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_TRUE(In("Actions")->ActiveSelf()) << "the next level can start";
        EXPECT_FALSE(In("Notice")->ActiveSelf());
        for (const Move& m : c.moves) {
            Tap(*In(m.direction < 0 ? "Strip/Left" : "Strip/Right"));
            EXPECT_EQ(Selected(), m.selected);
            EXPECT_EQ(details->IconLevels(), m.icons) << "after a move to " << m.selected;
        }
    }
}

TEST_F(UpgradeTabTest, ScrollingALongStripStaysWithinItsLevels)
{
    UseLevelsUpTo(20);
    Show(12);
    EXPECT_EQ(details->IconLevels(), Range(4, 20)) << "nine before the selected level, seven after it";
    EXPECT_EQ(BeforeSelected(), 9);
    // The selection starts at 13, so seven taps reach 20 and the other 18 test the end. The limits
    // are checked after each tap because a wrong window on the way could still finish right.
    for (int i = 0; i < 25; ++i) {
        Tap(*In("Strip/Right"));
        const Levels levels = details->IconLevels();
        ASSERT_LE(levels.back(), 20);
        EXPECT_LE(BeforeSelected(), 8);
        EXPECT_LE(static_cast<int32_t>(levels.size()) - BeforeSelected(), 8) << "the selected and seven after";
    }
    // The first icon is 20 - 8 = 12. Level 13 is the next to build, so at 20 the notice asks for
    // the earlier levels first, while at level 1 it says completed.
    EXPECT_EQ(details->IconLevels(), Range(12, 20));
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Notice/Text"),
              Translator::GetTranslation(T::UpgradableActionNoticeCompletePrevious));
    for (int i = 0; i < 25; ++i) {
        Tap(*In("Strip/Left"));
        ASSERT_GE(details->IconLevels().front(), 1);
    }
    EXPECT_EQ(details->IconLevels(), Range(1, 8));
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Notice/Text"),
              Translator::GetTranslation(T::UpgradableActionNoticeCompleted));

    // Levelling up while the strip shows the start: the new far icon joins and the strip follows the level.
    Show(12);
    // The level changes under a live tab, with no Show, so the strip has to react by itself. The
    // selection goes from 13 to 14, whose window is 6 to 20: eight before it, and 14 + 7 = 21 cut
    // to the maximum.
    upgradable->SetLevel(13);
    Step(1);
    EXPECT_EQ(Selected(), 14);
    EXPECT_EQ(details->IconLevels().back(), 20);
    EXPECT_EQ(BeforeSelected(), 8);
}

TEST_F(UpgradeTabTest, NoticesAndTheStartButtonFollowTheSelection)
{
    // No level 11 exists, so the selection stays on 10 and the notice replaces the actions. The
    // button's label is still updated although its panel is hidden.
    Show(10);
    EXPECT_EQ(Selected(), 10);
    EXPECT_FALSE(In("Actions")->ActiveSelf());
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Notice/Text"),
              Translator::GetTranslation(T::UpgradableActionNoticeCompleted));
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Actions/Upgrade/Label"),
              Translator::GetTranslation(T::UpgradeButtonMaxLevelLabel));

    Show(3);
    // At level 3 only level 4 can start. Level 6 still has 4 and 5 before it and level 2 is
    // already done, so each shows its own notice in place of the actions.
    details->Select(6);
    EXPECT_FALSE(In("Actions")->ActiveSelf());
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Notice/Text"),
              Translator::GetTranslation(T::UpgradableActionNoticeCompletePrevious));
    details->Select(2);
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Notice/Text"),
              Translator::GetTranslation(T::UpgradableActionNoticeCompleted));
    details->Select(4);
    EXPECT_TRUE(In("Actions")->ActiveSelf());
    EXPECT_FALSE(In("Notice")->ActiveSelf());
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Header/Level"),
              Translator::GetTranslation(T::UpgradableCurrentLevelLabel, {engine::LogValue::From(int64_t{4})}));
}

TEST_F(UpgradeTabTest, AnUpgradeIsStartedOnlyWithTheFundsAndAfterAConfirmation)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 0;
    Show(0);
    const auto price = upgradable->CurrencyToUpgrade();
    ASSERT_FALSE(price.empty());
    // The price beyond the balance shows on the button, which still takes the press that offers a top-up.
    auto* priceLabel = In("Actions/Upgrade")->GetComponentInChildren<engine::Text>();
    // Label and face are read again after the balance changes, so the test also relies on the
    // button being refreshed in place and not rebuilt.
    auto* face = In("Actions/Upgrade")->GetComponent<engine::Image>();
    ASSERT_TRUE(priceLabel && face);
    const engine::Color unaffordable = QMX::Core::TweenColors{}.NegativeColor;
    EXPECT_EQ(priceLabel->GetColor(), unaffordable);
    EXPECT_NE(face->GetColor(), QMX::Hud::ViewParts::Action);
    EXPECT_TRUE(In("Actions/Upgrade")->GetComponent<engine::Button>()->Interactable());
    Tap(*In("Actions/Upgrade"));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0], "topup " + std::to_string(static_cast<int32_t>(price[0].second)) + " " +
                                  std::to_string(static_cast<int>(price[0].first)) + " store");
    EXPECT_EQ(upgradable->CurrentState(), UpgradableState::Normal);

    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    Step(1);
    EXPECT_NE(priceLabel->GetColor(), unaffordable) << "affordable, the price reads as usual";
    EXPECT_EQ(face->GetColor(), QMX::Hud::ViewParts::Action);
    Tap(*In("Actions/Upgrade"));
    ASSERT_EQ(dialogs.Log.size(), 2u);
    EXPECT_EQ(dialogs.Log[1],
              "confirm " + Translator::GetTranslation(
                               T::UpgradeDialogTitle,
                               {engine::LogValue::From(Def("SugarProcessingBuilding").TranslatedName())}));
    EXPECT_EQ(upgradable->CurrentState(), UpgradableState::Normal) << "nothing before the confirmation";
    // Runs the confirm action of the last dialog; the tap alone left the state at Normal.
    dialogs.LastConfirm();
    EXPECT_EQ(upgradable->CurrentState(), UpgradableState::Upgrading);
    Step(2);
    EXPECT_FALSE(In("Actions/Upgrade")->ActiveSelf());
    EXPECT_TRUE(In("Actions/Boost")->ActiveSelf());
    // A second confirmation answered late (the upgrade already runs) starts nothing and throws nothing.
    ASSERT_NO_THROW(dialogs.LastConfirm());
}

TEST_F(UpgradeTabTest, TheRunningUpgradeShowsOnItsIconAndCancelsOnlyFromTheCentre)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    Show(2);
    ASSERT_TRUE(upgradable->StartUpgrade());
    Step(2);
    // The icon and its cancel button are held across the selections below. This relies on level 3
    // staying in the strip while level 5 is selected, which the window of eight icons before the
    // selection allows.
    UpgradeLevelIconUI* next = details->SelectedIcon();
    ASSERT_EQ(next->IconUpgradableLevel(), 3);
    ASSERT_NE(next->Progress(), nullptr);
    engine::SceneObject& cancel = *Find(next->Object(), "Background/ProgressParent/UpgradeProgress/Column/Cancel");
    details->Select(5);
    Step(1);
    EXPECT_FALSE(cancel.GetComponent<engine::Button>()->IsInteractable()) << "off centre";
    // Calls the handler directly, past the disabled button. The empty log shows that the handler
    // makes its own check for the centre.
    next->Progress()->OnCancelPressed();
    EXPECT_TRUE(dialogs.Log.empty());
    details->Select(3);
    Step(1);
    EXPECT_TRUE(cancel.GetComponent<engine::Button>()->IsInteractable());
    Tap(cancel);
    ASSERT_EQ(dialogs.Log.size(), 1u);
    EXPECT_EQ(dialogs.Log[0], "confirm " + Translator::GetTranslation(T::UpgradeCancelDialogTitle));
    dialogs.LastConfirm();
    EXPECT_EQ(upgradable->CurrentState(), UpgradableState::Normal);
    Step(2);
    EXPECT_EQ(next->Progress(), nullptr);
}

TEST_F(UpgradeTabTest, AnObserverSeesNoProgressAndAFinishedUpgradeIsClaimed)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    // The mode is set and the upgrade started before Show, so the missing progress comes from the
    // observer mode and not from an idle building.
    userMode.Mode = QMX::Core::UserMode::Observer;
    ASSERT_TRUE(upgradable->StartUpgrade());
    Show(0);
    EXPECT_EQ(details->SelectedIcon()->Progress(), nullptr);
    // Goes past the end of the upgrade. Finishing does not raise the level by itself: the state
    // waits in ReadyToClaimUpgrade until the claim takes the level from 0 to 1, which moves the
    // selection to 2.
    kit.Frame(upgradable->UpgradeTime() + 5);
    Step(2);
    ASSERT_EQ(upgradable->CurrentState(), UpgradableState::ReadyToClaimUpgrade);
    EXPECT_TRUE(In("Actions/Claim")->ActiveSelf());
    Tap(*In("Actions/Claim"));
    EXPECT_EQ(upgradable->Level(), 1);
    Step(2);
    EXPECT_EQ(Selected(), 2) << "the strip moves on to the next level";
    EXPECT_TRUE(Find(*host, "UpgradeDetailsView/Strip/LevelIcons/Level1/Background/Completed")->ActiveSelf());
}

TEST_F(UpgradeTabTest, TotalsListTheChangedPerksFirst)
{
    // A levelled object whose effects come from the real factory over the committed scalings.
    QMX::Economy::EffectFactory factory(kit.world.effects, kit.world.clock, clock, scalings.effects);
    engine::SceneObject& object = kit.world.Object("Levelled");
    object.AddComponent<QMX::MapObjects::EffectScalingModelGroupApplicator>(factory, kit.world.effects)
        .Initialize(scalings.library.Find("ProcessorUpgradeEffectsScaling"));
    auto& levelled = object.AddComponent<QMX::MapObjects::Upgradable>(kit.Services());
    levelled.Initialize(Def("SugarProcessingBuilding"), "levelled");
    levelled.SetLevel(3);
    // The tab is built by hand because Show works on the fixture's own building.
    host = &Root().AddChild("Tab");
    engine::UiBuilder(*host).Stretch();
    details = UpgradeTab::Build(object, *host, services, &scalings.library, {});
    ASSERT_NE(details, nullptr);
    // Totals list every perk in force; the ones the selected level changes come first, tinted.
    struct Line
    {
        std::string text;
        bool tinted;
    };
    // Lines of the previous selection may still be among the children while they wait to be
    // destroyed. They are skipped, as counting them would mix two levels. A line counts as tinted
    // when it carries an Image itself.
    auto lines = [this] {
        std::vector<Line> out;
        for (engine::SceneObject& line : Find(*host, "UpgradeDetailsView/Perks")->Children())
            if (!line.IsDestroying())
                out.push_back({line.GetComponentInChildren<engine::Text>()->GetText(),
                               line.GetComponent<engine::Image>() != nullptr});
        return out;
    };
    bool sawUnchanged = false;
    for (int32_t k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // The plain listing tells how many perks level k changes; the totals for the same level
        // must then tint exactly that many. The object stays at level 3, so finished, next and
        // later levels are all covered.
        details->SetDisplayTotals(false);
        details->Select(k);
        Step(1);
        const size_t gains = details->PerkLines().size();
        details->SetDisplayTotals(true);
        Step(1);
        const std::vector<Line> totals = lines();
        ASSERT_GE(totals.size(), gains);
        size_t tinted = 0;
        for (size_t i = 0; i < totals.size(); ++i) {
            if (!totals[i].tinted) continue;
            // The index must equal the number of tinted lines met so far. Tinted lines at 0, 1 and
            // 2 pass; at 0, 1 and 3 the third compares 3 with 2 and fails.
            EXPECT_EQ(i, tinted++) << "a changed perk after an unchanged one";
        }
        EXPECT_EQ(tinted, gains);
        sawUnchanged |= totals.size() > gains;
    }
    // Without a level whose totals outnumber its gains, the order check above would have nothing
    // to prove.
    EXPECT_TRUE(sawUnchanged) << "some level keeps a perk it does not change";
    // The loop ends on level 10 and the title counts one higher, just as the map badge shows level
    // 0 as 1.
    EXPECT_EQ(TextOf(*host, "UpgradeDetailsView/Header/EffectsTitle/Title"),
              Translator::GetTranslation(T::UpgradableEffectListingTitleTotals, {engine::LogValue::From(int64_t{11})}));
}

TEST_F(UpgradeTabTest, TheMapBadgeShowsTheLevelBelowTheBuildingAndGlowsWhileAnUpgradeCanStart)
{
    QMX::Core::UIConfig config;
    QMX::MapObjects::BuildingViewLibrary views;
    UpgradableMapView::Extend(views, &config, &clock);
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 0;
    engine::SceneObject* made = views.UpgradableMapView(nullptr, *building->GetComponent<QMX::MapObjects::Building>());
    ASSERT_NE(made, nullptr);
    auto& badge = *made->GetComponent<UpgradableMapView>();
    EXPECT_EQ(badge.TrackedObject(), building);
    EXPECT_FLOAT_EQ(badge.MapViewHeight(), 0);
    EXPECT_LT(badge.PlanarShift().y, 0) << "below the building's middle";
    EXPECT_EQ(TextOf(*made, "Badge/Level"), "1") << "the level as the player counts it";
    EXPECT_FALSE(Find(*made, "CanUpgradeEffect")->ActiveSelf()) << "no money for the next level";

    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    Seconds(1.1); // the check runs every half second, its first run spread over the first second
    EXPECT_TRUE(Find(*made, "CanUpgradeEffect")->ActiveSelf());
    // No Step follows, so the text has to change within SetLevel itself.
    upgradable->SetLevel(3);
    EXPECT_EQ(TextOf(*made, "Badge/Level"), "4");
    // The badge's maker was given the address of config, a local, so the badge is removed before
    // config goes out of scope.
    made->DestroyImmediate();
}

TEST_F(UpgradeTabTest, TheTabsBadgeGlowsWhileAnUpgradeRunsFillsWithItAndSparklesOnceItCanBeClaimed)
{
    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 0;
    engine::SceneObject& tab = Root().AddChild("UpgradeTabButton");
    UpgradeStateNotificationUI& badge = UpgradeStateNotificationUI::Build(tab, &tweens, *upgradable);
    const auto fill = [&] {
        return Find(tab, "UpgradeStateNotification/UpgradeBackground/UpgradeFill")
            ->GetComponent<engine::Image>()
            ->FillAmount();
    };
    const auto shown = [&](const char* part) {
        return Find(tab, std::string("UpgradeStateNotification/") + part)->ActiveSelf();
    };
    Step(2);
    EXPECT_EQ(badge.WatchedUpgradable(), upgradable);
    EXPECT_FALSE(shown("Glow"));
    EXPECT_FALSE(shown("Particles"));
    // Kicking follows whether an upgrade can start, so it turns on with the balance alone, while
    // the glow waits for a running upgrade.
    EXPECT_FALSE(badge.Kicking()) << "no money for the next level";

    kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e9;
    Step(1);
    EXPECT_TRUE(badge.Kicking()) << "an upgrade can start";
    ASSERT_TRUE(upgradable->StartUpgrade());
    // Half the upgrade time should fill about half the image; the range of 0.3 to 0.7 leaves room
    // for the time the steps add.
    kit.Frame(upgradable->UpgradeTime() / 2);
    Step(1);
    EXPECT_TRUE(shown("Glow"));
    EXPECT_FALSE(shown("Particles"));
    EXPECT_GT(fill(), 0.3f);
    EXPECT_LT(fill(), 0.7f);

    // A full upgrade time on top of the half already spent goes well past the end, so the fill
    // must stop at 1.
    kit.Frame(upgradable->UpgradeTime());
    Step(1);
    ASSERT_EQ(upgradable->CurrentState(), UpgradableState::ReadyToClaimUpgrade);
    EXPECT_TRUE(shown("Glow"));
    EXPECT_TRUE(shown("Particles"));
    EXPECT_FLOAT_EQ(fill(), 1);
    tab.DestroyImmediate();
}

} // namespace
