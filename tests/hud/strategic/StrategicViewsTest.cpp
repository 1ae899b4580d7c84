/*
 * Checks the strategic views from the player's side: the region nameplates, the details panel with
 * its activation and level browser, and the strip for the current region. A typical test brings a
 * region into a state through the fixture, lets some frames pass, and then reads texts, visibility
 * or the HUD's view state from the scene tree. Taps go through the real buttons, so a test also
 * covers the path from a button to the world's state. The last part draws the HUD offscreen and
 * judges pixels, where the scene tree cannot tell whether something looks right. Level boundaries,
 * above all 9, 10 and 11, recur because several views change there.
 */
#include "hud/strategic/StrategicViewsFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/contracts/TutorialMarks.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "economy/levels/RegionLevelEffectsApplicator.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/strategic/CurrentRegionDisplay.hpp"
#include "hud/strategic/StrategicRegionDetailsView.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Hud::testing {
namespace {

using World::RegionState;

// Compares exactly, without tolerance. That works because a plate is expected to carry the shared
// colour unchanged, so no rounding comes between the two values.
bool Same(engine::Color a, engine::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(StrategicViewsTest, EveryRegionGetsOneNameplateNamedByItsIdAndCity)
{
    // Building the HUD has already spawned the plates, one for each of the atlas's four regions.
    ASSERT_EQ(views->Nameplates().size(), 4u);
    // The object's name joins id and city, so region 2 in City2 becomes "2_City2_MapView". The
    // visible label shows the city alone.
    EXPECT_EQ(Plate(2).Object().Name(), "2_City2_MapView");
    EXPECT_EQ(TextOf(Plate(2).Object(), "Plate/Name"), "City2");
    // Spawning must skip regions that already have a plate; otherwise a second call would leave
    // eight.
    views->SpawnViews();
    EXPECT_EQ(views->Nameplates().size(), 4u) << "a second pass adds nothing";
}

TEST_F(StrategicViewsTest, PlateColoursFollowTheRegionThroughItsStates)
{
    struct Case
    {
        // First the key for the plate's background, then the key for the text on it. Playable and
        // Frozen share a pair, so an opened region looks the same whether or not it is the current
        // one.
        RegionState state;
        const char* plate;
        const char* text;
    } const cases[] = {
        {RegionState::Inactive, "MainColorDark", "SecondaryColorLight"},
        {RegionState::InOpeningProcess, "MainColorNormal", "SecondaryColorLight"},
        {RegionState::Playable, "PrimaryColor", "MainColorDark"},
        {RegionState::Frozen, "PrimaryColor", "MainColorDark"},
    };
    for (const Case& c : cases) {
        const auto keys = StrategicRegionMapView::ColorKeysFor(c.state);
        EXPECT_STREQ(keys.first, c.plate) << static_cast<int>(c.state);
        EXPECT_STREQ(keys.second, c.text) << static_cast<int>(c.state);
    }
    // The value 7 is none of the states in the table. An unknown state has to throw and must not
    // fall back to some default colour.
    EXPECT_THROW(StrategicRegionMapView::ColorKeysFor(static_cast<RegionState>(7)), std::out_of_range);

    // Region 1 is entered first; region 3 is opened once region 1 reaches level 10.
    StrategicRegionMapView& plate = Plate(3);
    auto* stars = plate.Object().GetComponentInChildren<RegionStarsUI>(true);
    EXPECT_TRUE(Same(plate.regionNamePlate->GetColor(), SharedColor(&shared, "MainColorDark")));
    EXPECT_TRUE(Same(plate.regionNameText->GetColor(), SharedColor(&shared, "SecondaryColorLight")));
    EXPECT_FALSE(stars->IsBound()) << "an inactive region's stars are not bound";
    EXPECT_FALSE(plate.regionFulfillmentUI->Object().ActiveSelf());

    Region(1).UnlockRegion(false);
    ToLevel(1, 10);
    Region(3).UnlockRegion(false);
    Step();
    // An ASSERT, because the checks below make sense only in this state, and OpeningTracker is
    // used right after them.
    ASSERT_EQ(Region(3).State(), RegionState::InOpeningProcess);
    EXPECT_TRUE(Same(plate.regionNamePlate->GetColor(), SharedColor(&shared, "MainColorNormal")));
    // The stars are bound as soon as the opening starts, not only once the region is open.
    EXPECT_TRUE(stars->IsBound());
    EXPECT_TRUE(plate.regionFulfillmentUI->Object().ActiveSelf()) << "the still-needed products show";
    EXPECT_FALSE(plate.regionFulfillmentUI->ShownNeeds().empty());

    // Deliver everything: the region opens (frozen, as it is not the current one).
    for (const auto& need : Region(3).OpeningTracker()->Needs())
        Region(3).Components().Storage()->Deposit(need.ProductId, need.Amount);
    Step(2);
    ASSERT_EQ(Region(3).State(), RegionState::Frozen);
    EXPECT_TRUE(Same(plate.regionNamePlate->GetColor(), SharedColor(&shared, "PrimaryColor")));
    EXPECT_TRUE(Same(plate.regionNameText->GetColor(), SharedColor(&shared, "MainColorDark")));
    EXPECT_FALSE(plate.regionFulfillmentUI->Object().ActiveSelf()) << "the products disappear";
}

TEST_F(StrategicViewsTest, ADeliveredNeedShowsTheTickWhileOthersAreOpen)
{
    // The third region opened needs the final products of the two before it.
    Region(1).UnlockRegion(false);
    // Two more regions are opened on the strength of region 1 alone, so it goes to level 15 here;
    // level 10 is enough where just one more is opened.
    ToLevel(1, 15);
    Region(3).UnlockRegion(false);
    Region(4).UnlockRegion(false);
    Step();
    const auto needs = Region(4).OpeningTracker()->Needs();
    ASSERT_EQ(needs.size(), 2u);
    // Delivers the first need in full and leaves the second alone. Delivering both would open the
    // region, and the plate would then hide the list.
    Region(4).Components().Storage()->Deposit(needs[0].ProductId, needs[0].Amount);
    Step(2);
    const auto shown = Plate(4).regionFulfillmentUI->ShownNeeds();
    // A line is the product's id and then either the tick or the amount. A need for 20 of Final0
    // would read "Final0 20" before delivery.
    EXPECT_EQ(shown[0], needs[0].ProductId + " " + SharedSprite(&shared, "YesSharedIcon")) << "the shared tick";
    EXPECT_EQ(shown[1], needs[1].ProductId + " " + std::to_string(needs[1].Amount));
}

TEST_F(StrategicViewsTest, TheExtractorIconShowsFromLevelTenOfAnOpenedRegion)
{
    StrategicRegionMapView& plate = Plate(1);
    Region(1).UnlockRegion(false);
    Step();
    ToLevel(1, 9);
    // No frame is stepped between raising the level and looking. The icon has to follow the level
    // change itself, not a later update.
    EXPECT_FALSE(plate.regionExtractionUI->Object().ActiveSelf()) << "level 9";
    ToLevel(1, 10);
    EXPECT_TRUE(plate.regionExtractionUI->Object().ActiveSelf()) << "level 10";
    EXPECT_TRUE(plate.regionExtractionUI->IsInitialized());
    EXPECT_EQ(TextOf(plate.Object(), "Extraction/Icon"), "Final0");
    // The stars count within a tier: level 10 starts the next one, so a single star is lit, not
    // ten.
    EXPECT_EQ(plate.Object().GetComponentInChildren<RegionStarsUI>(true)->LitStars(), 1) << "level 10: a new tier";
}

TEST_F(StrategicViewsTest, ActivatingTheFirstRegionEntersItAtOnce)
{
    // No region has been opened yet, so region 1 can be activated without any level condition.
    TapRegion(1);
    engine::SceneObject* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(TextOf(*details, "InactiveRegionDetails/Instruction1"), "Ready to expand");
    EXPECT_EQ(TextOf(*details, "InactiveRegionDetails/Specialization/Name"), "Final0");
    EXPECT_EQ(TextOf(*hud.Canvas, "ModeViews/ObjectDetailsView/DetailsPanel/BasicDetailsPanel/Name"), "City1");
    // The button only opens the dialog. The region's state changes after the confirmation below.
    Tap(*Find(*details, "InactiveRegionDetails/ActivationAction/Activate"));
    engine::SceneObject* dialog = Popup("ConfirmDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(*dialog, "Panel/Text"), "Open a region for Final0 in City1?");
    Tap(*Find(*dialog, "Panel/Confirm"));
    Step(4);
    // The first region skips the opening process and its deliveries: it goes straight from
    // Inactive to Playable.
    EXPECT_EQ(Region(1).State(), RegionState::Playable);
    EXPECT_EQ(world->CurrentRegion(), &Region(1)) << "entered at once";
    EXPECT_EQ(world->CurrentMapViewState(), World::MapViewState::Local);
    // Entering closes the details, so the HUD is back in its map view and not in
    // ObjectDetailsView.
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
}

TEST_F(StrategicViewsTest, ALaterRegionStaysOnTheMapAndShowsWhatItNeeds)
{
    // Region 1 takes the one free place. With its level still below 10, region 3 has to wait, and
    // the details must say what is missing.
    Region(1).UnlockRegion(false);
    TapRegion(3);
    EXPECT_EQ(TextOf(*Details(), "InactiveRegionDetails/Instruction1"), "Not ready to expand");
    EXPECT_EQ(TextOf(*Details(), "InactiveRegionDetails/Instruction2"), "Reach ⭐Level 10 to open the next region");
    // The activation part exists but is switched off, so the test asks for its active state and
    // not for null.
    EXPECT_FALSE(Find(*Details(), "InactiveRegionDetails/ActivationAction")->ActiveSelf());
    // The panel stays open while the level rises. It must pick up the change without being opened
    // again.
    ToLevel(1, 10);
    Step();
    EXPECT_TRUE(Find(*Details(), "InactiveRegionDetails/ActivationAction")->ActiveSelf()) << "polled each frame";
    EXPECT_EQ(TextOf(*Details(), "InactiveRegionDetails/Instruction1"), "Ready to expand");
    Tap(*Find(*Details(), "InactiveRegionDetails/ActivationAction/Activate"));
    Tap(*Find(*Popup("ConfirmDialog"), "Panel/Confirm"));
    Step(2);
    EXPECT_EQ(Region(3).State(), RegionState::InOpeningProcess);
    // Unlike the first region, a later one is not entered: the player stays on the strategic map
    // with the details open, because products must be delivered first.
    EXPECT_EQ(world->CurrentMapViewState(), World::MapViewState::Global);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
    EXPECT_NE(Find(*Details(), "ActiveRegionDetails/Needs"), nullptr) << "the content follows the state";
    // The fixture records triggers in the order they fire, so this asks for the activation to be
    // the latest one, not merely to have happened.
    EXPECT_EQ(tutorial.back(), static_cast<int>(Core::TutorialTrigger::RegionActivation));
}

TEST_F(StrategicViewsTest, ObserversAreNotOfferedTheActivation)
{
    userMode->SetUserMode(Core::UserMode::Observer);
    // An observer can still open the details; what is withheld is the button.
    TapRegion(1);
    EXPECT_FALSE(Find(*Details(), "InactiveRegionDetails/ActivationAction")->ActiveSelf());
    // Changing the mode while the panel is open shows the button again after one frame, so the
    // mode is not read just once at opening.
    userMode->SetUserMode(Core::UserMode::Player);
    Step();
    EXPECT_TRUE(Find(*Details(), "InactiveRegionDetails/ActivationAction")->ActiveSelf());
}

TEST_F(StrategicViewsTest, AConfirmationThatCameTooLateChangesNothing)
{
    // Region 2 can be activated at this moment, so the dialog opens normally. The conditions
    // change only while it is waiting for an answer.
    TapRegion(2);
    Tap(*Find(*Details(), "InactiveRegionDetails/ActivationAction/Activate"));
    Region(1).UnlockRegion(false); // another region took the only free place meanwhile
    Step();
    // The confirmation must judge the region again at this point. Relying on the check made when
    // the dialog opened would unlock region 2 against the rules.
    Tap(*Find(*Popup("ConfirmDialog"), "Panel/Confirm"));
    Step(2);
    EXPECT_EQ(Region(2).State(), RegionState::Inactive) << "not unlocked, and nothing thrown";
    // The dialog closes even though nothing was unlocked, so the player is not left in front of a
    // question that no longer applies.
    EXPECT_EQ(Popup("ConfirmDialog"), nullptr);
}

TEST_F(StrategicViewsTest, TheLevelBrowserOpensOnTheNextLevel)
{
    Region(1).UnlockRegion(false);
    ToLevel(1, 7);
    world->TransitionToView(World::MapViewState::Global);
    Step();
    TapRegion(1);
    engine::SceneObject* browser = Find(*Details(), "OpenedRegionDetails/LevelUnlocks");
    ASSERT_NE(browser, nullptr);
    auto& ui = *browser->GetComponent<RegionProgressLevelUnlockDetailsUI>();
    // The region has level 7, so the browser starts on 7 + 1 = 8. That is also the furthest it
    // goes, which is why the right arrow is off and the left one works.
    EXPECT_EQ(ui.SelectedLevel(), 8);
    EXPECT_FALSE(Find(*browser, "Right")->GetComponent<engine::Button>()->Interactable());
    EXPECT_TRUE(Find(*browser, "Left")->GetComponent<engine::Button>()->Interactable());
    EXPECT_EQ(TextOf(*browser, "MainLabel"), "Next in City1");
    EXPECT_FALSE(Find(*browser, "Total")->ActiveSelf()) << "from level 11 on";
    Tap(*Find(*browser, "Left"));
    EXPECT_EQ(ui.SelectedLevel(), 7);
    // The heading depends on the selected level: one already reached reads "Unlocked", the one
    // ahead reads "Next".
    EXPECT_EQ(TextOf(*browser, "MainLabel"), "Unlocked in City1");
    EXPECT_EQ(TextOf(*browser, "Level"), "⭐Level 7");

    // PerksOf answers for any level, whatever is selected, so the cases need no tapping. Level 10
    // shows the order too: its own reward first, then the extractor with the product's icon.
    struct Case
    {
        int level;
        std::vector<std::string> icons;
    } const cases[] = {{7, {"🎁"}}, {5, {"🏆"}}, {10, {"🏆", "Final0"}}};
    for (const Case& c : cases) {
        std::vector<std::string> icons;
        for (const auto& perk : ui.PerksOf(c.level))
            icons.push_back(perk.Icon);
        EXPECT_EQ(icons, c.icons) << c.level;
    }
    EXPECT_EQ(ui.PerksOf(10).back().Text, "Global extractor in City1");
}

TEST_F(StrategicViewsTest, TheBrowserListsTheBuildingsAndVehiclesALevelUnlocks)
{
    using U = Core::ProgressUnlockType;
    // The flag tells whether each region earns the unlock for itself. True, as here, lists it in
    // any region's browser; false makes it global, and it then appears in the first region's
    // alone.
    levelTable.Unlocks[3] = {{U::T1Buildings, true}};
    levelTable.Unlocks[8] = {{U::T1Cars, true}};
    levelTable.Unlocks[6] = {{U::T1Cars, false}};
    // Tied to T1Buildings, so it appears at level 3. The plane from the fixture carries the same
    // unlock type and joins it there.
    levelTable.Buildings = {{"Mill", "Mill", "🌾", U::T1Buildings}};
    Region(1).UnlockRegion(false);
    ToLevel(1, 7);
    world->TransitionToView(World::MapViewState::Global);
    Step();
    TapRegion(1);
    auto& ui =
        *Find(*Details(), "OpenedRegionDetails/LevelUnlocks")->GetComponent<RegionProgressLevelUnlockDetailsUI>();
    using Perk = RegionProgressLevelUnlockDetailsUI::Perk;
    // Folds a perk into one string with icon, text and a mark for the silhouette, so a failed
    // comparison prints the whole list readably.
    auto listed = [](const std::vector<Perk>& perks) {
        std::vector<std::string> out;
        for (const Perk& p : perks)
            out.push_back(p.Icon + " " + p.Text + (p.Silhouette ? " (dark)" : ""));
        return out;
    };
    // Each unlock's buildings come before its vehicles; the next level hides their names and darkens them.
    EXPECT_EQ(listed(ui.PerksOf(3)),
              (std::vector<std::string>{"🎁 " + UI::Translator::Get(UI::Translations::LevelUpBoxGenericName), "🌾 Mill",
                                        "🛩️ Twin Prop"}));
    // Level 8 is the next one: the car appears under the general label for a new vehicle, and
    // dark, instead of as "Delivery Van".
    EXPECT_EQ(listed(ui.PerksOf(8)),
              (std::vector<std::string>{"🎁 " + UI::Translator::Get(UI::Translations::LevelUpBoxGenericName),
                                        "🚐 " + UI::Translator::Get(UI::Translations::NewVehicleLabel) + " (dark)"}));
    ASSERT_EQ(ui.SelectedLevel(), 8);
    std::vector<std::string> shown;
    // Reads the rows actually drawn for level 8. Rows being destroyed are left over from an
    // earlier list and must not be counted.
    for (engine::SceneObject& perk : Find(ui.Object(), "Perks")->Children())
        if (!perk.IsDestroying()) shown.push_back(TextOf(perk, "Icon") + " " + TextOf(perk, "Text"));
    EXPECT_EQ(shown.back(), "🚐 " + UI::Translator::Get(UI::Translations::NewVehicleLabel)) << "drawn as listed";
    // Level 6 has been reached, so the car carries its real name here, while the same car at level
    // 8 is still hidden.
    EXPECT_EQ(listed(ui.PerksOf(6)).back(), "🚐 Delivery Van") << "a global unlock in the first region";

    // A second region, opened by its deliveries.
    ToLevel(1, 10);
    Region(3).UnlockRegion(false);
    // Delivering what the tracker asks for finishes the opening. The region ends up Frozen because
    // it has not been entered.
    for (const auto& need : Region(3).OpeningTracker()->Needs())
        Region(3).Components().Storage()->Deposit(need.ProductId, need.Amount);
    Step(2);
    ASSERT_EQ(Region(3).State(), RegionState::Frozen);
    TapRegion(3);
    auto& second =
        *Find(*Details(), "OpenedRegionDetails/LevelUnlocks")->GetComponent<RegionProgressLevelUnlockDetailsUI>();
    // One entry is left at level 6, so the car is missing. At level 3 the plane is still listed,
    // because that unlock belongs to each region.
    EXPECT_EQ(listed(second.PerksOf(6)).size(), 1u) << "global unlocks only in the first region's browser";
    EXPECT_EQ(listed(second.PerksOf(3)).back(), "🛩️ Twin Prop");
}

TEST_F(StrategicViewsTest, EnteringAnOpenedRegionFromItsDetails)
{
    // Unlocking directly, without the dialog, opens region 1 but does not enter it. That leaves
    // the Enter button something to do.
    Region(1).UnlockRegion(false);
    Step();
    TapRegion(1);
    Tap(*Find(*Details(), "OpenedRegionDetails/Enter"));
    Step(4);
    EXPECT_EQ(world->CurrentRegion(), &Region(1));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
}

TEST_F(StrategicViewsTest, AnOpenedRegionSendsByPlaneFromItsDetails)
{
    Region(1).UnlockRegion(false);
    Step();
    TapRegion(1);
    // Only the path is kept. The details are looked up again at each use, so no pointer survives a
    // change of the panel.
    const std::string send = "OpenedRegionDetails/PlaneTransfer/SetDestination/ReadyState/SendByPlane";
    // The lessons point at it as at an extractor's send, and it stays usable while a lesson waits for the send.
    const auto marks = Core::FindPointables(*Find(*Details(), send), Core::PointableObjectId::ExtractorSendButton);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front()->PointerType(), Core::PointablePointerType::Tap);
    const auto* usable = Find(*Details(), send)->GetComponent<Core::TutorialSelectable>();
    ASSERT_NE(usable, nullptr);
    EXPECT_EQ(usable->ActiveForExpectedTrigger(), Core::TutorialTrigger::TargetSelectionViewStarted);
    // The button reacts to the storage: tapping it with nothing stored must leave the view as it
    // is. This comes first so that the later change of view can be put down to the deposit.
    Tap(*Find(*Details(), send));
    Step(4);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView) << "nothing stored to send";
    // Which product it is does not matter here, so the first available one is taken; ten units are
    // enough to have something to send.
    Region(1).Components().Storage()->Deposit(products.AvailableProducts().begin()->first, 10);
    Seconds(1.1); // the panel looks at the storage again
    Tap(*Find(*Details(), send));
    Step(4);
    // With goods in the storage the same tap leads on to choosing the target region.
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::StrategicRegionTargetSelectionView);
}

TEST_F(StrategicViewsTest, TheWayToTheRegionsProductionShowsFromTheTierWhereItsExtractorStarts)
{
    Region(1).UnlockRegion(false);
    Step();
    TapRegion(1);
    // The pointer is kept on purpose: the gate is one object that is switched on and off, so the
    // test can watch it without opening the panel again.
    engine::SceneObject* gate = Find(*Details(), "OpenedRegionDetails/ProductionTabGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->ActiveSelf()) << "below level 10";
    // The same top-up as ToLevel: the experience needed for the level minus what the region
    // already has.
    World::RegionLevelingData& levels = Region(1).LevelInformation();
    levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(9) -
                         levels.CurrentExperience());
    Step();
    EXPECT_FALSE(gate->ActiveSelf()) << "level 9 is still tier 1";
    levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(10) -
                         levels.CurrentExperience());
    Step();
    EXPECT_TRUE(gate->ActiveSelf()) << "level 10 opens tier 2 while the details are open";
}

TEST_F(StrategicViewsTest, PlatesShowOnlyOnTheStrategicMap)
{
    Region(1).UnlockRegion(false);
    // Entering runs asynchronously. Forget lets it run without waiting for its result, and the
    // three frames after it give it time to finish.
    world->SetCurrentRegion(Region(1), true).Forget();
    Step(3);
    // Checks the plate of region 2, not of the one entered: plates vanish together with the
    // strategic map, whichever region they belong to.
    EXPECT_FALSE(Plate(2).Object().ActiveSelf());
    world->TransitionToView(World::MapViewState::Global);
    Step();
    EXPECT_TRUE(Plate(2).Object().ActiveSelf());
}

} // namespace
} // namespace QMX::Hud::testing

namespace QMX::Hud::testing {
namespace {

// Holds the channels as int and not as bytes, so that differences between them can go below zero
// without wrapping.
struct Rgb
{
    int r, g, b;
};

/// The HUD drawn into an offscreen frame of the test's screen.
struct Shot
{
    // Three bytes per pixel, row after row from the top, as ReadPixelsRgb delivers them.
    std::vector<std::uint8_t> pixels;
    int width = 0;
    // With a frame 2560 wide and 1440 high, the point (0, 1439) is the top left corner and gives
    // index 0, while (0, 0) gives row 1439 and index 1439 * 2560 * 3 = 11051520. The point must
    // lie inside the frame, since nothing here checks the bounds, and height must be the frame's
    // real height.
    Rgb At(engine::Vec2 p, int height) const
    {
        // Screen points count from the bottom; the frame's rows from the top.
        const std::size_t i =
            (static_cast<std::size_t>(height - 1 - static_cast<int>(p.y)) * width + static_cast<std::size_t>(p.x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

TEST_F(StrategicViewsTest, TheCurrentRegionsStripNamesItCentresOnItAndOpensWhatItsLevelsUnlock)
{
    // The strip itself is there from the start; it is its content that is hidden. So it can be
    // found once and kept.
    engine::SceneObject& strip = *Find(*hud.Canvas, "ModeViews/MapView/CurrentRegionDisplay");
    auto* display = strip.GetComponent<CurrentRegionDisplay>();
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(Find(strip, "Content")->ActiveSelf()) << "no region is current yet";
    // An empty optional stands for having nowhere to go, so no coordinate has to double as "none".
    EXPECT_FALSE(display->CentringTarget().has_value()) << "the centre button does nothing before a region";

    Region(1).UnlockRegion(false);
    world->SetCurrentRegion(Region(1), true).Forget();
    ToLevel(1, 4);
    Step(3);
    EXPECT_TRUE(Find(strip, "Content")->ActiveSelf());
    EXPECT_EQ(TextOf(strip, "Content/RegionName"), Region(1).Info().RegionName());
    EXPECT_EQ(TextOf(strip, "Content/Stars"), UI::InlineColoredStarsForRegionLevel(4));
    ToLevel(1, 5);
    Step();
    EXPECT_EQ(TextOf(strip, "Content/Stars"), UI::InlineColoredStarsForRegionLevel(5)) << "follows a level-up";
    // The target is checked on the strategic map, where the region's centroid is the place to look
    // at.
    world->TransitionToView(World::MapViewState::Global);
    Step(2);
    ASSERT_TRUE(display->CentringTarget().has_value());
    EXPECT_FLOAT_EQ(display->CentringTarget()->x, Region(1).Centroid().x) << "the strategic map centres on its middle";
    Tap(*Find(strip, "Content/Centre"));
    // The fake camera records the requests and moves nothing. Exactly one entry means that a tap
    // does not ask twice.
    ASSERT_EQ(mapCamera.Centres.size(), 1u) << "🎯 asks the map camera to look there";
    EXPECT_FLOAT_EQ(mapCamera.Centres[0].Target.x, Region(1).Centroid().x);

    Tap(*Find(strip, "Content/Unlocks"));
    engine::SceneObject* window = Popup("RegionLevelUnlockWindow");
    ASSERT_NE(window, nullptr);
    auto* browser = window->GetComponentInChildren<RegionProgressLevelUnlockDetailsUI>();
    ASSERT_NE(browser, nullptr);
    // The region is at level 5 by now, so the window starts on 6. It is the same browser as in the
    // region's details, here inside a popup.
    EXPECT_EQ(browser->SelectedLevel(), 6) << "it opens on the next level";
    Tap(*Find(*window, "Panel/Close"));
    EXPECT_EQ(Popup("RegionLevelUnlockWindow"), nullptr);
}

TEST_F(StrategicViewsTest, TheUnlockWindowsArrowsLookOffWhereTheyCannotGoAndStepTheLevelWhereTheyCan)
{
    Region(1).UnlockRegion(false);
    world->SetCurrentRegion(Region(1), true).Forget();
    ToLevel(1, 4);
    Step(3);
    Tap(*Find(*hud.Canvas, "ModeViews/MapView/CurrentRegionDisplay/Content/Unlocks"));
    engine::SceneObject* window = Popup("RegionLevelUnlockWindow");
    ASSERT_NE(window, nullptr);
    auto& browser = *window->GetComponentInChildren<RegionProgressLevelUnlockDetailsUI>();
    engine::SceneObject& left = *Find(*window, "Panel/LevelUnlocks/Left");
    engine::SceneObject& right = *Find(*window, "Panel/LevelUnlocks/Right");
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    // How far the darkest pixel of an arrow lies below the window's light panel: a faded arrow is pale.
    auto depth = [&](engine::SceneObject& arrow) {
        // Brings the layout up to date without letting time pass, so that measuring does not
        // change what is measured.
        ui.Update(0);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
        const Shot frame{device->ReadPixelsRgb(), 2560};
        const engine::Rect r = arrow.GetComponent<engine::RectTransform>()->ScreenRect();
        // Only green is compared, which is enough for light against dark. Starting from 255 lets
        // any pixel replace it.
        int darkest = 255;
        // Stays 2 pixels away from the borders, so the neighbourhood of the arrow does not count,
        // and looks at every second pixel both ways.
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 2)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 2)
                darkest = std::min(darkest, static_cast<int>(frame.At({x, y}, 1440).g));
        // A darkest value of 47 gives 200 for a strong arrow; 197 gives 50 for a pale one.
        return 247 - darkest;
    };
    EXPECT_EQ(browser.SelectedLevel(), 5) << "it opens on the next level, the last";
    // Measured while left is usable and right is not. The usable depth is kept as the yardstick
    // for the later check.
    const int usable = depth(left), off = depth(right);
    // The faded arrow must have less than half the depth of the usable one. With 200 and 50, 100 <
    // 200 holds. Comparing the two arrows avoids fixing exact colours.
    EXPECT_LT(off * 2, usable) << "➡ cannot go past the next level and looks it";
    // The arrow must also do nothing when tapped; looking switched off would not be enough.
    Tap(right);
    EXPECT_EQ(browser.SelectedLevel(), 5);

    Tap(left);
    EXPECT_EQ(browser.SelectedLevel(), 4);
    // The same measure the other way round: the right arrow now has to reach more than half the
    // depth of a usable one.
    EXPECT_GT(depth(right) * 2, usable) << "now ➡ can go, and looks it";
    Tap(right);
    EXPECT_EQ(browser.SelectedLevel(), 5) << "➡ goes to the next level";
    EXPECT_EQ(TextOf(*window, "Panel/LevelUnlocks/MainLabel"), "Next in " + Region(1).Info().RegionName());
}

TEST_F(StrategicViewsTest, LevelsPastTenListTheirRegionEffectsAndTheirTotals)
{
    // A separate set of real effect definitions, factory and system. It hides the fixture's
    // scripted member of the same name, whose effects change nothing and would leave the list
    // without anything to show.
    Economy::Testing::EffectWorld effects;
    effects.definitions.Add(Economy::EffectDefinition("ExtractionAmountIncreaseFlat",
                                                      Core::ApplicableGameProperty::ExtractionAmountIncrease,
                                                      Core::EffectValueType::Flat, "➕"));
    // Built after the definition has been added, because the library receives the definitions in
    // its constructor.
    Economy::EffectLevelScalingLibrary library(assets, effects.definitions);
    const Economy::EffectLevelScalingModelGroup* group = library.Find("PostExtractorActivationEffectsScaling");
    ASSERT_NE(group, nullptr);
    Economy::RegionLevelEffectsApplicator applicator(*group, effects.factory, effects.system);
    // From here on the level table hands out this applicator instead of itself, so it must be in
    // place before the region's level is raised.
    levelTable.Applicator = &applicator;
    Region(1).UnlockRegion(false);
    ToLevel(1, 12);
    // Starts from the container's services and then swaps the effect factory and system, because
    // the container still holds the scripted ones.
    StrategicViewServices services = StrategicViewServices::From(container);
    services.World = world;
    services.EffectFactory = &effects.factory;
    services.Effects = &effects.system;
    engine::SceneObject& popups = *Find(*hud.Canvas, "PopupElements");
    // The window is made straight from its template. Opened by a tap, it would not get the
    // replaced services.
    RegionProgressLevelUnlockWindowUI& window = StrategicRegionDetailsTemplates::LevelUnlockWindow(popups, services);
    window.Initialize(Region(1));
    Step();
    RegionProgressLevelUnlockDetailsUI& browser = *window.unlockDetails;

    // The boundary lies between 10 and 11. With the region at level 12, 13 is the next level, so
    // effects are listed ahead of being reached.
    struct Case
    {
        int level;
        bool effects;
    } const cases[] = {{10, false}, {11, true}, {13, true}};
    for (const auto& c : cases) {
        // False asks for what this one level brings; true, used further down, asks for the totals
        // up to and including it.
        const auto perks = browser.EffectPerksOf(c.level, false);
        EXPECT_EQ(!perks.empty(), c.effects) << c.level;
        for (const auto& perk : perks) {
            EXPECT_FALSE(perk.Icon.empty()) << c.level;
            EXPECT_NE(perk.Text.find("extraction"), std::string::npos) << perk.Text;
        }
    }
    // The last perk of the full list has to be the last effect, so effects are appended after the
    // level's other rewards.
    EXPECT_EQ(browser.PerksOf(11).back().Text, browser.EffectPerksOf(11, false).back().Text) << "effects come last";
    ASSERT_TRUE(browser.totalListingButton->ActiveSelf()) << "past level 10";
    Tap(*browser.totalListingButton);
    engine::SceneObject* listing = Popup("ListingWindow");
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(TextOf(*listing, "Panel/Title"),
              UI::Translator::Get(UI::Translations::RegionEffectListingTotalWindowTitle,
                                  UI::InlineColoredStarsForRegionLevel(12)));
    // One row per total effect, so the listing neither drops nor repeats any.
    EXPECT_EQ(listing->GetComponent<UI::GenericItemsListingWindowUI>()->ItemsHost().ChildCount(),
              browser.EffectPerksOf(12, true).size());
    // The totals include the level's own effects, so there can never be fewer of them.
    EXPECT_GE(browser.EffectPerksOf(12, true).size(), browser.EffectPerksOf(12, false).size());
}

TEST_F(StrategicViewsTest, ScreenshotOfARegionsDetails)
{
    TapRegion(1);
    // The same size as the frames read by At below. The width goes into Shot, the height is passed
    // with each call.
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    Shot frame{device->ReadPixelsRgb(), 2560};
    const engine::Rect b = Find(*Details(), "InactiveRegionDetails/ActivationAction/Activate")
                               ->GetComponent<engine::RectTransform>()
                               ->ScreenRect();
    // A point 12 pixels in from the button's corner hits its surface and avoids both the edge and
    // the text.
    const Rgb button = frame.At({b.X + 12, b.Y + 12}, 1440); // beside its label
    // Allows 4 steps per channel for blending and rounding, which still tells this green from a
    // switched-off or missing button.
    EXPECT_NEAR(button.r, 41, 4);
    EXPECT_NEAR(button.g, 158, 4);
    EXPECT_NEAR(button.b, 97, 4);
    engine::RectTransform& card =
        *Find(*Details(), "InactiveRegionDetails/Specialization")->GetComponent<engine::RectTransform>();
    const engine::Rect r = card.ScreenRect();
    const Rgb edge = frame.At({r.X + 8, r.Y + 8}, 1440);
    EXPECT_GT(edge.r, 200) << "the light specialisation card";
    // The card's name is written in dark text: some dark pixels inside it.
    int dark = 0;
    // Walks along the card's middle row, starting 160 pixels in and taking every third pixel. The
    // comparison gives 0 or 1, so dark ends up as the number of dark samples.
    for (float x = r.X + 160; x < r.X + r.Width - 20; x += 3)
        dark += frame.At({x, r.Y + r.Height / 2}, 1440).r < 100;
    // Asks for at least four dark samples, so a single stray pixel does not pass for a written
    // name.
    EXPECT_GT(dark, 3);
}

} // namespace
} // namespace QMX::Hud::testing
