// The collection minigames in their own scenes: the items and how the units split over them, a pick's count,
// floaters and bonus rolls, the crop field's grid and harvest by a drag, the hint, and the result a close gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../MinigameRig.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "minigames/collection/CollectionScenes.hpp"
#include "minigames/collection/CropFarmMinigame.hpp"
#include "minigames/collection/ResourcelikeMinigame.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/core/MinigameResourceCollectionFloater.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

using namespace QMX::Minigames;
using QMX::MapObjects::CropsRenderer;
using QMX::MapObjects::FieldGrid;
using T = QMX::UI::Translations;

namespace {

std::string Text(const QMX::UI::TranslationEntry& entry)
{
    return QMX::UI::Translator::GetTranslation(entry);
}
// For entries with one number in them, such as the count in the "left" header.
std::string Text(const QMX::UI::TranslationEntry& entry, int64_t n)
{
    return QMX::UI::Translator::GetTranslation(entry, {engine::LogValue::From(n)});
}

/// A collection minigame of the real scenes, started through the host and initialised as the launcher does.
template <class TGame> struct Played
{
    // Declared before host, whose constructor takes the bus, sounds, scenes and capture out of it.
    minigametest::MinigameRig rig;
    MinigameSystem host{rig.bus, rig.sounds, rig.scenes, rig.capture};
    TGame* game = nullptr;
    std::vector<ResourcelikeMinigameOutput> results;
    engine::Subscription onResult;
    std::vector<float> rolls;
    // Index of the next scripted roll, and so also the number of scripted rolls used up so far.
    std::size_t rolled = 0;

    // Registers both collection scenes, starts the one named, and feeds the game its input. The
    // order matters: the scenes must be registered before StartGame asks for one, and the game
    // pointer exists only after the start task has finished.
    Played(const char* scene, int64_t amount, std::vector<ChancedDropRef> drops = {}, float lucky = 0,
           std::vector<float> rollValues = {})
        : rolls(std::move(rollValues))
    {
        engine::Screen::SetSize(1280, 720);
        rig.input.SetMousePresent(true);
        rig.scenes.CreateScene(MinigameSystem::MainSceneName);
        const CollectionSceneServices services{rig.render, rig.tweens, rig.input, rig.frames, [] { return 0.5f; }};
        // The services are captured by value, because the builder is handed to the scene manager
        // and must not refer to a local of this constructor.
        rig.scenes.RegisterScene(CollectionScenes::ResourceGathering,
                                 [services](engine::Scene& s) { CollectionScenes::BuildGathering(s, services); });
        rig.scenes.RegisterScene(CollectionScenes::ResourceExtractor,
                                 [services](engine::Scene& s) { CollectionScenes::BuildExtractor(s, services); });
        // Starting is asynchronous. Two frames let the task finish, and only then can its Result
        // be read.
        engine::Task<TGame*> start = host.StartGame<TGame>(scene);
        rig.Frames(2);
        game = start.Result();
        // The roll function hands out rollValues in order, then 0.99 for good. A roll hits when it
        // is at or below the chance, so 0.99 misses every chance under it, and tests that script
        // no rolls get no bonuses.
        ResourcelikeMinigameInput input{
            .ProductToCollect = {"Beetroot", amount},
            .CollectedProductIcon = std::nullopt,
            .ChancedDrops = std::move(drops),
            .ResourceModel = std::nullopt,
            .LuckyCollectionChance = lucky,
            .LuckyCollectionColorHex = "FFD700",
            .ChanceRollFunction = [this] { return rolled < rolls.size() ? rolls[rolled++] : 0.99f; }};
        game->Init(input);
        onResult = game->OnResult.Subscribe([this](const ResourcelikeMinigameOutput& r) { results.push_back(r); });
        rig.Frame();
    }
    std::string Header() const { return game->SceneController()->HeaderText(); }
    // Passing true also finds inactive objects, which matters because a floater is hidden during
    // its delay.
    std::size_t Floaters() const
    {
        return rig.scenes.template FindObjectsOfType<MinigameResourceCollectionFloater>(true).size();
    }
    // Fires the click event directly, so a close needs neither the pointer nor a frame.
    void Close() { game->SceneController()->CloseButton()->OnClick.Invoke(); }
    // Drops the depth, leaving the pixel position that the pointer injector works with.
    engine::Vec2 Screen(engine::Vec3 world) const
    {
        const engine::Vec3 s = game->MainCamera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST(MinigameResourceSpawner, SplitsTheUnitsEvenlyOverTheShuffledPoints)
{
    struct Case
    {
        int64_t Numerator, Denominator;
        std::vector<int64_t> Parts;
    };
    // The remainder goes out one unit at a time from the front: 7 over 3 is 2 each with 1 left,
    // giving 3, 2, 2. A denominator of zero gives an empty list instead of a division.
    for (const Case& c : {Case{7, 3, {3, 2, 2}}, Case{2, 2, {1, 1}}, Case{6, 3, {2, 2, 2}}, Case{5, 0, {}}})
        EXPECT_EQ(MinigameResourceSpawner::DivideEvenly(c.Numerator, c.Denominator), c.Parts)
            << c.Numerator << "/" << c.Denominator;
}

TEST(ResourcelikeMinigame, LaysOutOneItemPerPointAsFarAsTheUnitsGo)
{
    constexpr int points = CollectionScenes::SpawnColumns * CollectionScenes::SpawnRows;
    struct Case
    {
        int64_t Amount;
        std::size_t Items;
        int64_t Largest;
    };
    // Fewer units than points gives one item per unit. With points * 2 + 1 units, every point gets
    // 2 and one gets the spare unit, so the largest is 3. Zero units lay out no items, and largest
    // keeps its starting 0.
    for (const Case& c : {Case{2, 2, 1}, Case{points * 2 + 1, points, 3}, Case{0, 0, 0}}) {
        Played<ResourcelikeMinigame> p(CollectionScenes::ResourceExtractor, c.Amount);
        const auto& items = p.game->ResourcesLeft();
        EXPECT_EQ(items.size(), c.Items) << c.Amount;
        int64_t sum = 0, largest = 0;
        for (const MinigameSwipableResource* item : items) {
            sum += item->RepresentedAmount();
            largest = std::max(largest, item->RepresentedAmount());
        }
        // However the units are split, none may be lost or added.
        EXPECT_EQ(sum, c.Amount);
        EXPECT_EQ(largest, c.Largest);
    }
}

TEST(ResourcelikeMinigame, ASwipeOverTheItemsPicksThemAndTheLastOneEndsItAfterASecond)
{
    Played<ResourcelikeMinigame> p(CollectionScenes::ResourceGathering, 3);
    ASSERT_EQ(p.game->ResourcesLeft().size(), 3u);
    EXPECT_EQ(p.Header(), Text(T::MiniGameSwipeToExtract));
    // A pressed mouse dragged from one item to the next, as a finger swipes.
    std::vector<engine::Vec2> stops;
    // All positions are read before the first swipe, because picked items leave ResourcesLeft.
    for (const MinigameSwipableResource* item : p.game->ResourcesLeft())
        stops.push_back(p.Screen(item->Object().Transform().Position()));
    // Start and end are the same point, so this is a press without movement.
    p.rig.pointer.Drag(stops[0], stops[0], 2);
    p.rig.Frames(4);
    EXPECT_EQ(p.game->ResourcesLeft().size(), 2u) << "a press on an item picks it";
    EXPECT_EQ(p.Header(), Text(T::MiniGameNLeft, 2));
    EXPECT_EQ(p.rig.sounds.Collect, 1);
    EXPECT_GE(p.Floaters(), 1u);
    // Each drag starts on the item picked last and ends on the next, so it has one new item to
    // reach.
    for (std::size_t i = 1; i < stops.size(); ++i) {
        p.rig.pointer.Drag(stops[i - 1], stops[i], 12);
        p.rig.Frames(14);
    }
    EXPECT_TRUE(p.game->ResourcesLeft().empty());
    EXPECT_EQ(p.Header(), Text(T::MiniGameYouDidIt));
    EXPECT_TRUE(p.results.empty()) << "the finish waits a second first";
    // 65 frames are about 1.08 s on the frame clock and 1.04 s on the millisecond clock, just past
    // the one-second wait on either.
    p.rig.Frames(65);
    ASSERT_EQ(p.results.size(), 1u);
    EXPECT_EQ(p.results[0].CollectedProduct, (ProductTransfer{"Beetroot", 3}));
}

TEST(CollectionMinigameBase, EachPickRollsTheBonusesPerUnitAndACloseKeepsThemAll)
{
    auto box = std::make_shared<ChancedDrop>("ResourceCollectionCommonStash", "Box", 1.0f, std::nullopt, "FFFFFF");
    auto never = std::make_shared<ChancedDrop>("ResourceCollectionRareStash", "Rare", 0.0f, std::nullopt, "0000FF");
    // Per item of 3 units: 3 rolls of the box (certain), 3 of the rare box (misses), 3 lucky ones (two hit).
    Played<ResourcelikeMinigame> p(CollectionScenes::ResourceExtractor, 6, {box, never}, 0.5f,
                                   {0.1f, 0.1f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.9f, 0.2f});
    ASSERT_EQ(p.game->ResourcesLeft().size(), 6u);
    MinigameSwipableResource* first = p.game->ResourcesLeft().front();
    first->CollectResource();
    // Six units lie on six items, so this item stands for one unit and takes three rolls, all 0.1.
    // Against the box's 1.0 it hits, against 0.0 it misses, and against the lucky chance of 0.5 it
    // hits.
    EXPECT_EQ(p.rolled, 3u * first->RepresentedAmount());
    EXPECT_EQ(p.rig.sounds.Rare, 1) << "one sound for the box's three hits";
    EXPECT_EQ(p.rig.sounds.Lucky, 1);
    EXPECT_EQ(p.Floaters(), 3u) << "the units, the box and the lucky units";
    // The second call must change nothing: no further sound, and no second unit in the result
    // checked below.
    first->CollectResource();
    EXPECT_EQ(p.rig.sounds.Collect, 1) << "an item fires once";
    p.Close();
    ASSERT_EQ(p.results.size(), 1u);
    const ResourcelikeMinigameOutput& r = p.results[0];
    // The close comes with five items still lying there, so the result holds just the one unit
    // picked.
    EXPECT_EQ(r.CollectedProduct, (ProductTransfer{"Beetroot", 1}));
    ASSERT_EQ(r.SuccessfulChancedDrops.size(), 1u) << "only drops that hit are listed";
    // Drops are looked up by the shared pointer given to the game, so the test has to keep box.
    EXPECT_EQ(r.SuccessfulChancedDrops.at(box), 1);
    EXPECT_EQ(r.LuckyDropsCount, 1);
}

TEST(CropsRenderer, TheGridHasACellPerThreeUnitsAndClearsCellByCell)
{
    struct Case
    {
        engine::Vec2 Size;
        FieldGrid Grid;
    };
    // Each side is divided by three: 60 by 30 gives 20 by 10. A side shorter than three units
    // still gets one cell, so 2 by 2 is a single cell and not an empty field.
    for (const Case& c : {Case{{60, 30}, {20, 10}}, Case{{2, 2}, {1, 1}}, Case{{30, 15}, {10, 5}}}) {
        minigametest::MinigameRig rig;
        rig.scenes.CreateScene("Field");
        auto& crops = rig.scenes.CreateObject("Crops").AddComponent<CropsRenderer>();
        crops.FieldSize = c.Size;
        crops.RegenerateMesh();
        EXPECT_EQ(crops.FieldMapSize(), c.Grid) << c.Size.x << "x" << c.Size.y;
        EXPECT_EQ(crops.GetResourcesPositions().size(), static_cast<std::size_t>(c.Grid.Cells()));
    }
    minigametest::MinigameRig rig;
    rig.scenes.CreateScene("Field");
    auto& crops = rig.scenes.CreateObject("Crops").AddComponent<CropsRenderer>();
    crops.FieldSize = {60, 30};
    crops.Density = 1;
    crops.RegenerateMesh();
    crops.Geometry();
    const std::size_t all = crops.DrawnBlades();
    EXPECT_GT(all, 0u);
    // The 20 by 10 grid has 200 cells, so 50 keep their crops.
    crops.DisableCells(150);
    EXPECT_EQ(crops.GetResourcesPositions().size(), 50u);
    // The field is centred on the origin and spans -30 to 30 by -15 to 15, so this point lies on
    // it and is refused for its disabled cell, not for its position.
    EXPECT_FALSE(crops.RemoveCrop({25, 10, 0})) << "a disabled cell has no crop";
    EXPECT_TRUE(crops.RemoveCrop({-29, -14, 0}));
    EXPECT_FALSE(crops.RemoveCrop({-29, -14, 0})) << "cleared already";
    EXPECT_FALSE(crops.RemoveCrop({500, 0, 0})) << "off the field";
    EXPECT_EQ(crops.GetResourcesPositions().size(), 49u);
    crops.Geometry();
    // 49 of 200 cells is just under a quarter. The + 1 turns the strict comparison into "at most
    // all / 4".
    EXPECT_LT(crops.DrawnBlades(), all / 4 + 1);
    crops.StopRendering();
    // Growth set after the stop must not bring the blades back.
    crops.SetGrowProgress(0.5f);
    crops.Geometry();
    EXPECT_EQ(crops.DrawnBlades(), 0u);
    // A new scale lays the roots out again and refills all but the disabled cells.
    crops.Object().Transform().SetLocalScale({2, 2, 1});
    crops.RegenerateMesh();
    // Twice the scale makes the field 120 by 60, hence 40 by 20 cells. The 150 disabled cells stay
    // out of the 800, while the crop removed by hand above is back.
    EXPECT_EQ(crops.FieldMapSize(), (FieldGrid{40, 20}));
    EXPECT_EQ(crops.GetResourcesPositions().size(), 800u - 150u);
}

TEST(CropFarmMinigame, TheUnitsSpreadOverTheCellsInClearingOrder)
{
    struct Case
    {
        int32_t Amount;
        int Cells;
        int FirstYield, LastYield;
    };
    // The scene's field has 10 by 5 cells.
    for (const Case& c : {Case{250, 50, 5, 5}, Case{253, 50, 5, 6}, Case{20, 20, 1, 1}}) {
        // 250 units over 50 cells is 5 each. 253 leaves 3 over, which go to cells late in the
        // order, so the first yields 5 and the last 6. With 20 units there are 20 cells of one
        // unit, and the other 30 start without a crop.
        Played<CropFarmMinigame> p(CollectionScenes::ResourceGathering, c.Amount);
        auto* field = p.rig.scenes.FindObjectOfType<CropsAreaInteractions>();
        auto* crops = p.rig.scenes.FindObjectOfType<CropsRenderer>();
        ASSERT_TRUE(field && crops);
        EXPECT_EQ(field->ResourcesLeft(), c.Cells) << c.Amount;
        EXPECT_EQ(crops->GetResourcesPositions().size(), static_cast<std::size_t>(c.Cells));
        int first = 0, last = 0, count = 0;
        // The post-increment makes the first branch run for the first cell alone, while last is
        // overwritten until the final one. The subscription must be held in watch for the whole
        // loop.
        auto watch = field->OnCollected.Subscribe([&](const CropsCollectedArgs& a) {
            if (count++ == 0) first = a.Amount;
            last = a.Amount;
        });
        for (const engine::Vec3& centre : crops->GetResourcesPositions())
            field->TouchAt(centre);
        EXPECT_EQ(count, c.Cells);
        EXPECT_EQ(first, c.FirstYield);
        EXPECT_EQ(last, c.LastYield);
        // The yields add up to the exact amount, including the units left over by the division.
        EXPECT_EQ(p.game->CollectedAmount(), c.Amount);
        EXPECT_TRUE(crops->IsStopped()) << "the field vanishes with its last cell";
        EXPECT_EQ(p.Header(), Text(T::MiniGameYouDidIt));
    }
}

TEST(CropFarmMinigame, ADragAcrossTheFieldHarvestsWhatItPassesAndACloseKeepsIt)
{
    Played<CropFarmMinigame> p(CollectionScenes::ResourceGathering, 100);
    auto* crops = p.rig.scenes.FindObjectOfType<CropsRenderer>();
    // The list runs through the five cells of a column before the next column, so entry 45 (9 * 5)
    // is the bottom cell of the tenth column, level with the front entry. A copy is kept so that
    // the second drag can aim at cells already cleared.
    const std::vector<engine::Vec3> cells = crops->GetResourcesPositions();
    ASSERT_EQ(cells.size(), 50u);
    // Along the bottom row of cells, left to right.
    p.rig.pointer.Drag(p.Screen(cells.front()), p.Screen(cells[45]), 30);
    p.rig.Frames(34);
    const int64_t harvested = p.game->CollectedAmount();
    EXPECT_EQ(harvested, 20) << "ten cells of two units";
    // The header counts cells, not units: 50 less the ten harvested is 40, though 80 units remain.
    EXPECT_EQ(p.Header(), Text(T::MiniGameNLeft, 40));
    // The same row again yields nothing.
    p.rig.pointer.Drag(p.Screen(cells.front()), p.Screen(cells[45]), 30);
    p.rig.Frames(34);
    EXPECT_EQ(p.game->CollectedAmount(), harvested);
    p.Close();
    ASSERT_EQ(p.results.size(), 1u);
    // Closing early is no cancel here: what was harvested up to then is the result.
    EXPECT_EQ(p.results[0].CollectedProduct.Amount, harvested);
}

TEST(SwipeGestureExplainer, ShowsAfterAWhileWithoutATouchAndHidesOnTheNext)
{
    Played<ResourcelikeMinigame> p(CollectionScenes::ResourceExtractor, 4);
    auto* explainer = p.rig.scenes.FindObjectOfType<SwipeGestureExplainer>();
    ASSERT_NE(explainer, nullptr);
    int shown = 0;
    auto onShow = explainer->OnWillDisplay.Subscribe([&] { ++shown; });
    EXPECT_FALSE(explainer->IsGestureShown());
    // The delay in seconds times 60 frames, plus two so that rounding cannot leave the hint just
    // short of due.
    p.rig.Frames(static_cast<int>(CollectionScenes::HintDelaySec * 60) + 2);
    EXPECT_TRUE(explainer->IsGestureShown());
    EXPECT_EQ(shown, 1);
    const auto& items = p.game->ResourcesLeft();
    // Any item will do, as the test does not fix which one the hint picks. The squared limit of
    // 1e-6 allows a distance of 0.001.
    const bool atAnItem = std::any_of(items.begin(), items.end(), [&](const MinigameSwipableResource* i) {
        return (i->Object().Transform().Position() - explainer->DragStart()).SqrLength() < 1e-6f;
    });
    EXPECT_TRUE(atAnItem) << "the hand starts at an item";
    // The touch is near a corner of the screen and not on an item: touching anywhere is enough to
    // hide the hint.
    p.rig.pointer.Drag({5, 5}, {6, 6}, 2);
    p.rig.Frames(2);
    EXPECT_FALSE(explainer->IsGestureShown());
}

} // namespace
