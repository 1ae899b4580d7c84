#pragma once
/// What a person does in a collection minigame: sees the items (or the field of crops) the minigame's camera
/// shows and swipes a pressed finger over them until all are picked, or taps ✖ to stop early.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/controls/Button.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "minigames/collection/CropFarmMinigame.hpp"
#include "minigames/collection/ResourcelikeMinigame.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace apptest {

/// A pressed finger from one screen point to another, and the frames after it.
using Swipe = std::function<void(engine::Vec2 from, engine::Vec2 to)>;

/// The collection minigame on the screen, or null.
inline QMX::Minigames::CollectionMinigameBase* ShownCollectionMinigame(QMX::App::GameSession& game)
{
    for (auto* minigame : game.Scenes().FindObjectsOfType<QMX::Minigames::CollectionMinigameBase>(false))
        if (!minigame->HasExited() && minigame->MainCamera() && minigame->MainCamera()->IsActiveAndEnabled())
            return minigame;
    return nullptr;
}

/// Where the minigame's camera shows a point of its play area.
inline engine::Vec2 OnMinigameScreen(const QMX::Minigames::MinigameBehaviour& minigame, engine::Vec3 world)
{
    const engine::Vec3 at = minigame.MainCamera()->WorldToScreenPoint(world);
    return {at.x, at.y};
}

/// The items still lying, in the order a person sweeps them: left to right.
inline std::vector<QMX::Minigames::MinigameSwipableResource*> ItemsLeft(QMX::Minigames::ResourcelikeMinigame& minigame)
{
    std::vector<QMX::Minigames::MinigameSwipableResource*> items = minigame.ResourcesLeft();
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
        return a->Object().Transform().Position().x < b->Object().Transform().Position().x;
    });
    return items;
}

/// One short stroke through each item the screen shows, left to right; `picked` hears each item's units as it
/// goes. False when an item stayed after its stroke.
inline bool SwipeTheItems(QMX::Minigames::ResourcelikeMinigame& minigame, const Swipe& swipe,
                          const std::function<void(int64_t)>& picked = {}, std::size_t howMany = SIZE_MAX)
{
    std::size_t done = 0;
    for (QMX::Minigames::MinigameSwipableResource* item : ItemsLeft(minigame)) {
        if (done++ >= howMany) break;
        const engine::Vec2 at = OnMinigameScreen(minigame, item->Object().Transform().Position());
        const int64_t units = item->RepresentedAmount();
        swipe(at - engine::Vec2{30, 10}, at + engine::Vec2{30, 10});
        if (!item->IsCollected()) return false;
        if (picked) picked(units);
    }
    return true;
}

/// The field dragged across row by row, as a person harvests it; false when cells stay.
inline bool HarvestTheField(QMX::Minigames::CropFarmMinigame& minigame, const Swipe& swipe, int rows = -1)
{
    auto* crops = minigame.Object().GetComponentInChildren<QMX::MapObjects::CropsRenderer>(true);
    if (!crops) return false;
    std::map<float, std::vector<engine::Vec3>> byRow;
    for (const engine::Vec3& centre : crops->GetResourcesPositions())
        byRow[std::round(centre.y * 100) / 100].push_back(centre);
    int row = 0;
    for (auto& [y, cells] : byRow) {
        if (rows >= 0 && row++ >= rows) break;
        std::sort(cells.begin(), cells.end(), [](engine::Vec3 a, engine::Vec3 b) { return a.x < b.x; });
        swipe(OnMinigameScreen(minigame, cells.front()) - engine::Vec2{20, 0},
              OnMinigameScreen(minigame, cells.back()) + engine::Vec2{20, 0});
    }
    return rows >= 0 || crops->GetResourcesPositions().empty();
}

/// The ✖ of the minigame, where the screen shows it.
inline engine::Vec2 MinigameCloseButton(const QMX::Minigames::MinigameBehaviour& minigame)
{
    engine::Button* close = minigame.SceneController()->CloseButton();
    const engine::Rect r = QMX::UI::SeenRect(*close->Object().GetComponent<engine::RectTransform>());
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

/// Writes what the screen shows into `folder`; a copy for the README's pictures goes where
/// QMX_FIRST_HOUR_PICTURES says, as the first hour's do.
inline std::filesystem::path MinigamePicture(QMX::App::GameSession& game, const std::filesystem::path& folder,
                                             const std::string& name)
{
    const std::filesystem::path file = folder / (name + ".png");
    game.SaveScreenshot(file);
    if (const char* keep = std::getenv("QMX_FIRST_HOUR_PICTURES"))
        std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    return file;
}

/// A press, a slow drag and a release in the game's window.
inline Swipe WindowSwipe(WindowPlayer& player)
{
    return [&player](engine::Vec2 from, engine::Vec2 to) { player.Drag(from, to, 12); };
}

/// Plays the collection minigame the collect button opened to its end, as a person does, and waits until it
/// has gone; `picked` is the units swiped. Nothing to play when the collection skipped its minigame.
inline bool PlayCollectionMinigame(WindowPlayer& player, int64_t& picked)
{
    picked = 0;
    QMX::App::GameSession& game = player.Game();
    QMX::Minigames::CollectionMinigameBase* minigame = nullptr;
    // A minigame being loaded shows once it is loaded, which a busy machine takes its time over; a collection that
    // skipped its minigame starts none.
    auto& host = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Minigames::MinigameSystem>();
    player.RunUntil([&] { return (minigame = ShownCollectionMinigame(game)) || !host.IsMinigameInProgress(); }, 30);
    if (!minigame) return !host.IsMinigameInProgress();
    player.Frames(20); // the player looks at it first
    bool done = false;
    if (auto* swipe = dynamic_cast<QMX::Minigames::ResourcelikeMinigame*>(minigame))
        done = SwipeTheItems(*swipe, WindowSwipe(player));
    else if (auto* field = dynamic_cast<QMX::Minigames::CropFarmMinigame*>(minigame))
        done = HarvestTheField(*field, WindowSwipe(player));
    picked = minigame->CollectedAmount();
    const bool gone = player.RunUntil([&] { return ShownCollectionMinigame(game) == nullptr; }, 5);
    return done && gone;
}

} // namespace apptest
