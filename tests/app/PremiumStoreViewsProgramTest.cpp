// The premium store's views in the real program with its own backend, headless, with the mouse: a "finish now"
// the diamonds do not pay, its top-up window closed, reveals the hot diamond flash sale, which pops up on the map in
// the showcase and is bought there in the app store's own window, with its hot bonus; the diamond counter's "+"
// opens the store on the diamond packs, a tab switch shows the currencies, a product of several packages opens
// their selection, a diamond pack bought there raises the balance on screen, a vehicle is bought for diamonds with
// the buy button, a reward box's contents open in their window; a new extractor's construction is finished with its
// speed-up button, its goods are sent by the first car and the one bought, and the HUD's vehicle boost button, shown
// once its premium item is bought, boosts the region's cars. A player of some hours sees the active manager's offer
// from its notification in the showcase. No text of any of these screens is cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExtractorPlacement.hpp"
#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/notifications/SmartNotifications.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/ConstructionSiteVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumProductDisplays.hpp"
#include "premium/views/PremiumStoreView.hpp"
#include "premium/views/SpecialOfferPanels.hpp"
#include "premium/views/SpecialOfferShowcase.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/widgets/CardPicker.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "ui/widgets/SelectableItems.hpp"
#include "ui/widgets/Tabs.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr const char* DiamondsCategory = "1767225600.diamonds";
constexpr const char* DiamondPacks = "1767225600.diamonds.packs";
constexpr const char* CurrenciesCategory = "1767225600.currencies";
constexpr const char* Coins = "1767225600.currencies.coins";
constexpr const char* FirstPremiumCar = "1767225600.vehicles.t2car";
constexpr const char* VehicleBooster = "1767225600.boosters.vehiclebooster";
constexpr const char* ActiveManagerPack = "1767225600.special.activemanager";
const std::vector<std::string> NothingCut;

struct Session
{
    std::unique_ptr<App::GameSession> game;
    MapObjects::Building* hq = nullptr;
    std::unique_ptr<engine::InputInjector> pointer;
    std::filesystem::path pictures;

    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Premium::IPremiumStore& Shop() { return Scene().Get<Premium::IPremiumStore>(); }
    Hud::HUDViewController& Hud() { return *game->Scenes().FindObjectOfType<Hud::HUDViewController>(); }
    Premium::PremiumStoreViewUI& Store() { return *game->Scenes().FindObjectOfType<Premium::PremiumStoreViewUI>(true); }

    /// What the diamond counter shows: the map's, or the store's while the store is open.
    std::string Counter()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        if (!counter) counter = FindActiveUnder(*game, "StoreBalance", "PremiumStoreView");
        engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
        return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
    }
    bool Shows(int64_t balance, double seconds = 30)
    {
        return RunUntil(
            *game, [&] { return Shop().Diamonds() == balance && Counter() == std::to_string(balance); }, seconds);
    }

    void Wait(int ms) { apptest::Pause(*game, ms / 1000.0); }
    bool Tap(engine::SceneObject& target)
    {
        const engine::Ref<engine::SceneObject> alive(&target);
        Wait(400); // windows and modes fade in before they take taps
        return alive && apptest::TapUi(*game, *pointer, target);
    }
    /// A window the store refreshes just after it came (a revealed offer refreshes the store) lays its content
    /// out anew: a control that went away before the tap is looked for again, as a player taps what is there now.
    bool TapUnder(const std::string& name, const std::string& under, double seconds = 20)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            engine::SceneObject* target = nullptr;
            if (!RunUntil(
                    *game, [&] { return (target = FindActiveUnder(*game, name, under)) != nullptr; }, seconds))
                return false;
            Wait(400);
            // The starter pack's showcase pops up by itself once a quarter of an hour is played, over whatever
            // the test was about to tap.
            if (under != "SpecialOfferShowcaseWindow") apptest::CloseAPoppedInShowcase(*game, *pointer);
            if ((target = FindActiveUnder(*game, name, under)) && apptest::TapUi(*game, *pointer, *target)) return true;
        }
        return false;
    }
    /// Taps `name` under `under` until `done` holds, at most three times: the store refreshes now and then (after
    /// a purchase, on progress, on its own timer) and lays its content out anew, and a view may come up over it
    /// (the fortune teller's picture-in-picture); a tap that lands meanwhile does nothing, and a player taps again.
    bool TapUntil(const std::string& name, const std::string& under, const std::function<bool()>& done)
    {
        for (int tap = 0; tap < 3; ++tap)
            if (TapUnder(name, under) && RunUntil(*game, done, 5)) return true;
        return done(); // a slow last tap may have had its effect after all
    }
    bool ChooseTab(const std::string& tab, const std::function<bool()>& chosen)
    {
        return TapUntil(tab, "PremiumStoreView", chosen);
    }
    /// The purchase indicators have closed themselves.
    bool IndicatorsGone(double seconds = 20)
    {
        return RunUntil(
            *game, [&] { return !FindActiveUnder(*game, "PremiumPurchaseProcessingIndicator", "HUD"); }, seconds);
    }

    /// The texts on screen cut short, once the screen has faded in and been drawn.
    std::vector<std::string> CutTexts()
    {
        Wait(800);
        return apptest::CutTexts(*game);
    }
    /// The same, with the frame drawn for the README when QMX_FIRST_HOUR_PICTURES names a folder.
    std::vector<std::string> Picture(const std::string& name)
    {
        std::vector<std::string> cut = CutTexts();
        const std::filesystem::path file = pictures / (name + ".png");
        game->SaveScreenshot(file);
        if (const char* keep = std::getenv("QMX_FIRST_HOUR_PICTURES"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        return cut;
    }

    std::string SelectedTab() { return Store().GetParts().Tabs->SelectedHeader()->TabValue(); }
    std::string SelectedProduct()
    {
        UI::SelectableItemUI* item = Store().GetParts().SelectionGroup->SelectedItem();
        const auto* card = item ? item->GetComponent<Premium::PremiumProductDisplayUI>() : nullptr;
        return card && card->DisplayedPremiumProduct() ? card->DisplayedPremiumProduct()->ProductId() : "<none>";
    }
    bool InState(Hud::HUDViewState state, double seconds = 10)
    {
        return RunUntil(
            *game, [&] { return Hud().CurrentHUDViewState() == state; }, seconds);
    }
    /// Taps a product's card in the store's list, found once the list has settled (a refresh after a purchase
    /// makes the cards anew).
    bool TapCard(const std::string& productId)
    {
        Wait(400);
        Premium::PremiumProductDisplayUI* card = Store().CardOf(productId);
        return card && apptest::TapUi(*game, *pointer, card->Object());
    }
    /// The n-th package card of the open package selection.
    engine::SceneObject* PackageCard(std::size_t n)
    {
        engine::SceneObject* cards = FindActiveUnder(*game, "Cards", "PackageSelection");
        if (!cards || cards->ChildCount() <= n) return nullptr;
        return &cards->Child(n);
    }
    std::size_t PackageCards()
    {
        engine::SceneObject* cards = FindActiveUnder(*game, "Cards", "PackageSelection");
        return cards ? cards->ChildCount() : 0;
    }
};

/// A beetroot extractor placed where its shadow may stand, next to the headquarters, and bought.
MapObjects::Building* BuyAnExtractor(Session& s)
{
    const auto* beetroot = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(
        s.Scene().Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("BeetrootExtractor"));
    if (!beetroot || !beetroot->ProducedProduct()) return nullptr;
    s.Scene().Get<engine::SignalBus>().Fire(Core::StartConstructionPlacementViewSignal{beetroot});
    Hud::ConstructionPlacementMode* placement = nullptr;
    if (!RunUntil(*s.game, [&] {
            placement = s.game->Scenes().FindObjectOfType<Hud::ConstructionPlacementMode>();
            return placement && placement->Pointer() && placement->Pointer()->Shadow();
        }))
        return nullptr;
    const bool valid = apptest::MoveShadowOntoAPatch(*s.game, *placement, beetroot->ProducedProduct()->ProductId(),
                                                     s.hq->Object().Transform().Position());
    if (!valid) return nullptr;
    auto* buildings = s.game->Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
    const std::size_t before = buildings->SpawnedBuildings().size();
    placement->ConfirmConstruction();
    if (buildings->SpawnedBuildings().size() != before + 1) return nullptr;
    return buildings->SpawnedBuildings().back()->GetComponent<MapObjects::Building>();
}

} // namespace

TEST(PremiumStoreViewsProgram, TheStoreTheShowcaseAndTheSpeedUpsActByMouse)
{
    TempDir data, pictures;
    apptest::AcceptTerms(data.Path());
    Session s;
    s.pictures = pictures.Path();
    s.game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true});
    s.hq = apptest::EnterRegion(*s.game, Bavaria);
    ASSERT_NE(s.hq, nullptr);
    s.game->Project().Get<engine::Input>().SetMousePresent(true);
    s.pointer = std::make_unique<engine::InputInjector>(s.game->Project().Get<engine::Input>());
    ASSERT_TRUE(s.Shows(0)) << s.Counter();
    auto& progress = s.Scene().Get<Economy::IProgressSystem>();

    // The store is open to this player; the headquarters' upgrade runs, and its "finish now" costs more diamonds
    // than a new game has: the top-up window, closed, reveals the hot diamond flash sale.
    progress.SetUnlocked(Core::ProgressUnlockType::PremiumShop, 0, true);
    progress.SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    auto* upgradable = s.hq->Object().GetComponentInChildren<MapObjects::Upgradable>(true);
    for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
        s.Scene().Get<Economy::ICurrencyManipulation>().Deposit(currency, amount,
                                                                Core::CurrencyDepositReason::GameEvent, -1);
    ASSERT_TRUE(apptest::OpenUpgradesByTap(*s.game, *s.pointer, s.hq->Object()));
    ASSERT_TRUE(s.TapUnder("Upgrade", "UpgradeDetailsView"));
    ASSERT_TRUE(s.TapUnder("Confirm", "ConfirmDialog"));
    ASSERT_TRUE(s.TapUnder("Boost", "UpgradeDetailsView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "Close", "TopUpDialog"); }, 10))
        << "too few diamonds: the top-up window";
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short in the top-up window";
    ASSERT_TRUE(s.TapUnder("Close", "TopUpDialog"));
    ASSERT_TRUE(s.TapUnder("Close", "BasicDetailsPanel")) << "back to the map";
    ASSERT_TRUE(s.InState(Hud::HUDViewState::MapView));

    // On the map the showcase pops up by itself with the hot flash sale; bought there, in the app store's window.
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "SpecialOfferPanel", "SpecialOfferShowcaseWindow"); }, 30))
        << "the hot offer pops up on the map";
    std::shared_ptr<const Premium::PremiumSpecialOffer> sale = s.Shop().SpecialOffers().front();
    ASSERT_TRUE(sale->HotExtras()) << "the flash sale revealed hot, with its bonus";
    EXPECT_TRUE(FindActiveUnder(*s.game, "HotBonus", "SpecialOfferShowcaseWindow")) << "its bonus shows";
    EXPECT_TRUE(FindActiveUnder(*s.game, "Effectiveness", "SpecialOfferShowcaseWindow"));
    EXPECT_EQ(s.Picture("premium-special-offer"), NothingCut) << "texts cut short in the showcase";
    ASSERT_TRUE(s.TapUnder("Buy", "SpecialOfferShowcaseWindow"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "Confirm", "ConfirmDialog"); }, 10));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short in the app store's window";
    ASSERT_TRUE(s.TapUnder("Confirm", "ConfirmDialog")) << "the app store's own window: Buy";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "PremiumPurchaseProcessingIndicator", "HUD"); }, 10))
        << "the purchase's indicator";
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short in the purchase's indicator";
    ASSERT_EQ(sale->HotExtras()->ExtraDiamonds, 100);
    int64_t balance = 1000 + 100;
    ASSERT_TRUE(s.Shows(balance)) << "the flash sale's diamonds and its hot bonus: " << s.Counter();
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return !FindActiveUnder(*s.game, "SpecialOfferPanel", "SpecialOfferShowcaseWindow"); }, 20))
        << "bought up to its limit, the offer leaves the showcase, which closes";
    ASSERT_TRUE(s.IndicatorsGone());

    // The diamond counter's "+" opens the store on the diamond packs.
    engine::SceneObject* counter = FindActiveUnder(*s.game, "PremiumCounter", "Counters");
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(s.Tap(*counter->FindChild("TopUp")));
    ASSERT_TRUE(s.InState(Hud::HUDViewState::PremiumStoreView)) << "the store opens";
    EXPECT_EQ(s.SelectedTab(), DiamondsCategory);
    EXPECT_EQ(s.SelectedProduct(), DiamondPacks) << "on the page the counter asked for";
    EXPECT_EQ(s.Picture("premium-store-diamonds"), NothingCut) << "texts cut short in the store";

    // Another tab: the currencies, their first product selected.
    ASSERT_TRUE(s.ChooseTab("currenciesTab", [&] { return s.SelectedTab() == CurrenciesCategory; }));
    EXPECT_EQ(s.SelectedProduct(), Coins);
    EXPECT_GT(s.Store().Cards().size(), 1u);
    EXPECT_EQ(s.Picture("premium-store"), NothingCut) << "texts cut short in the store";
    // The cards stand as tall as their list inside its margins, each in its own proportions.
    const engine::Rect list = s.Store().GetParts().Scroll->GetComponent<engine::RectTransform>()->GetRect();
    for (Premium::PremiumProductDisplayUI* card : s.Store().Cards()) {
        const engine::Rect seen = card->GetComponent<engine::RectTransform>()->GetRect();
        EXPECT_FLOAT_EQ(seen.Height, list.Height - 60);
        EXPECT_NEAR(seen.Width / seen.Height, 380.0f / 560.0f, 1e-3f);
    }

    // Coins come in several packages: the buy button opens their selection.
    ASSERT_TRUE(s.TapUnder("Buy", "PremiumStoreView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.PackageCards() == 4; }, 5))
        << "the coins' four packages";
    EXPECT_EQ(s.Picture("premium-package-selection"), NothingCut) << "texts cut short in the package selection";
    ASSERT_TRUE(s.TapUnder("Close", "PackageSelection"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.PackageCards() == 0; }, 5));

    // A diamond pack bought in the app store: the balance rises on screen.
    ASSERT_TRUE(s.ChooseTab("diamondsTab", [&] { return s.SelectedProduct() == DiamondPacks; }));
    ASSERT_TRUE(s.TapUnder("Buy", "PremiumStoreView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.PackageCards() == 5; }, 5));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short among the diamond packs";
    ASSERT_TRUE(s.Tap(*s.PackageCard(1))) << "the pack of 500";
    ASSERT_TRUE(s.TapUnder("Buy", "PackageSelection"));
    ASSERT_TRUE(s.TapUnder("Confirm", "ConfirmDialog")) << "the app store's own window: Buy";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "PremiumPurchaseProcessingIndicator", "PackageSelection"); }, 5))
        << "the purchase's indicator";
    balance += 500;
    ASSERT_TRUE(s.Shows(balance)) << s.Counter();
    ASSERT_TRUE(s.IndicatorsGone());
    ASSERT_TRUE(s.TapUnder("Close", "PackageSelection"));

    // A car for diamonds: one package, bought at once by the buy button.
    ASSERT_TRUE(s.ChooseTab("vehiclesTab", [&] { return s.SelectedProduct() == FirstPremiumCar; }));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short among the vehicles";
    Transport::VehicleSystem* regionCars = nullptr;
    for (Transport::VehicleSystem* system : s.game->Scenes().FindObjectsOfType<Transport::VehicleSystem>(false))
        if (system->Object().Name() != "GlobalVehicleSystem") regionCars = system;
    const std::size_t carsBefore = regionCars ? regionCars->SpawnedTransporterVehicles().size() : 0;
    ASSERT_TRUE(s.TapUnder("Buy", "PremiumStoreView"));
    balance -= 250;
    ASSERT_TRUE(s.Shows(balance)) << "the car's 250 diamonds: " << s.Counter();
    ASSERT_TRUE(s.IndicatorsGone());

    // The vehicle boost for a day, from its package selection.
    ASSERT_TRUE(s.ChooseTab("boostersTab", [&] { return s.SelectedTab() == "1767225600.boosters"; }));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short among the boosters";
    ASSERT_TRUE(s.TapCard(VehicleBooster));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.SelectedProduct() == VehicleBooster; }, 5));
    ASSERT_TRUE(s.TapUnder("Buy", "PremiumStoreView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.PackageCards() == 2; }, 5));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short among the booster's packages";
    ASSERT_TRUE(s.TapUnder("Buy", "PackageSelection")) << "the first package is picked";
    balance -= 60;
    ASSERT_TRUE(s.Shows(balance)) << s.Counter();
    ASSERT_TRUE(s.IndicatorsGone());
    ASSERT_TRUE(s.TapUnder("Close", "PackageSelection"));

    // A reward box's contents, in their own window.
    ASSERT_TRUE(s.ChooseTab("boxesTab", [&] { return s.SelectedTab() == "1767225600.boxes"; }));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short among the reward boxes";
    ASSERT_TRUE(s.TapUnder("OpenContent", "PremiumStoreView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "ContentItem", "PremiumContentWindow"); }, 5))
        << "the box's contents";
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short in the contents' window";
    ASSERT_TRUE(s.TapUntil("Close", "PremiumContentWindow", [&] {
        return !FindActiveUnder(*s.game, "Panel", "PremiumContentWindow");
    })) << "the contents' window closes";
    ASSERT_TRUE(s.TapUnder("Back", "PremiumStoreView"));
    ASSERT_TRUE(s.InState(Hud::HUDViewState::MapView));
    ASSERT_NE(regionCars, nullptr) << "the region has its cars' system";
    EXPECT_GT(regionCars->SpawnedTransporterVehicles().size(), carsBefore) << "the car came";

    // A new extractor's construction, finished with its speed-up button.
    MapObjects::Building* extractor = BuyAnExtractor(s);
    ASSERT_NE(extractor, nullptr) << "an extractor is placed and bought";
    MapObjects::Purchasable* purchase = extractor->PurchasableComponent();
    ASSERT_EQ(purchase->State(), Core::PurchasableState::PurchaseInProgress);
    ASSERT_TRUE(s.InState(Hud::HUDViewState::MapView));
    // Its site is fenced at the corners of the extractor's footprint, and dust rises as the work begins.
    auto* site = extractor->Object().GetComponentInChildren<MapObjects::ConstructionSiteVisualizer>(true);
    ASSERT_NE(site, nullptr) << "the construction site's dressing";
    ASSERT_NE(site->BeginEffect(), nullptr);
    EXPECT_TRUE(site->BeginEffect()->IsEmitting()) << "dust as the work begins";
    {
        const engine::Vec2 footprint =
            MapObjects::BuildingSystem::FootprintOf(extractor->BuildingDefinitionData()).Scale;
        const struct
        {
            const char* name;
            float x, y;
        } corners[] = {
            {"LeftBackFence", -1, 1}, {"RightBackFence", 1, 1}, {"LeftFrontFence", -1, -1}, {"RightFrontFence", 1, -1}};
        for (const auto& corner : corners) {
            engine::SceneObject* dressing = site->Object().FindChild("SiteDressing");
            engine::SceneObject* post = dressing ? dressing->FindChild(corner.name) : nullptr;
            ASSERT_NE(post, nullptr) << corner.name;
            EXPECT_TRUE(post->ActiveInHierarchy()) << corner.name;
            // Where the building stands and as it is turned.
            const engine::Vec3 at = extractor->Object().Transform().InverseTransformPoint(post->Transform().Position());
            EXPECT_NEAR(at.x, corner.x * footprint.x / 2, 1e-3f * footprint.x) << corner.name;
            EXPECT_NEAR(at.y, corner.y * footprint.y / 2, 1e-3f * footprint.y) << corner.name;
        }
    }
    // Its site stands in the shared construction colour, and follows a designer's edit of it.
    auto* siteColour = extractor->Object().GetComponentInChildren<Core::RendererColorAssigner>(true);
    ASSERT_NE(siteColour, nullptr) << "the construction site";
    EXPECT_EQ(siteColour->Object().Name(), "ConstructionSite");
    Core::ColorReference& construction = s.Scene().Get<Core::ISharedResources>().GetSharedColor("ConstructionColor");
    engine::Material& siteLook = *siteColour->GetComponent<engine::MeshRenderer>()->SharedMaterial;
    EXPECT_EQ(siteLook.MainColor, construction.Color());
    const engine::Color designed = construction.Color();
    construction.Set({0.9f, 0.35f, 0.6f, 1});
    EXPECT_EQ(siteLook.MainColor, (engine::Color{0.9f, 0.35f, 0.6f, 1}));
    construction.Set(designed);
    EXPECT_EQ(siteLook.MainColor, designed);
    ASSERT_TRUE(apptest::TapOnTheMap(*s.game, *s.pointer, extractor->Object())) << "a tap on the site opens it";
    ASSERT_TRUE(s.TapUnder("Boost", "BuildingConstructionDetailsView")) << "the construction's speed-up button";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "Confirm", "PremiumPurchaseDialog"); }, 10));
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short in the speed-up's question";
    ASSERT_TRUE(s.TapUnder("Confirm", "PremiumPurchaseDialog"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return purchase->State() == Core::PurchasableState::PurchaseClaim; }, 20))
        << "finished at once";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return s.Shop().Diamonds() && *s.Shop().Diamonds() < balance; }, 20))
        << "for diamonds";

    // Claimed, the extractor works; a car carries a load of its beetroots to the headquarters. The vehicle boost
    // button shows on the map, and a tap boosts the cars on the road.
    ASSERT_TRUE(s.TapUnder("Claim", "BuildingConstructionDetailsView"));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return extractor->CurrentState() == MapObjects::BuildingState::Operating; }, 20));
    // The site is gone; the cloud of the finished work bursts where it stood, and clears.
    const auto finishCloud = [&]() -> const engine::ParticleSystem* {
        for (engine::ParticleSystem* p : s.game->Scenes().FindObjectsOfType<engine::ParticleSystem>(false))
            if (p->Object().Name() == "FinishBuildingEffect" && !p->Object().Parent()) return p;
        return nullptr;
    };
    EXPECT_EQ(extractor->Object().GetComponentInChildren<MapObjects::ConstructionSiteVisualizer>(true), nullptr);
    ASSERT_NE(finishCloud(), nullptr) << "the finished work's cloud";
    EXPECT_TRUE(finishCloud()->IsAlive());
    {
        const engine::Vec3 cloud = finishCloud()->Object().Transform().Position();
        const engine::Vec3 centre = extractor->Object().Transform().Position();
        EXPECT_NEAR(cloud.x, centre.x, 1e-3f);
        EXPECT_NEAR(cloud.y, centre.y, 1e-3f);
    }
    ASSERT_TRUE(s.InState(Hud::HUDViewState::MapView));
    const std::string beetroot =
        dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(
            s.Scene().Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("BeetrootExtractor"))
            ->ProducedProduct()
            ->ProductId();
    extractor->GetComponent<MapObjects::Storage>()->Deposit(beetroot, 5);

    // The extractor's send: the strip starts on the golden car bought above, the roomiest ready car. The first car,
    // beyond the strip's end, is picked, then the golden car, and both go.
    ASSERT_TRUE(apptest::TapOnTheMap(*s.game, *s.pointer, extractor->Object())) << "a tap on the extractor opens it";
    ASSERT_TRUE(s.TapUnder("Send", "ExtractorActionDecider"));
    ASSERT_TRUE(s.InState(Hud::HUDViewState::TargetSelectionView)) << "the send opens the target selection";
    auto* sending = s.game->Scenes().FindObjectOfType<Hud::TargetSelectionMode>();
    ASSERT_NE(sending, nullptr);
    const auto card = [&](const std::string& kind) {
        return FindActiveUnder(*s.game, "Car" + kind, "TargetSelectionViewPicker");
    };
    const auto centred = [&](const std::string& kind) {
        engine::SceneObject* shown = card(kind);
        auto* pickable = shown ? shown->GetComponent<UI::ScrollSnapPickableCardUI>() : nullptr;
        return pickable && pickable->IsCentered();
    };
    const auto ready = [&](const std::string& kind) {
        engine::SceneObject* shown = card(kind);
        engine::SceneObject* label = shown ? shown->FindChild("AvailableLabelContainer/AvailableLabel") : nullptr;
        return label ? label->GetComponent<engine::Text>()->GetText() : "<none>";
    };
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return centred("T2PremiumCar"); }, 20))
        << "the strip stands on the golden car";
    engine::SceneObject* display = FindActiveUnder(*s.game, "PickerDisplay", "TargetSelectionView");
    ASSERT_NE(display, nullptr);
    const auto seen = [&](const std::string& kind) {
        engine::SceneObject* shown = card(kind);
        return shown && apptest::ShownWithin(*shown, *display);
    };
    // A card the strip does not show is brought in by swiping the strip, as a player looks along it for the car
    // they want; shown, a tap brings it to the middle and the next picks it.
    const auto pick = [&](const std::string& kind, float towards) {
        const std::size_t before = std::count(sending->ChosenVehicles().begin(), sending->ChosenVehicles().end(), kind);
        const engine::Rect strip = display->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vec2 middle{strip.X + strip.Width / 2, strip.Y + strip.Height / 2};
        for (int swipe = 0; swipe < 6 && !seen(kind); ++swipe) {
            s.Wait(400);
            s.pointer->Drag(middle + engine::Vec2{towards * strip.Width / 4, 0},
                            middle - engine::Vec2{towards * strip.Width / 4, 0}, 20);
            RunUntil(
                *s.game, [&] { return seen(kind); }, 3);
        }
        for (int tap = 0; tap < 3 && seen(kind) && !centred(kind); ++tap) {
            if (!s.Tap(*card(kind))) return false;
            RunUntil(
                *s.game, [&] { return centred(kind); }, 10);
        }
        // The card counts the picked car out of those ready.
        const std::string left =
            std::to_string(regionCars->GetAvailableTransportersCount(kind) - static_cast<int>(before) - 1) + " / ";
        if (!centred(kind) || !s.Tap(*card(kind))) return false;
        return RunUntil(
            *s.game,
            [&] {
                return std::count(sending->ChosenVehicles().begin(), sending->ChosenVehicles().end(), kind) ==
                           static_cast<std::ptrdiff_t>(before + 1) &&
                       ready(kind).starts_with(left);
            },
            10);
    };
    // The first kind of all stands at the strip's right end (a swipe to the left brings it in); the golden car
    // back to its left.
    ASSERT_TRUE(pick("T0Car", 1)) << "the first car's pick takes: " << ready("T0Car");
    ASSERT_TRUE(pick("T2PremiumCar", -1)) << "the golden car's pick takes: " << ready("T2PremiumCar");
    EXPECT_EQ(sending->ChosenVehicles(), (std::vector<std::string>{"T0Car", "T2PremiumCar"}));
    std::vector<Transport::TransporterVehicle*> chosen = sending->ChosenTransporters();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(s.Picture("premium-car-send"), NothingCut) << "texts cut short in the send";
    ASSERT_TRUE(s.TapUnder("Confirm", "TargetSelectionView"));
    ASSERT_TRUE(s.InState(Hud::HUDViewState::MapView)) << "sent, back to the map";
    for (Transport::TransporterVehicle* car : chosen)
        EXPECT_NE(car->CurrentState(), Core::TransporterState::Ready)
            << car->TransporterDefinitionData().VehicleTypeId() << " goes";
    const auto onTheRoad = [&] {
        std::vector<Transport::TransporterVehicle*> cars;
        for (Transport::TransporterVehicle* car : regionCars->SpawnedTransporterVehicles())
            if (car->CurrentWorldPresenceState() == Core::WorldPresenceState::InTheGameWorld) cars.push_back(car);
        return cars;
    };
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return !onTheRoad().empty(); }, 30))
        << "the car drives out";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return FindActiveUnder(*s.game, "Boost", "PremiumVehicleBoostButton"); }, 10))
        << "the boost button shows with its item";
    EXPECT_EQ(s.CutTexts(), NothingCut) << "texts cut short by the boost button";
    // The boost is for the cars on the road when it is tapped; the second car may leave the extractor after it.
    const std::vector<Transport::TransporterVehicle*> driving = onTheRoad();
    ASSERT_TRUE(s.TapUnder("Boost", "PremiumVehicleBoostButton"));
    for (Transport::TransporterVehicle* car : driving)
        EXPECT_TRUE(car->IsShortBoosted()) << "every car on the road is boosted";
    EXPECT_EQ(finishCloud(), nullptr) << "the finished work's cloud has cleared";

    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    s.game->Quit();
}

// Some hours into the game the active manager's offer is on sale beside the starter pack: the showcase pops up on
// the starter pack by itself, and once it is closed, the active manager's own notification opens the showcase on
// its page, with its two boosts.
TEST(PremiumStoreViewsProgram, TheActiveManagersOfferOpensFromItsNotification)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    std::string key;
    {
        App::GameSession first({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(first));
        first.Project().Get<engine::ConsoleRegistry>().Execute("tutskip");
        first.Scenes()
            .GetSceneByName("MainScene")
            ->GetContainer()
            ->Get<Economy::IProgressSystem>()
            .SetUnlocked(Core::ProgressUnlockType::PremiumShop, 0, true);
        key = first.Project().Get<Persistence::SqlitePersistenceSystem>().SigningKey();
        first.Quit();
    }
    {
        // Four hours played, as the save of such a player says.
        Persistence::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        ASSERT_TRUE(save.Model() && save.Model()->Time);
        save.Model()->Time->PlayTime = 4 * 3600.0;
        save.Model()->Time->RealTime = 4 * 3600.0;
        ASSERT_NO_THROW(apptest::WriteCurrentSave(data.Path(), save, key));
    }

    TempDir pictures;
    Session s;
    s.pictures = pictures.Path();
    s.game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(*s.game));
    ASSERT_TRUE(RunUntil(*s.game, [&] {
        return !FindActiveUnder(*s.game, "LoadingScreen", "LoadingScreenCanvas") &&
               !FindActiveUnder(*s.game, "BenchmarkCover", "BenchmarkCanvas");
    })) << "nothing covers the map";
    s.game->Project().Get<engine::Input>().SetMousePresent(true);
    s.pointer = std::make_unique<engine::InputInjector>(s.game->Project().Get<engine::Input>());
    const auto onSale = [&](const std::string& productId) {
        for (const auto& offer : s.Shop().SpecialOffers())
            if (offer->Product().ProductId() == productId && offer->CanPurchase()) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return onSale(ActiveManagerPack); }, 30))
        << "revealed after three hours of play";

    // The first offer pops up by itself; closed, it leaves the map to the notifications.
    auto* window = static_cast<Premium::SpecialOfferShowcaseWindowUI*>(nullptr);
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return (window = s.game->Scenes().FindObjectOfType<Premium::SpecialOfferShowcaseWindowUI>()); },
        30))
        << "a showcase pops up on the map";
    ASSERT_NE(window->HoveredOfferId(), ActiveManagerPack) << "on the first offer, not this one";
    const auto pageOf = [&](const std::string& offerId) -> engine::SceneObject* {
        for (engine::SceneObject& panel : window->GetParts().ContentHost->Children())
            if (auto* id = panel.GetComponent<Premium::SpecialOfferIdUI>(); id && id->OfferId == offerId) return &panel;
        return nullptr;
    };
    engine::SceneObject* page = pageOf(window->HoveredOfferId());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(pageOf(ActiveManagerPack), nullptr) << "the showcase pages to the active manager's offer too";
    // A store refresh lays the pages out anew: the player taps the close button the page shows now.
    const auto close = [&](const std::string& offerId) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            s.Wait(400);
            engine::SceneObject* shown = pageOf(offerId);
            engine::SceneObject* button = shown ? shown->FindChild("Close") : nullptr;
            if (button && apptest::TapUi(*s.game, *s.pointer, *button)) return true;
        }
        return false;
    };
    ASSERT_TRUE(close(window->HoveredOfferId())) << "the close button of the page in the middle";
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return !s.game->Scenes().FindObjectOfType<Premium::SpecialOfferShowcaseWindowUI>(); }, 10));

    // The active manager's notification, in its own look, opens the showcase on its page.
    Hud::SmartNotificationItemUI* notification = nullptr;
    ASSERT_TRUE(RunUntil(
        *s.game,
        [&] {
            for (auto* item : s.game->Scenes().FindObjectsOfType<Hud::SmartNotificationItemUI>())
                if (!item->IsDisposed() && item->Variant() == Core::NotificationVariant::ActiveManagerPack)
                    notification = item;
            return notification != nullptr;
        },
        10))
        << "the offer's notification shows on the map";
    ASSERT_TRUE(s.Tap(notification->Object()));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return (window = s.game->Scenes().FindObjectOfType<Premium::SpecialOfferShowcaseWindowUI>()); },
        10))
        << "the notification opens the showcase";
    EXPECT_EQ(window->HoveredOfferId(), ActiveManagerPack);
    page = pageOf(ActiveManagerPack);
    ASSERT_NE(page, nullptr) << "the showcase has the active manager's page";
    EXPECT_EQ(s.Picture("premium-active-manager"), NothingCut) << "texts cut short in the showcase";
    const engine::Rect seen = UI::SeenRect(*page->GetComponent<engine::RectTransform>());
    const engine::Rect whole = UI::SeenRect(*window->Object().GetComponent<engine::RectTransform>());
    EXPECT_NEAR(seen.X + seen.Width / 2, whole.X + whole.Width / 2, whole.Width / 10)
        << "its page is the one in the middle";
    EXPECT_EQ(page->FindChild("Name")->GetComponent<engine::Text>()->GetText(), "Active Manager Pack");
    EXPECT_FALSE(page->FindChild("Sticker")->ActiveSelf()) << "an offer without a sticker shows no empty one";
    EXPECT_EQ(page->GetComponentsInChildren<Premium::PremiumContentItemDisplayUI>().size(), 2u)
        << "the boost button and the stronger tap boost";
    ASSERT_TRUE(close(ActiveManagerPack));
    ASSERT_TRUE(RunUntil(
        *s.game, [&] { return !s.game->Scenes().FindObjectOfType<Premium::SpecialOfferShowcaseWindowUI>(); }, 10))
        << "closed";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    s.game->Quit();
}
