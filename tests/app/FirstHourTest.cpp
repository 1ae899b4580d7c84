// The first hour of play on the real game, headless, with its embedded backend and a fresh data folder, driven
// only by pointer input and Escape on what the screen shows: the privacy prompt, a region's activation, the
// headquarters' storage, an extractor bought, placed, built and claimed, its goods collected and carried to the
// headquarters, a city's order filled from there and claimed, a car left on the road and the quit question,
// then, after a while away, a second start that brings the region back and catches up what happened meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/StartupScreens.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::TempDir;

namespace {

/// The player: looks at what the screen shows and uses the mouse, nothing else.
class Player
{
public:
    explicit Player(QMX::App::GameSession& game) : game_(game), pointer_(game.Project().Get<engine::Input>()) {}

    bool RunUntil(const std::function<bool()>& condition, double seconds = 90)
    {
        return apptest::RunUntil(game_, condition, seconds);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game_.RunFrame();
    }

    /// The live, active object named `name` (or ending in the path `name`) anywhere in the loaded scenes.
    engine::SceneObject* Shown(const std::string& name) const
    {
        for (engine::RectTransform* rect : game_.Scenes().FindObjectsOfType<engine::RectTransform>(false)) {
            engine::SceneObject& o = rect->Object();
            if (!o.ActiveInHierarchy() || o.IsDestroying()) continue;
            if (o.Name() == name || EndsWith(o, name)) return &o;
        }
        return nullptr;
    }
    /// The live, active `name` somewhere below an object named `ancestor`.
    engine::SceneObject* ShownUnder(const std::string& name, const std::string& ancestor) const
    {
        return apptest::FindActiveUnder(game_, name, ancestor);
    }
    bool TapUnder(const std::string& name, const std::string& ancestor, double seconds = 30)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil([&] { return (target = ShownUnder(name, ancestor)) != nullptr; }, seconds)) return false;
        TapUi(*target);
        return true;
    }
    /// Taps the middle of what `target` shows, once it has stopped moving (windows animate in).
    void TapUi(engine::SceneObject& target) { apptest::TapUi(game_, pointer_, target); }
    /// Taps what `name` shows once it is on screen; false when it never shows.
    bool Tap(const std::string& name, double seconds = 30)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil([&] { return (target = Shown(name)) != nullptr; }, seconds)) return false;
        TapUi(*target);
        return true;
    }
    /// Escape: the desktop's back button.
    void Back()
    {
        pointer_.Key(engine::KeyCode::Escape);
        Frames(4);
    }
    /// Drags the construction shadow's handle so that its tip lands on a ground point.
    void DragHandleTo(engine::Vec3 ground)
    {
        engine::SceneObject* handle = Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
        engine::SceneObject* tip = Shown("ConstructionPlacementView/Markers/HandleTip");
        if (!handle || !tip) return;
        const engine::Vec2 from = Middle(*handle), tipAt = Middle(*tip);
        const engine::Vec3 target = Camera()->WorldToScreenPoint(ground);
        pointer_.Drag(from, {target.x + from.x - tipAt.x, target.y + from.y - tipAt.y}, 20);
        Frames(24);
    }
    static engine::Vec2 Middle(engine::SceneObject& o)
    {
        const engine::Rect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    /// Drags the map until `world` is in the middle of the screen, as a player does before tapping it.
    void BringIntoView(engine::Vec3 world)
    {
        const engine::Vec2 centre{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
        for (int attempt = 0; attempt < 8; ++attempt) {
            const engine::Vec3 at = Camera()->WorldToScreenPoint(world);
            engine::Vec2 d{centre.x - at.x, centre.y - at.y};
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length < 40) return;
            if (length > 300) d = {d.x * 300 / length, d.y * 300 / length};
            pointer_.Drag({centre.x - d.x / 2, centre.y - d.y / 2}, {centre.x + d.x / 2, centre.y + d.y / 2}, 20);
            Frames(100); // the drag and the camera's glide after it
        }
    }
    void TapWorld(engine::Vec3 world)
    {
        // The first start's device check covers the screen for a few seconds.
        RunUntil([&] {
            auto* check = Find<QMX::Core::DeviceBenchmark>();
            return !check || !check->IsCoverShown();
        });
        BringIntoView(world);
        const engine::Vec3 screen = Camera()->WorldToScreenPoint(world);
        pointer_.Tap({screen.x, screen.y});
        Frames(4);
    }
    engine::Camera* Camera() const
    {
        for (engine::Camera* camera : game_.Scenes().FindObjectsOfType<engine::Camera>(false))
            if (camera->Object().Tag() == "MainCamera") return camera;
        return nullptr;
    }
    std::string TextOf(const std::string& name) const
    {
        engine::SceneObject* o = Shown(name);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<" + name + " not shown>");
    }
    /// Writes what the screen shows, as `--screenshot` does, into `folder`; a copy goes to the folder that
    /// QMX_FIRST_HOUR_PICTURES names, if any (the README's pictures come from there).
    std::filesystem::path Picture(const std::filesystem::path& folder, const std::string& name)
    {
        const std::filesystem::path file = folder / (name + ".png");
        game_.SaveScreenshot(file);
        if (const char* keep = std::getenv("QMX_FIRST_HOUR_PICTURES"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        return file;
    }
    std::vector<std::string> CutTexts() const { return apptest::CutTexts(game_); }
    template <class T> T* Find() const { return game_.Scenes().FindObjectOfType<T>(); }
    template <class T> std::vector<T*> All() const { return game_.Scenes().FindObjectsOfType<T>(false); }

private:
    static bool EndsWith(const engine::SceneObject& object, const std::string& path)
    {
        const engine::SceneObject* o = &object;
        std::string rest = path;
        while (o && !rest.empty()) {
            const std::size_t slash = rest.rfind('/');
            const std::string last = slash == std::string::npos ? rest : rest.substr(slash + 1);
            if (o->Name() != last) return false;
            rest = slash == std::string::npos ? std::string() : rest.substr(0, slash);
            o = o->Parent();
        }
        return rest.empty();
    }

    QMX::App::GameSession& game_;
    engine::InputInjector pointer_;
};

constexpr int32_t FirstRegion = 1572;

/// What the headquarters hold, as their details show it: the region's storage and the local buffer that
/// deliveries unload into.
int64_t HeldAtTheHeadquarters(QMX::MapObjects::Storage* regionStorage, QMX::MapObjects::Building& hq,
                              const std::string& product)
{
    int64_t held = regionStorage ? regionStorage->GetStoredProductAmount(product) : 0;
    for (engine::SceneObject* o = hq.Object().Parent(); o; o = o->Parent())
        if (auto* local = o->GetComponent<QMX::MapObjects::StorageBuffer>())
            for (const auto& stack : local->CollectedProducts())
                if (stack->ProductDefinition().ProductId() == product) held += stack->Amount();
    return held;
}

/// Units of `product` (every product when empty) in a saved storage or buffer.
int64_t Units(const QMX::Persistence::ProductStacks& stacks, const std::string& product = {})
{
    int64_t n = 0;
    if (stacks)
        for (const auto& [id, stack] : *stacks)
            if (stack && (product.empty() || id == product)) n += stack->ProductAmount;
    return n;
}

/// What the current save on disk holds of the region: the extractor's buffer, and what the headquarters hold of
/// a product (the region's storage and the local buffer deliveries unload into).
struct SavedRegion
{
    int64_t ExtractorBuffered = -1;
    int64_t HeldAtTheHeadquarters = 0;
};

SavedRegion ReadSavedRegion(const std::filesystem::path& dataDir, const std::string& extractorId,
                            const std::string& product)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = 'Current'");
    if (!row.executeStep()) throw std::runtime_error("no current save");
    const auto* bytes = static_cast<const std::uint8_t*>(row.getColumn(0).getBlob());
    QMX::Persistence::SaveWrapperPacked packed(std::vector<std::uint8_t>(bytes, bytes + row.getColumn(0).getBytes()));
    const QMX::Persistence::SaveWrapper save = packed.Unpack();
    SavedRegion out;
    const auto* strategic = save.Model()->World->StrategicRegions->Find(FirstRegion);
    if (!strategic || !*strategic) throw std::runtime_error("the save has no first region");
    if ((*strategic)->RegionStorage)
        out.HeldAtTheHeadquarters += Units((*strategic)->RegionStorage->ProductsStorage, product);
    const auto& frozen = (*strategic)->FrozenRegionSaveModel;
    if (!frozen || !frozen->RegionSaveModel) throw std::runtime_error("the save has no map of the first region");
    const auto& region = *frozen->RegionSaveModel;
    if (region.LocalRegionStorageBuffer)
        out.HeldAtTheHeadquarters += Units(region.LocalRegionStorageBuffer->BufferedProducts, product);
    for (const auto& extractor : *region.RegionalSystemsSaveModel->Buildings->ExtractorBuildings)
        if (extractor && extractor->Id == extractorId && extractor->StorageBufferComponent)
            out.ExtractorBuffered = Units(extractor->StorageBufferComponent->BufferedProducts);
    return out;
}

/// The extractor building that a construction card on screen offers, by its building id.
QMX::Hud::BuildingSelectionCardUI* Card(Player& player, const std::string& buildingId)
{
    for (auto* card : player.All<QMX::Hud::BuildingSelectionCardUI>())
        if (card->Object().ActiveInHierarchy() && !card->Object().IsDestroying() && card->BuildingDefinition() &&
            card->BuildingDefinition()->BuildingTypeId() == buildingId)
            return card;
    return nullptr;
}

std::vector<const QMX::MapObjects::ProductExtractorBuildingDefinition*> ExtractorCards(Player& player)
{
    std::vector<const QMX::MapObjects::ProductExtractorBuildingDefinition*> out;
    for (auto* card : player.All<QMX::Hud::BuildingSelectionCardUI>())
        if (auto* extractor =
                dynamic_cast<const QMX::MapObjects::ProductExtractorBuildingDefinition*>(card->BuildingDefinition()))
            if (card->Object().ActiveInHierarchy() && !card->Object().IsDestroying() &&
                !card->Object().FindChild("Locked")->ActiveInHierarchy())
                out.push_back(extractor);
    return out;
}

/// Drags the placement handle over the patches of the extractor's product, nearest the headquarters first,
/// until the shadow shows that it may stand there.
bool DragOntoAPatch(Player& player, const QMX::MapObjects::ProductExtractorBuildingDefinition& extractor,
                    engine::Vec3 near)
{
    auto* mode = player.Find<QMX::Hud::ConstructionPlacementMode>();
    QMX::Hud::ConstructionShadow* shadow = mode && mode->Pointer() ? mode->Pointer()->Shadow() : nullptr;
    auto* resources = player.Find<QMX::World::ResourceSystem>();
    if (!shadow || !resources || !extractor.ProducedProduct()) return false;
    std::vector<QMX::World::ResourcePatch*> patches;
    for (QMX::World::ResourcePatch* patch : resources->ResourcePatches())
        if (patch->ExtractableProduct() &&
            patch->ExtractableProduct()->ProductId() == extractor.ProducedProduct()->ProductId())
            patches.push_back(patch);
    const auto distance = [&](QMX::World::ResourcePatch* p) {
        const engine::Vec3 d = p->Object().Transform().Position() - near;
        return d.x * d.x + d.y * d.y;
    };
    std::sort(patches.begin(), patches.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
    if (patches.size() > 3) patches.resize(3);
    for (QMX::World::ResourcePatch* patch : patches) {
        const auto* collider = patch->Object().GetComponent<engine::PolygonCollider2D>();
        if (!collider) continue;
        const engine::Vec3 at = patch->Object().Transform().Position();
        engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const engine::Vec2 p : collider->GetPath(0)) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        player.BringIntoView(at);
        for (int i = 1; i < 6; ++i)
            for (int j = 1; j < 6; ++j) {
                const engine::Vec3 ground{at.x + lo.x + (hi.x - lo.x) * float(i) / 6,
                                          at.y + lo.y + (hi.y - lo.y) * float(j) / 6, 0};
                player.DragHandleTo(ground);
                if (shadow->IsInValidPosition()) return true;
            }
    }
    return false;
}

} // namespace

TEST(FirstHour, ANewPlayerBuildsAnExtractorCarriesItsGoodsFillsAnOrderAndFindsItAllAgain)
{
    TempDir data;
    TempDir pictures;
    // A 1280x720 surface in memory, drawn when a step is pictured.
    auto session =
        std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    Player player(game);
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();

    // 1. The privacy prompt on a first start, then the strategic map with the region plates.
    ASSERT_TRUE(player.RunUntil([&] {
        auto* prompt = player.Find<QMX::App::PrivacyPolicyWindowUI>();
        return prompt && prompt->IsShown();
    })) << "the privacy prompt shows on a first start";
    ASSERT_TRUE(player.Tap("PrivacyPolicyWindow/Panel/AcceptButton"));
    EXPECT_EQ(player.Find<QMX::App::PrivacyPolicyWindowUI>(), nullptr) << "accepting closes the prompt";
    ASSERT_TRUE(player.RunUntil(
        [&] { return !loading.ShouldShowLoadingScreen() && player.Find<QMX::Hud::HUDViewController>() != nullptr; }));
    player.Frames(30);
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    const auto pictured = [](const std::filesystem::path& file) {
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 20000; // more than a blank screen
    };
    ASSERT_TRUE(player.RunUntil([&] { // the first start's device check covers the map for a few seconds
        auto* check = player.Find<QMX::Core::DeviceBenchmark>();
        return !check || !check->IsCoverShown();
    }));
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-1-strategic-map")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-1-strategic-map";

    // 2. Tap the first region: its details; activate it and confirm; the region is built.
    QMX::World::StrategicRegion* first = nullptr;
    for (QMX::World::StrategicRegion* region : game.Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(false))
        if (region->Id() == std::to_string(FirstRegion)) first = region;
    ASSERT_NE(first, nullptr);
    player.TapWorld(first->Centroid());
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_TRUE(
        player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ObjectDetailsView; }, 10));
    ASSERT_TRUE(player.Tap("ActivationAction/Activate"));
    ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm"));
    QMX::MapObjects::Building* hq = nullptr;
    ASSERT_TRUE(player.RunUntil([&] {
        auto* system = player.Find<QMX::MapObjects::BuildingSystem>();
        hq = system ? system->MainRegionAccessBuilding() : nullptr;
        return hq && !loading.ShouldShowLoadingScreen();
    }));
    player.Frames(120); // the camera settles on the region
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-2-region")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-2-region";
    QMX::Economy::ProductOrder* order = nullptr; // the first city order the region posts
    for (auto* o : game.Scenes().FindObjectsOfType<QMX::Economy::ProductOrder>(true))
        if (!o->IsDiscarded() && o->GetComponent<QMX::MapObjects::City>()) order = o;
    ASSERT_TRUE(order && order->ParentRegion());
    QMX::MapObjects::Storage* stock = order->ParentRegion()->RegionStorage();
    ASSERT_NE(stock, nullptr) << "the region keeps a storage";

    // 3. Tap the headquarters: their details show the storage.
    player.TapWorld(hq->Object().Transform().Position());
    ASSERT_TRUE(
        player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ObjectDetailsView; }, 10));
    EXPECT_FALSE(player.TextOf("RegionAccessBuildingDetailsView/StorageTitle").empty());

    // The construction selection: an extractor's card, confirmed; its shadow dragged over a patch of its product
    // until it shows valid, confirmed: the price is spent and the construction runs.
    const std::string moneyBefore = player.TextOf("Counters/MoneyCounter/Value");
    const auto toTheMap = [&] {
        if (hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView) player.Back();
        return player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10);
    };
    ASSERT_TRUE(toTheMap());
    ASSERT_TRUE(player.Tap("BuildButton"));
    ASSERT_TRUE(player.RunUntil(
        [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ConstructionSelectionView; }, 10));
    player.Frames(30); // the cards come one a frame
    auto* buildings = player.Find<QMX::MapObjects::BuildingSystem>();
    bool placed = false;
    const engine::Vec3 hqAt = hq->Object().Transform().Position();
    for (const auto* extractor : ExtractorCards(player)) {
        auto* card = Card(player, extractor->BuildingTypeId());
        ASSERT_NE(card, nullptr);
        player.TapUi(*card->Object().FindChild("Content/IconButton"));
        ASSERT_TRUE(player.Tap("SelectionPanel/Confirm"));
        ASSERT_TRUE(player.RunUntil(
            [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ConstructionPlacementView; }, 10));
        if (DragOntoAPatch(player, *extractor, hqAt)) {
            player.Frames(60); // confirm opens after a short warm-up
            EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-3-placement")));
            EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-3-placement";
            ASSERT_TRUE(player.Tap("PlacementPanel/Confirm"));
            placed = true;
            break;
        }
        ASSERT_TRUE(player.Tap("PlacementPanel/Cancel"));
        ASSERT_TRUE(player.Tap("BuildButton"));
        player.Frames(30);
    }
    ASSERT_TRUE(placed) << "no extractor the region offers found a valid place on a patch of its product";
    EXPECT_EQ(buildings->BuildingsInConstructionCount(), 1);
    EXPECT_NE(player.TextOf("Counters/MoneyCounter/Value"), moneyBefore) << "the price was spent";

    // The construction runs; its details show the progress, then the claim; claimed, the extractor works.
    QMX::MapObjects::Building* extractor = nullptr;
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>(); b && b != hq) extractor = b;
    ASSERT_NE(extractor, nullptr);
    player.TapWorld(extractor->Object().Transform().Position());
    ASSERT_TRUE(player.RunUntil([&] { return player.Shown("ConstructionProgress") != nullptr; }, 10))
        << "the construction's details show its progress";
    ASSERT_TRUE(player.Tap("ActionDecider/Claim", 90)) << "the claim shows when the construction is done";
    ASSERT_TRUE(
        player.RunUntil([&] { return extractor->CurrentState() == QMX::MapObjects::BuildingState::Operating; }, 10));
    EXPECT_EQ(buildings->BuildingsInConstructionCount(), 0);

    // 4. It produces into its buffer; collected, the goods go to its storage; sent, a car carries them to the
    // headquarters (preselected) and unloads there.
    auto* buffer = extractor->GetComponent<QMX::MapObjects::StorageBuffer>();
    auto* own = extractor->GetComponent<QMX::MapObjects::Storage>();
    ASSERT_TRUE(buffer && own);
    std::string product;
    const auto collectAndSend = [&](int64_t& sent) {
        ASSERT_TRUE(player.RunUntil([&] { return !buffer->IsEmpty(); }, 120)) << "the extractor produces";
        ASSERT_TRUE(toTheMap());
        player.TapWorld(extractor->Object().Transform().Position());
        ASSERT_TRUE(player.Tap("ExtractorActionDecider/ResourceCollection/Collect", 10));
        ASSERT_TRUE(player.RunUntil([&] { return buffer->IsEmpty(); }, 10)) << "collecting empties the buffer";
        product =
            own->GetStoredProducts().empty() ? "" : own->GetStoredProducts().front()->ProductDefinition().ProductId();
        ASSERT_FALSE(product.empty()) << "the collected goods are in the extractor's storage";
        sent = own->GetStoredProductAmount(product);
        EXPECT_GT(sent, 0);
        ASSERT_TRUE(toTheMap());
        player.TapWorld(extractor->Object().Transform().Position());
        ASSERT_TRUE(player.Tap("ExtractorActionDecider/SetDestination/ReadyState/Send", 10));
        ASSERT_TRUE(player.RunUntil(
            [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::TargetSelectionView; }, 10));
        ASSERT_TRUE(player.Tap("TargetSelectionViewPicker/Strip/Cars/CarT0Car"));
        ASSERT_TRUE(player.Tap("TargetSelectionView/Panel/Confirm"));
        ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
        EXPECT_EQ(own->GetStoredProductAmount(product), 0) << "the car took the goods";
    };
    int64_t collected = 0;
    ASSERT_NO_FATAL_FAILURE(collectAndSend(collected));
    const auto& clock = game.Project().Get<engine::IFrameClock>(); // game time runs ahead of the wall clock here
    const double sentAt = clock.Time();
    ASSERT_TRUE(player.RunUntil([&] { return HeldAtTheHeadquarters(stock, *hq, product) >= collected; }, 240))
        << "the car unloads at the headquarters";
    const double tripTime = clock.Time() - sentAt;

    // 5. The city with an order: its details show it; Deliver opens the order panel; a car carries what the
    // headquarters hold; once filled, Claim pays and returns to the map.
    ASSERT_TRUE(player.RunUntil(
        [&] {
            for (const auto& need : order->NeededProducts())
                if (stock->GetStoredProductAmount(need->ProductDefinition().ProductId()) < need->Amount()) return false;
            return true;
        },
        120))
        << "the unloader moves the delivery into the region's storage";
    ASSERT_TRUE(toTheMap());
    player.TapWorld(order->Object().Transform().Position());
    ASSERT_TRUE(player.TapUnder("Deliver", "ProductOrderDetailsView", 10)) << "the city's details show its order";
    ASSERT_TRUE(player.RunUntil(
        [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10));
    ASSERT_TRUE(player.TapUnder("CarT0Car", "OrderFulfillmentViewPicker"));
    ASSERT_TRUE(player.TapUnder("Confirm", "OrderFulfillmentView"));
    ASSERT_TRUE(
        player.RunUntil([&] { return order->CurrentOrderState() == QMX::Core::ProductOrderState::ReadyToClaim; }, 240))
        << "the car fills the order";
    const std::string moneyBeforeClaim = player.TextOf("Counters/MoneyCounter/Value");
    const std::string experienceBeforeClaim = player.TextOf("RegionLevelingProgress/ExperienceBar/Label");
    ASSERT_TRUE(toTheMap());
    player.TapWorld(order->Object().Transform().Position());
    player.Frames(30); // the details slide in
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-5-order")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-5-order";
    ASSERT_TRUE(player.TapUnder("Claim", "ProductOrderDetailsView", 10));
    ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
    ASSERT_TRUE(player.RunUntil([&] { return player.TextOf("Counters/MoneyCounter/Value") != moneyBeforeClaim; }, 20))
        << "the coins land on the money counter";
    ASSERT_TRUE(player.RunUntil(
        [&] { return player.TextOf("RegionLevelingProgress/ExperienceBar/Label") != experienceBeforeClaim; }, 20))
        << "the experience lands on the region's bar: " << experienceBeforeClaim << ", held "
        << first->LevelInformation().CurrentExperience();

    // 6. Before leaving, the buffer is collected once more and a car is on its way to the headquarters with it.
    // Escape on the map asks whether to quit; confirming saves and ends the run.
    int64_t onTheRoad = 0;
    ASSERT_NO_FATAL_FAILURE(collectAndSend(onTheRoad));
    const auto& extraction = *extractor->GetComponent<QMX::MapObjects::ProductExtractor>();
    const double cycle = extraction.Work()->FullProgressTime(); // at the running boosts' speed
    const int64_t perCycle = extraction.ProductionData()->ProductionAmount();
    const std::string extractorId = extractor->Id();
    ASSERT_TRUE(toTheMap());
    player.Back();
    ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm", 10)) << "Escape on the map asks whether to quit";
    player.Frames(10);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
    const auto leftAt = std::chrono::steady_clock::now();
    session.reset(); // one game per process
    const SavedRegion whenLeaving = ReadSavedRegion(data.Path(), extractorId, product);
    ASSERT_GE(whenLeaving.ExtractorBuffered, 0) << "the quit save holds the extractor";

    // Away for longer than the trip and a production cycle: the player is not there, so there is nothing to wait
    // for but the time itself (the catch-up goes by the wall clock).
    const double awaySeconds = std::max(tripTime, cycle) + 5;
    ASSERT_LT(awaySeconds, 240) << "the first chain's extractor and trip are quick: trip " << tripTime << " s, cycle "
                                << cycle << " s";
    std::this_thread::sleep_until(leftAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(awaySeconds)));

    // The second start is the real program. It reopens the region by itself from its snapshot, with the
    // extractor beside the headquarters and the three cars, grants no cars again, and catches up the time away:
    // the extractor's buffer filled and the car's load arrived. It quits at once, so what its save holds comes
    // from the catch-up, not from playing on.
    const auto run = apptest::RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                       .input = "quit\n",
                       .inputWhen = "finished processing in",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string region = "Region " + std::to_string(FirstRegion);
    EXPECT_NE(run.output.find(region + " built from its snapshot: 24 cities, 2 buildings, "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(region + " restored 3 vehicles"), std::string::npos);
    EXPECT_EQ(run.output.find(region + " starts with"), std::string::npos) << "no second grant of cars";
    const SavedRegion back = ReadSavedRegion(data.Path(), extractorId, product);
    EXPECT_GE(back.ExtractorBuffered, whenLeaving.ExtractorBuffered + perCycle)
        << "the extractor worked on while the player was away (cycle " << cycle << " s)";
    // The first load of `collected` took `tripTime` on the same road with the same kind of car.
    EXPECT_GE(back.HeldAtTheHeadquarters, whenLeaving.HeldAtTheHeadquarters + std::min(onTheRoad, collected))
        << "the car's load arrived meanwhile (trip " << tripTime << " s)";
}
