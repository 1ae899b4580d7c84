// The collection minigames in the real program, headless, with the mouse: an extractor's collect button plays its
// minigame over the blurred map, every item swiped arrives in the storage as the minigame returns it, with the
// reward boxes and lucky units its seeded rolls say; a crop farm's field is harvested by dragging over it; left
// alone, the minigame shows a swiping hand over glowing items until the next touch; closing early keeps what was
// swiped; and a certain skip chance moves everything at once without a minigame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CollectionMinigameHands.hpp"
#include "FirstLessons.hpp"
#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Screen.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "minigames/collection/CollectionScenes.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/host/MinigameSystem.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
// The same number goes to the console's minigameseed command and to the test's own generator, so
// both draw the same rolls; a different value on either side would make the expected boxes and
// lucky units meaningless.
constexpr int32_t Seed = 20261230;

class Player final : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    // Used by Farm as the test for where a building may be placed, so that a tap on it lands away
    // from the screen's edges. The bounds are strict and follow the current screen size: at 1920
    // by 1080, x must lie between 260 and 1560 and y between 200 and 900.
    static bool InTheOpen(engine::Vec2 at)
    {
        return at.x > 260 && at.x < engine::Screen::Width() - 360 && at.y > 200 &&
               at.y < engine::Screen::Height() - 180;
    }
    /// A pressed finger dragged slowly from one point to another.
    apptest::Swipe Finger()
    {
        // The returned function captures this player by pointer, so it must not be called after
        // the player is gone. The 16 frames at the end give the minigame time to react, because
        // SwipeTheItems asks whether the item is collected as soon as the swipe returns.
        return [this](engine::Vec2 from, engine::Vec2 to) {
            pointer_.MoveMouse(from);
            Frames(2);
            pointer_.Drag(from, to, 12);
            Frames(16);
        };
    }
    void Click(engine::Vec2 at) { TapAt(at); }
    /// A finger put down at `at` and held there for a few frames, then lifted.
    void Press(engine::Vec2 at, const std::function<void()>& whileDown)
    {
        pointer_.MoveMouse(at);
        Frames(2);
        pointer_.Drag(at, at + engine::Vec2{1, 0}, 6);
        Frames(3);
        // Runs exactly once, before Press returns, so the callback may capture the caller's locals
        // by reference.
        whileDown();
        Frames(8);
    }
};

using apptest::MinigamePicture;

// A running game with one filled extractor. Members are destroyed in reverse order, so the player
// goes before the game it drives, and the game before the folder it keeps its data in; keep that
// order when adding members. The raw pointers are borrowed from the game's scene. If a step of the
// set-up fails, the constructor returns early and building stays null, which is why each test
// checks building before anything else.
struct Farm
{
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    std::unique_ptr<App::GameSession> game;
    std::unique_ptr<Player> player;
    MapObjects::Building* building = nullptr;
    MapObjects::StorageBuffer* buffer = nullptr;
    MapObjects::Storage* storage = nullptr;
    Hud::HUDViewController* hud = nullptr;
    std::string product;

    /// The region entered, and an extractor of that kind beside the headquarters in view, its buffer holding
    /// `units` (the test's set-up, as a save would bring it).
    Farm(const std::string& kindId, int64_t units)
    {
        // The terms are accepted in the data folder before a session is constructed on that same
        // folder.
        apptest::AcceptTerms(data->Path());
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data->Path(), .Pictures = true});
        MapObjects::Building* hq = apptest::EnterRegion(*game, Bavaria);
        if (!hq) return;
        apptest::SkipLessonsIfAsked(*game);
        player = std::make_unique<Player>(*game);
        engine::Container& scene = Scene();
        auto* buildings = game->Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
        // The cast gives null for an unknown kind as well as for one that is not a product
        // extractor, and the set-up then stops with building still null.
        const auto* kind = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(
            scene.Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId(kindId));
        if (!buildings || !kind) return;
        engine::SceneObject* placed =
            apptest::SpawnInView(*player, *buildings, *kind, hq->Object().Transform().Position(), Player::InTheOpen);
        if (!placed) return;
        building = placed->GetComponent<MapObjects::Building>();
        buffer = placed->GetComponentInChildren<MapObjects::StorageBuffer>(true);
        // The storage is reached through the buffer, so it is the one this extractor's goods are
        // collected into, and it stays null without a buffer. Stored and Buffered dereference
        // these pointers unchecked and need a finished set-up.
        storage = buffer ? buffer->AttachedStorage() : nullptr;
        product = kind->ProducedProduct()->ProductId();
        if (buffer) buffer->Deposit(product, units);
        hud = game->Scenes().FindObjectOfType<Hud::HUDViewController>();
        player->Frames(10);
    }
    // Looked up by name on each call and dereferenced at once, so it may be used only after the
    // region has been entered.
    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Minigames::MinigameSystem& Host() { return Scene().Get<Minigames::MinigameSystem>(); }
    void Console(const std::string& line) { game->Project().Get<engine::ConsoleRegistry>().Execute(line); }
    int64_t Stored() const { return storage->GetStoredProductAmount(product); }
    int64_t Buffered() const
    {
        // One product can lie in several stacks, so matching stacks are summed and other products
        // ignored: stacks of 8 and 5 give 13, and an empty buffer gives 0.
        int64_t n = 0;
        for (const auto& stack : buffer->CollectedProducts())
            if (stack->ProductDefinition().ProductId() == product) n += stack->Amount();
        return n;
    }
    std::size_t Boxes() { return Scene().Get<Economy::DropStashSystem>().UnopenedDropStashes().size(); }

    /// The building tapped on the map, then its collect button.
    bool PressCollect()
    {
        player->TapAt(player->OnScreen(building->Object().Transform().Position()));
        // The collect button is tapped only once the details view is open, which takes some frames
        // after the tap on the building. False means either that the view did not open in time or
        // that the button could not be tapped.
        if (!RunUntil(
                *game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10))
            return false;
        return player->Tap("Collect", "ResourceCollection");
    }
    Minigames::CollectionMinigameBase* Shown()
    {
        Minigames::CollectionMinigameBase* minigame = nullptr;
        // The condition stores the minigame it finds, so the pointer is still null after a
        // timeout. Callers cast the result, and a null stays null through the cast: their single
        // check covers both no minigame and one of the wrong kind.
        RunUntil(
            *game, [&] { return (minigame = apptest::ShownCollectionMinigame(*game)) != nullptr; }, 5);
        return minigame;
    }
};

TEST(CollectionMinigameProgram, SwipedUnitsArriveAsReturnedWithTheBoxesAndLuckyUnitsTheSeededRollsGive)
{
    Farm farm("BeetrootExtractor", 12);
    ASSERT_NE(farm.building, nullptr) << "an extractor stands beside the headquarters";
    // Chances high enough to be seen in a dozen units, and rolls that repeat.
    farm.Console("effectadd CollectionBasicBoxChance Percentage 0.1 -1");
    farm.Console("effectadd LuckyCollectionChance Percentage 0.15 -1");
    // Seeded before the collect button is pressed, because the press already uses up the first
    // roll, the one for the skip.
    farm.Console("minigameseed " + std::to_string(Seed));
    // Storage and boxes are compared as differences from here, so whatever the region starts with
    // does not matter.
    const int64_t storedBefore = farm.Stored();
    const std::size_t boxesBefore = farm.Boxes();

    ASSERT_TRUE(farm.PressCollect());
    auto* minigame = dynamic_cast<Minigames::ResourcelikeMinigame*>(farm.Shown());
    ASSERT_NE(minigame, nullptr) << "a beetroot farm's collection is swiped";
    EXPECT_TRUE(farm.Host().IsMinigameInProgress());
    engine::SceneObject* hudCanvas = farm.game->Scenes().Find("HUD");
    ASSERT_NE(hudCanvas, nullptr);
    EXPECT_FALSE(hudCanvas->GetComponent<engine::Canvas>()->Enabled()) << "the HUD hides while the minigame shows";
    const Minigames::ResourcelikeMinigameInput& offered = minigame->Input();
    ASSERT_EQ(offered.ChancedDrops.size(), 2u);
    const int tier = farm.buffer->CollectedProducts().front()->ProductDefinition().Tier();
    // The 0.1 is the effect added above: a tier 1 product gets 0.1 * 3 = 0.3, a tier 2 product 0.1
    // * 5 = 0.5.
    EXPECT_FLOAT_EQ(offered.ChancedDrops[0]->DropChance(), 0.1f * static_cast<float>(2 * tier + 1))
        << "the common box's chance grows with the product's tier";
    EXPECT_FLOAT_EQ(offered.ChancedDrops[1]->DropChance(), 0) << "no rare boxes without their chance";
    std::vector<Minigames::ResourcelikeMinigameOutput> results;
    // Results are copied into the vector as they arrive, so they can be read after the minigame
    // has closed. The subscription is held in a variable for the rest of the test.
    auto onResult =
        minigame->OnResult.Subscribe([&](const Minigames::ResourcelikeMinigameOutput& r) { results.push_back(r); });
    farm.player->Frames(30);
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_TRUE(apptest::Pictured(MinigamePicture(*farm.game, dir, "minigame-collection")));

    // The rolls as the seed gives them: the skip first, then per picked item its units for each box, then lucky.
    Core::DefaultRandomnessSource rolls(Seed);
    // Draws one roll per unit and counts those not above p: with p = 0.3 and rolls 0.12, 0.55 and
    // 0.27, three units give 2 hits. Zero units draw nothing.
    const auto chance = [&](float p, int64_t n) {
        int hits = 0;
        for (int64_t i = 0; i < n; ++i)
            hits += p >= rolls.NextFloat(0, 1);
        return hits;
    };
    // This check also uses up the skip's roll; without it every later roll would be off by one.
    EXPECT_GT(rolls.NextFloat(0, 1), 0.0f) << "no skip";
    int expectedBoxes = 0, expectedLucky = 0;
    // The order of the three lines matters, since they share one generator: an item of 2 units
    // takes two rolls for the common box, two for the rare one and two for the lucky units, before
    // the next item's.
    ASSERT_TRUE(apptest::SwipeTheItems(*minigame, farm.player->Finger(), [&](int64_t units) {
        expectedBoxes += chance(offered.ChancedDrops[0]->DropChance(), units);
        // The rare chance is zero here, yet its rolls must still be drawn to keep the generator in
        // step with the minigame's.
        expectedBoxes += chance(offered.ChancedDrops[1]->DropChance(), units);
        expectedLucky += chance(offered.LuckyCollectionChance, units);
    })) << "every item is picked by the finger passing over it";
    ASSERT_TRUE(RunUntil(
        *farm.game, [&] { return !results.empty(); }, 5))
        << "the minigame ends a second after";
    // The result comes before the host has finished, so the storage, boxes and HUD are looked at
    // only after this second wait.
    ASSERT_TRUE(RunUntil(
        *farm.game, [&] { return !farm.Host().IsMinigameInProgress(); }, 5));
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    EXPECT_TRUE(hudCanvas->GetComponent<engine::Canvas>()->Enabled()) << "the HUD is back";
    EXPECT_EQ(farm.hud->CurrentHUDViewState(), Hud::HUDViewState::ObjectDetailsView) << "back at the details";

    const Minigames::ResourcelikeMinigameOutput& result = results.front();
    const int64_t units = offered.ProductToCollect.Amount;
    EXPECT_GE(units, 12);
    EXPECT_EQ(result.CollectedProduct, (Minigames::ProductTransfer{farm.product, units}));
    EXPECT_EQ(result.LuckyDropsCount, expectedLucky);
    int boxes = 0;
    for (const auto& [drop, count] : result.SuccessfulChancedDrops)
        boxes += count;
    EXPECT_EQ(boxes, expectedBoxes);
    // With 12 units and 2 lucky ones, for example, the storage must have grown by exactly 14.
    EXPECT_EQ(farm.Stored() - storedBefore, units + expectedLucky) << "the swiped units and the lucky ones, no more";
    EXPECT_EQ(farm.Boxes() - boxesBefore, static_cast<std::size_t>(expectedBoxes)) << "one box per successful roll";
    // Guards the comparisons above: if both counts were zero, they would hold even with no reward
    // ever given.
    EXPECT_GT(expectedBoxes + expectedLucky, 0) << "the seed gives something to see";
}

TEST(CollectionMinigameProgram, ACropFarmsFieldIsHarvestedByPassingThePointerOverIt)
{
    Farm farm("WheatExtractor", 100);
    ASSERT_NE(farm.building, nullptr);
    const int64_t storedBefore = farm.Stored();
    ASSERT_TRUE(farm.PressCollect());
    auto* field = dynamic_cast<Minigames::CropFarmMinigame*>(farm.Shown());
    ASSERT_NE(field, nullptr) << "a wheat farm's collection is its field";
    farm.player->Frames(30);
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_TRUE(apptest::Pictured(MinigamePicture(*farm.game, dir, "minigame-cropfield")));
    // With a row limit the helper returns true even though cells remain, so the proof that
    // something was harvested is the collected amount checked below.
    ASSERT_TRUE(apptest::HarvestTheField(*field, farm.player->Finger(), 2));
    const int64_t offered = field->Input().ProductToCollect.Amount;
    ASSERT_GE(offered, 100);
    EXPECT_GE(field->CollectedAmount(), 20) << "two rows of ten cells";
    EXPECT_TRUE(apptest::Pictured(MinigamePicture(*farm.game, dir, "minigame-cropfield-harvested")));
    // Without a limit it sweeps the rows that remain and returns true only when no cell is left.
    ASSERT_TRUE(apptest::HarvestTheField(*field, farm.player->Finger()));
    ASSERT_TRUE(RunUntil(
        *farm.game, [&] { return !farm.Host().IsMinigameInProgress(); }, 5));
    EXPECT_EQ(farm.Stored() - storedBefore, offered) << "the whole field is in the storage";
}

TEST(CollectionMinigameProgram, ClosingEarlyKeepsWhatWasSwipedAndACertainSkipNeedsNoMinigame)
{
    Farm farm("BeetrootExtractor", 18);
    ASSERT_NE(farm.building, nullptr);
    const int64_t storedBefore = farm.Stored();
    ASSERT_TRUE(farm.PressCollect());
    auto* minigame = dynamic_cast<Minigames::ResourcelikeMinigame*>(farm.Shown());
    ASSERT_NE(minigame, nullptr);

    // Left alone, the minigame shows a hand swiping over the items, which glow; a touch takes both away, and
    // the hand comes back after the same while without one.
    auto* hint = farm.game->Scenes().FindObjectOfType<Minigames::SwipeGestureExplainer>();
    auto* glow = farm.game->Scenes().FindObjectOfType<Minigames::ChildHighlighter>();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(hint->IsGestureShown()) << "no hand while the player has just tapped";
    // Returns at once if the hand is already showing, so it proves a fresh appearance only when
    // the hand was hidden before the call. The limit is three times the delay, to leave room for
    // slow frames.
    const auto hintShown = [&] {
        return RunUntil(
            *farm.game, [&] { return hint->IsGestureShown(); }, 3 * Minigames::CollectionScenes::HintDelaySec);
    };
    ASSERT_TRUE(hintShown()) << "the hand shows after a while without a touch";
    engine::SceneObject* hand = apptest::FindActiveUnder(*farm.game, "Gesture", "SwipeGestureExplainer");
    ASSERT_NE(hand, nullptr) << "the hand is on screen";
    const engine::Rect from = UI::SeenRect(*hand->GetComponent<engine::RectTransform>());
    farm.player->Frames(20);
    const engine::Rect later = UI::SeenRect(*hand->GetComponent<engine::RectTransform>());
    EXPECT_TRUE(from.X != later.X || from.Y != later.Y) << "the hand moves along its swipe";
    EXPECT_TRUE(glow->IsHighlighted()) << "the items glow while the hand shows";
    // The leftmost item's place on screen. The press below lands 60 pixels away from it, because a
    // unit picked there would add to the five expected in the storage later.
    const engine::Vec2 item =
        apptest::OnMinigameScreen(*minigame, apptest::ItemsLeft(*minigame).front()->Object().Transform().Position());
    const engine::IFrameClock& clock = farm.Scene().Get<engine::IFrameClock>();
    double touched = 0;
    farm.player->Press(item + engine::Vec2{0, 60}, [&] {
        EXPECT_FALSE(hint->IsGestureShown()) << "a touch takes the hand away";
        EXPECT_EQ(apptest::FindActiveUnder(*farm.game, "Gesture", "SwipeGestureExplainer"), nullptr);
        touched = clock.Time();
    });
    // The glow fades over time, so it is waited for, while the hand must already be gone during
    // the touch.
    EXPECT_TRUE(RunUntil(
        *farm.game, [&] { return !glow->IsHighlighted(); }, 2))
        << "and the glow fades";
    EXPECT_TRUE(hintShown()) << "the hand comes back after another while alone";
    // The time was noted some frames into the press, so the measured wait can come out a little
    // short of the full delay; a tenth is allowed for that.
    EXPECT_GE(clock.Time() - touched, Minigames::CollectionScenes::HintDelaySec * 0.9)
        << "and not before the while is over";
    int64_t swiped = 0;
    // Stops after five items; the total of five units below also shows that each of them stood for
    // one unit.
    ASSERT_TRUE(apptest::SwipeTheItems(
        *minigame, farm.player->Finger(), [&](int64_t units) { swiped += units; }, 5));
    EXPECT_EQ(swiped, 5);
    EXPECT_FALSE(hint->IsGestureShown()) << "the swipes took the hand away";
    farm.player->Click(apptest::MinigameCloseButton(*minigame));
    ASSERT_TRUE(RunUntil(
        *farm.game, [&] { return !farm.Host().IsMinigameInProgress(); }, 5))
        << "✖ closes it";
    EXPECT_EQ(farm.Stored() - storedBefore, 5) << "what was swiped is kept";
    // Of the 18 units deposited, 18 - 5 = 13 must remain; more is accepted.
    EXPECT_GE(farm.Buffered(), 13) << "the rest waits in the buffer";
    EXPECT_EQ(farm.hud->CurrentHUDViewState(), Hud::HUDViewState::ObjectDetailsView) << "back at the details";

    // Every collection skips now: the whole buffer moves at the press, and no minigame loads.
    farm.Console("effectadd CollectionMinigameSkipChance Percentage 1 -1");
    // Measured anew after the first collection, so the five units already stored are not counted
    // again.
    const int64_t before = farm.Stored(), waiting = farm.Buffered();
    // The details view is still open, as just checked, so the button is tapped directly without
    // selecting the building first.
    ASSERT_TRUE(farm.player->Tap("Collect", "ResourceCollection"));
    EXPECT_FALSE(farm.Host().IsMinigameInProgress());
    EXPECT_EQ(apptest::ShownCollectionMinigame(*farm.game), nullptr);
    EXPECT_GE(farm.Stored() - before, waiting) << "skipped: the whole buffer is in the storage";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}

} // namespace
