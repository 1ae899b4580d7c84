/*
 * Four entry points start three coroutines and return without waiting for them. Each coroutine
 * awaits a minigame from the host, stops with a warning when it gets null, calls Init with the
 * test input and then subscribes to OnResult. The farm and mine tests share one coroutine and
 * differ only in the scene name, while the workshop test takes the same collection input and adds
 * an icon. The subscriptions are all kept in the one member onResult_, which is released when the
 * component is destroyed.
 */
#include "devtools/panel/TestMinigames.hpp"

#include <stdexcept>
#include <string>

#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"
#include "minigames/collection/CollectionScenes.hpp"
#include "minigames/collection/ResourcelikeMinigame.hpp"
#include "minigames/core/WarehouseMinigameTypes.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"
#include "minigames/workshop/WorkshopMinigame.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"TestMinigames"};

constexpr const char* WorkshopProduct = "Car";

} // namespace

std::vector<Minigames::ChancedDropRef> TestMinigames::TestDrops() const
{
    return {drops_.Box(Core::DropStashType::ResourceCollectionCommonStash, DebugCommonBoxChance, Core::Rarity::Common),
            drops_.Box(Core::DropStashType::ResourceCollectionRareStash, DebugRareBoxChance, Core::Rarity::Rare)};
}

// Shared by the farm, mine and workshop tests. The icon and the resource model stay empty here,
// and RunWorkshop fills them in on the returned input. The product is taken by value so that it
// can be moved in, but random_ is not moved, because later tests need it again.
Minigames::ResourcelikeMinigameInput TestMinigames::CollectionInput(Minigames::ProductTransfer product) const
{
    return {.ProductToCollect = std::move(product),
            .CollectedProductIcon = std::nullopt,
            .ChancedDrops = TestDrops(),
            .ResourceModel = std::nullopt,
            .LuckyCollectionChance = DebugLuckyCollectionChance,
            .LuckyCollectionColorHex = drops_.RarityHex(Core::Rarity::Bonus),
            .ChanceRollFunction = random_};
}

void TestMinigames::TestUnloadMinigame()
{
    // Nothing waits for the task, so its outcome shows only in the log.
    RunUnload().Forget();
}

void TestMinigames::TestFarmMinigame()
{
    RunCollection(Minigames::CollectionScenes::ResourceGathering).Forget();
}

void TestMinigames::TestMineMinigame()
{
    RunCollection(Minigames::CollectionScenes::ResourceExtractor).Forget();
}

void TestMinigames::TestWorkshopMinigame()
{
    RunWorkshop().Forget();
}

engine::Task<> TestMinigames::RunUnload()
{
    Minigames::WarehouseGame* game =
        co_await host_.StartGame<Minigames::WarehouseGame>(Minigames::WarehouseSystem::SceneName);
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        co_return;
    }
    Minigames::WarehouseMinigameInput input;
    // A single transfer of 999 units, with its optional second part left empty.
    input.ProductsToTransfer.push_back({Minigames::ProductTransfer{"", UnloadTestAmount}, std::nullopt});
    game->Init(input);
    // The output carries a list of transfers, so the handler adds them up: transfers of 600 and
    // 399 are logged as 999. An empty list logs 0.
    onResult_ = game->OnResult.Subscribe([](const Minigames::WarehouseMinigameOutput& result) {
        int64_t moved = 0;
        for (const Minigames::ProductTransfer& transfer : result.TransferredProducts)
            moved += transfer.Amount;
        kLog.Information("Warehouse minigame completed - transferred products: {Amount}", moved);
    });
}

// The scene name is a raw pointer held while the load is awaited, so callers must pass a string
// that outlives the load.
engine::Task<> TestMinigames::RunCollection(const char* scene)
{
    Minigames::ResourcelikeMinigame* game = co_await host_.StartGame<Minigames::ResourcelikeMinigame>(scene);
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        co_return;
    }
    game->Init(CollectionInput(Minigames::ProductTransfer{"", CollectionTestAmount}));
    onResult_ = game->OnResult.Subscribe([](const Minigames::ResourcelikeMinigameOutput& result) {
        kLog.Information("Resourcelike minigame completed - transferred products: {Amount}",
                         result.CollectedProduct.Amount);
    });
}

engine::Task<> TestMinigames::RunWorkshop()
{
    const auto& available = products_.AvailableProducts();
    const auto found = available.find(WorkshopProduct);
    // The lookup comes before the scene is started, so a library without the product ends the
    // coroutine here with no scene requested. The definition found is used again after the await
    // and has to stay alive until then.
    if (found == available.end()) throw std::logic_error("Product not found.");
    const Economy::IProductDefinition& car = *found->second;
    // The press is a collection minigame of its own scene, found by its base.
    Minigames::CollectionMinigameBase* game =
        co_await host_.StartGame<Minigames::CollectionMinigameBase>(Minigames::WorkshopMinigame::SceneName);
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        co_return;
    }
    Minigames::ResourcelikeMinigameInput input = CollectionInput(Minigames::ProductTransfer{WorkshopProduct, 1});
    // The product's own sprite serves as both the collected icon and the resource model.
    input.CollectedProductIcon = UI::EmojiSprites::Get(car.Icon());
    input.ResourceModel = input.CollectedProductIcon;
    game->Init(input);
    // The input asks for one unit, so an amount of 0 is logged as a negative result and an amount
    // of 1 as a completed one.
    onResult_ = game->OnResult.Subscribe([](const Minigames::ResourcelikeMinigameOutput& result) {
        if (result.CollectedProduct.Amount < 1)
            kLog.Information("Workshop finished with negative result.");
        else
            kLog.Information("Workshop minigame completed - transferred products: {Amount}",
                             result.CollectedProduct.Amount);
    });
}

} // namespace QMX::DevTools
