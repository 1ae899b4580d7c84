// The warehouse unloading minigame in the real program, headless, with the mouse: the headquarters' unload
// button opens the buffer's products as a stack of crates; the crates dragged over the arch into the drop zone
// are counted, closing early moves exactly their products into the region's storage and leaves the rest in the
// buffer, and the next unloading delivers the rest to the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "CollectionMinigameHands.hpp"
#include "FirstLessons.hpp"
#include "MousePlayer.hpp"
#include "PhysicsMinigameHands.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/host/MinigameSystem.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

class Player final : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// A press on the crate, a slow move to the zone, a moment held there for the crates to follow, a release
    /// and the time for them to fall in.
    apptest::Haul Hand()
    {
        return [this](engine::Vec2 from, engine::Vec2 to) {
            pointer_.MoveMouse(from);
            Frames(2);
            engine::InputEvent down;
            down.Type = engine::InputEvent::Kind::MouseDown;
            down.Position = from;
            game_.Project().Get<engine::Input>().Queue(down);
            Frames(20);
            for (int i = 1; i <= 40; ++i) {
                pointer_.MoveMouse(from + (to - from) * (static_cast<float>(i) / 40));
                Frames(1);
            }
            Frames(60);
            engine::InputEvent up;
            up.Type = engine::InputEvent::Kind::MouseUp;
            up.Position = to;
            game_.Project().Get<engine::Input>().Queue(up);
            Frames(90);
        };
    }
};

struct Headquarters
{
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    std::unique_ptr<App::GameSession> game;
    std::unique_ptr<Player> player;
    MapObjects::Building* hq = nullptr;
    MapObjects::StorageBuffer* buffer = nullptr;
    MapObjects::Storage* storage = nullptr;
    Hud::HUDViewController* hud = nullptr;
    std::map<std::string, int64_t> delivered; // the set-up: what cars unloaded into the headquarters' buffer

    Headquarters()
    {
        apptest::AcceptTerms(data->Path());
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data->Path(), .Pictures = true});
        hq = apptest::EnterRegion(*game, Bavaria);
        if (!hq) return;
        apptest::SkipLessonsIfAsked(*game);
        player = std::make_unique<Player>(*game);
        buffer = apptest::HeadquartersBuffer(*hq);
        if (!buffer) return;
        storage = buffer->AttachedStorage();
        const auto& products = Scene().Get<Economy::IProductLibrary>().AvailableProducts();
        auto it = products.begin();
        for (int64_t units : {3, 4})
            if (it != products.end()) delivered[(it++)->first] = units;
        for (const auto& [id, units] : delivered)
            buffer->Deposit(id, units);
        hud = game->Scenes().FindObjectOfType<Hud::HUDViewController>();
        player->Frames(10);
    }
    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Minigames::MinigameSystem& Host() { return Scene().Get<Minigames::MinigameSystem>(); }
    int64_t Stored(const std::string& id) const { return storage->GetStoredProductAmount(id); }
    int64_t Buffered(const std::string& id) const
    {
        int64_t n = 0;
        for (const auto& stack : buffer->CollectedProducts())
            if (stack->ProductDefinition().ProductId() == id) n += stack->Amount();
        return n;
    }
    /// The headquarters tapped on the map, then their unload button.
    bool PressUnload()
    {
        if (hud->CurrentHUDViewState() != Hud::HUDViewState::ObjectDetailsView) {
            player->TapAt(player->OnScreen(hq->Object().Transform().Position()));
            if (!RunUntil(
                    *game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10))
                return false;
        }
        return player->Tap("Collect", "ResourceCollection");
    }
    Minigames::WarehouseSystem* Shown() { return apptest::WaitForTheWarehouse(*game); }
};

} // namespace

TEST(WarehouseMinigameProgram, CratesDraggedIntoTheZoneAreCountedAndClosingEarlyMovesExactlyTheirProducts)
{
    Headquarters hq;
    ASSERT_NE(hq.buffer, nullptr) << "the headquarters unload into their buffer";
    ASSERT_EQ(hq.delivered.size(), 2u);
    std::map<std::string, int64_t> storedBefore;
    for (const auto& [id, units] : hq.delivered)
        storedBefore[id] = hq.Stored(id);

    ASSERT_TRUE(hq.PressUnload());
    Minigames::WarehouseSystem* warehouse = hq.Shown();
    ASSERT_NE(warehouse, nullptr) << "the unload button opens the warehouse";
    EXPECT_EQ(warehouse->CratesToDeliver(), 7) << "one crate a unit: 3 and 4";
    EXPECT_EQ(warehouse->SceneController()->HeaderText(), "Drag the crates to the drop zone");
    hq.player->Frames(120); // the stack settles while the player looks at it
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_TRUE(apptest::Pictured(apptest::MinigamePicture(*hq.game, dir, "minigame-warehouse")));
    std::vector<Minigames::WarehouseMinigameOutput> results;
    auto onResult =
        warehouse->OnResult.Subscribe([&](const Minigames::WarehouseMinigameOutput& r) { results.push_back(r); });

    // A couple of crates hauled by the mouse, counted as they land in the zone.
    ASSERT_TRUE(apptest::HaulCrates(*warehouse, hq.player->Hand(), 2)) << "a haul delivered nothing";
    const int left = warehouse->CratesToDeliver();
    EXPECT_LE(left, 5);
    EXPECT_EQ(warehouse->SceneController()->HeaderText(), std::to_string(left) + " left");
    EXPECT_TRUE(apptest::Pictured(apptest::MinigamePicture(*hq.game, dir, "minigame-warehouse-delivered")));
    std::map<std::string, int64_t> inTheZone;
    for (auto* crate : warehouse->Crates())
        if (crate->IsDelivered()) inTheZone[crate->ContainedProduct().ProductId] += crate->ContainedProduct().Amount;

    // ✖ closes it: exactly the delivered crates' products move, the rest waits in the buffer.
    hq.player->TapAt(apptest::MinigameCloseButton(*warehouse));
    ASSERT_TRUE(RunUntil(
        *hq.game, [&] { return !hq.Host().IsMinigameInProgress(); }, 5));
    ASSERT_EQ(results.size(), 1u);
    for (const auto& [id, units] : hq.delivered) {
        EXPECT_EQ(hq.Stored(id) - storedBefore[id], inTheZone[id]) << id;
        EXPECT_EQ(hq.Buffered(id), units - inTheZone[id]) << id << ": nothing lost";
    }

    // The next unloading offers the rest and delivers it to the end.
    ASSERT_TRUE(hq.PressUnload());
    warehouse = hq.Shown();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->CratesToDeliver(), left);
    hq.player->Frames(120);
    std::string lastHeader;
    ASSERT_TRUE(apptest::UnloadToTheEnd(*hq.game, *warehouse, hq.player->Hand(), lastHeader));
    EXPECT_EQ(lastHeader, "You did it!");
    for (const auto& [id, units] : hq.delivered) {
        EXPECT_EQ(hq.Stored(id) - storedBefore[id], units) << id;
        EXPECT_EQ(hq.Buffered(id), 0) << id;
    }
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
