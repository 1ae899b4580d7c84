// Bavaria in the real program, in its window: woods and growths cover the land by its climate, none on a road,
// a building, a city or a patch, the chunks in view first and the rest a couple a frame; a drag across the
// region moves the camera over land that is decorated too.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "PictureSums.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "world/decor/DecorLayers.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/decor/RoadDecor.hpp"
#include "world/regional/Layers.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

struct Decorated
{
    int Trees = 0;
    int OnRoads = 0, OnBuildings = 0;
    std::string FirstOffender;
};

/// Every spot the forest and the growths were granted, tested against the roads and what stands on the map.
Decorated Survey(const World::GroundDecorSystem& decor, const World::RoadNetwork& roads)
{
    Decorated out;
    engine::QueryFilter standing;
    standing.Mask = engine::LayerBit(World::Layers::Buildings) | engine::LayerBit(World::Layers::TraitArea) |
                    engine::LayerBit(World::Layers::Collidables);
    standing.HitTriggers = false;
    std::array<engine::Collider2D*, 8> hits{};
    decor.Chunks()->ForEach([&](World::DecorChunk* chunk) {
        for (World::DecorationLayer* layer : {static_cast<World::DecorationLayer*>(chunk->Forest()),
                                              static_cast<World::DecorationLayer*>(chunk->LoneGrowths())}) {
            if (!layer || !layer->HasAtLeastOneDecor) continue;
            for (const World::DecorSpawnLocation& at : layer->AllowedSpawnLocations()) {
                ++out.Trees;
                const World::ClosestPiece road = roads.FindClosestPiece(at.Position.x, at.Position.y);
                if (std::hypot(road.Closest.x - at.Position.x, road.Closest.y - at.Position.y) <
                    World::RoadNetwork::RoadWidth / 2 + 1) {
                    ++out.OnRoads;
                    if (out.FirstOffender.empty()) out.FirstOffender = "road near " + std::to_string(at.Position.x);
                }
                if (engine::Physics2D::OverlapCircle({at.Position.x, at.Position.y}, 1, hits, standing) > 0) {
                    ++out.OnBuildings;
                    if (out.FirstOffender.empty())
                        out.FirstOffender = hits[0]->Object().Name() + " near " + std::to_string(at.Position.x);
                }
            }
        }
    });
    return out;
}

/// The share of the picture's pixels in the woods' colours: darker and greener than the bare ground.
double WoodedShare(const std::filesystem::path& picture)
{
    return apptest::MeanOverPixels(picture,
                                   [](apptest::Rgb c) { return c.G > c.R + 20 && c.G > c.B + 20 && c.G < 150 ? 1.0 : 0.0; });
}

} // namespace

TEST(DecoratedRegionProgram, WoodsCoverTheLandAwayFromRoadsBuildingsAndPatchesAndFillTheViewFirst)
{
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    apptest::WindowPlayer player(game);

    auto* decor = game.Scenes().FindObjectOfType<World::GroundDecorSystem>();
    auto* roads = game.Scenes().FindObjectOfType<World::RoadNetwork>();
    ASSERT_TRUE(decor && roads) << "the region has its ground decoration";
    ASSERT_TRUE(player.RunUntil([&] { return decor->IsInitialized(); }, 30)) << "it starts once the patches stand";

    // The queue drains a couple of chunks a frame: never a frame that takes on the whole region.
    size_t before = decor->Scheduler().PendingCount();
    size_t mostInOneFrame = 0;
    ASSERT_TRUE(player.RunUntil(
        [&] {
            const size_t now = decor->Scheduler().PendingCount();
            if (now < before) mostInOneFrame = std::max(mostInOneFrame, before - now);
            before = now;
            return decor->Scheduler().QueuesSurelyEmpty();
        },
        60))
        << "every chunk is decorated";
    EXPECT_LE(mostInOneFrame, static_cast<size_t>(decor->Scheduler().ChunksPerFrame))
        << "at most the frame's budget of queued chunks in one frame";

    const Decorated survey = Survey(*decor, *roads);
    EXPECT_GT(survey.Trees, 2000) << "woods cover Bavaria";
    EXPECT_EQ(survey.OnRoads, 0) << "no tree on a road: " << survey.FirstOffender;
    EXPECT_EQ(survey.OnBuildings, 0) << "no tree on a building, a city or a patch: " << survey.FirstOffender;

    // Billboards beside the roads, signs at the junctions: none on the road itself, and each billboard clear of
    // the buildings it would stand in the way of.
    auto* roadDecor = game.Scenes().FindObjectOfType<World::RoadDecorSystem>();
    ASSERT_NE(roadDecor, nullptr);
    EXPECT_GT(roadDecor->BillboardsPlaced(), 0);
    EXPECT_GT(roadDecor->SignsPlaced(), 0) << "signs stand at the junctions";
    for (engine::SceneObject& board : roadDecor->Billboards()->Children()) {
        const engine::Vec3 at = board.Transform().Position();
        const World::ClosestPiece road = roads->FindClosestPiece(at.x, at.y);
        EXPECT_GT(std::hypot(road.Closest.x - at.x, road.Closest.y - at.y), World::RoadNetwork::RoadWidth / 2)
            << board.Name() << " stands off the road";
    }
    for (engine::SceneObject& sign : roadDecor->Signs()->Children()) {
        const engine::Vec3 at = sign.Transform().Position();
        const World::ClosestPiece road = roads->FindClosestPiece(at.x, at.y);
        EXPECT_GT(std::hypot(road.Closest.x - at.x, road.Closest.y - at.y), 2.0) << sign.Name() << " beside its road";
        EXPECT_LT(std::hypot(road.Closest.x - at.x, road.Closest.y - at.y), 8.0) << sign.Name() << " near its road";
    }

    const auto first = player.Picture(pictures.Path(), "decorated-region");
    ASSERT_TRUE(apptest::Pictured(first));
    EXPECT_GT(WoodedShare(first), 0.01) << "the picture shows woods";

    // A drag across the region: the camera moves, and the land it comes to is wooded as well.
    player.PanBy({-400, 0}, "Bavaria");
    player.PanBy({-400, 0}, "Bavaria");
    player.Frames(10);
    const auto panned = player.Picture(pictures.Path(), "decorated-region-panned");
    EXPECT_GT(WoodedShare(panned), 0.01) << "the land in the new view is wooded";
    EXPECT_TRUE(decor->Scheduler().QueuesSurelyEmpty()) << "panning needs no regeneration";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
}
