#include "hud/buildingviews/BuildingViewsInstaller.hpp"

#include <string>
#include <utility>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/buildingviews/StorageViews.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

namespace {

/// The services of the buildings' details content, kept for as long as the HUD lives.
class BuildingViewsHolder final : public engine::Component
{
public:
    explicit BuildingViewsHolder(BuildingViewServices s) : services(std::move(s))
    {
        if (!services.Collection) services.Collection = &immediate;
    }
    ImmediateCollection immediate;
    BuildingViewServices services;
};

BuildingViewServices BuildingServices(HudContext& hud)
{
    engine::Container& c = hud.Container;
    BuildingViewServices s;
    s.Bus = &hud.Bus;
    // None until the collection minigames exist: the holder collects at once.
    s.Collection = c.TryGet<IResourceCollectionLauncher>();
    // None where no shop is installed (the HUD's own stand-in is not one): the views offer no boosts.
    s.Shop = c.TryGet<Core::IPremiumShopSystem>();
    // None until the tutorial exists.
    s.Tutorial = c.TryGet<Core::ITutorialState>();
    s.Clock = &c.Get<engine::IFrameClock>();
    s.Tweens = &hud.Tweens;
    // The views leave out what needs the balances or the products where a composition lacks them.
    s.Currencies = c.TryGet<Economy::ICurrencyInformation>();
    s.Products = c.TryGet<Economy::IProductFactory>();
    // None until the user modes exist.
    s.UserMode = c.TryGet<Core::IUserModeSystem>();
    s.Dialogs = &hud.Dialogs;
    s.PopupHost = &hud.PopupElements.Object();
    World::IWorld* world = hud.World;
    // A composition's own region where it binds one; otherwise the world's current one.
    if (auto* region = c.TryGet<IBuildingViewRegion>()) {
        s.RegionStorage = [region] { return region->RegionStorage(); };
        s.RegionBuffer = [region] { return region->RegionBuffer(); };
    } else if (world) {
        // The strategic region's storage and the regional map's local buffer, wherever their systems put them.
        s.RegionStorage = [world]() -> MapObjects::Storage* {
            World::IStrategicRegion* region = world->CurrentRegion();
            return region ? region->Components().Object().GetComponentInChildren<MapObjects::Storage>(true) : nullptr;
        };
        s.RegionBuffer = [world]() -> MapObjects::StorageBuffer* {
            World::IStrategicRegion* region = world->CurrentRegion();
            auto* handle = region ? dynamic_cast<World::RegionHandle*>(region->ChildRegion()) : nullptr;
            World::Region* map = handle ? handle->Get() : nullptr;
            if (!map) return nullptr;
            for (auto* buffer : map->Object().GetComponentsInChildren<MapObjects::StorageBuffer>(true))
                if (!buffer->Object().GetComponentInParent<MapObjects::Building>(true)) return buffer;
            return nullptr;
        };
    }
    return s;
}

/// The region level whose unlock starts the regional extractor.
constexpr int32_t ExtractorStartLevel = 10;

/// A region whose production runs: one being played or frozen.
bool HasRegionalProduction(engine::SceneObject& detailed)
{
    auto* region = detailed.GetComponent<World::StrategicRegion>();
    return region && (region->State() == World::RegionState::Playable || region->State() == World::RegionState::Frozen);
}

/// The region's production tab: its storage, and its extractor's state. The storage shows once the region has
/// been opened after the first, or the first region's extractor runs.
void RegionProductionDetails(World::StrategicRegion& region, engine::SceneObject& host,
                             const BuildingViewServices& services, const Economy::ILevelStarText* stars)
{
    using namespace ViewParts;
    engine::UiBuilder view = Column(host, "StrategicRegionProductionDetailsView");
    World::RegionProductExtractor* extractor = region.Components().RegionExtractor();
    const bool running = extractor && extractor->IsOn();
    const std::optional<int32_t> index = region.RegionActivationOrderIndex();
    const bool storageShown = index && (*index >= 1 || running);
    MapObjects::Storage* storage = region.Components().Storage();
    if (storage && storageShown) {
        Line(view, "StorageTitle", 48, 36).SetText(UI::Translator::GetTranslation(UI::Translations::StorageLabel));
        engine::UiBuilder grid = view.Child("Storage");
        grid.LayoutSize(-1, 280).Grid({170, 130}, {12, 12}, 7);
        UI::ProductIconBuilder icons(UI::ProductIconSize::Medium, UI::ProductIconType::Normal);
        icons.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
            .AddTooltip(UI::IconTooltipBuilder(true));
        grid.Add<StorageViewController>(grid.Object(), services.Tweens)
            .Initialize(*storage, StorageViewController::ViewSettings(std::move(icons)));
    }
    const Economy::IProductionChainDefinition* chain = region.RegionProductionChain();
    const Economy::IProductDefinition* product = chain ? chain->FinalProduct() : nullptr;
    if (running) {
        Line(view, "Extractor", 60, 34)
            .SetText((product ? product->Icon() + " " : std::string()) +
                     UI::Translator::GetTranslation(UI::Translations::GlobalProductionLabel));
        return;
    }
    // Not running yet: what it will make, and the level that starts it.
    Line(view, "ExtractorNotice", 90, 34)
        .SetText(UI::Translator::Get(UI::Translations::GlobalExtractorInactiveNotices,
                                     product ? product->Icon() : std::string(),
                                     stars ? stars->GetInlineColoredStarsForRegionLevel(ExtractorStartLevel)
                                           : std::to_string(ExtractorStartLevel)));
}

} // namespace

void BuildingViewsInstaller::Install(HudContext& hud)
{
    auto& holder = hud.Canvas.Add<BuildingViewsHolder>(BuildingServices(hud));
    BuildingViewServices& services = holder.services;
    ProcessorMapViewOutputIconUI::Extend(hud.Container.Get<MapObjects::BuildingViewLibrary>(), services);
    ObjectDetailsView* details = hud.Made.Views.ObjectDetails;
    details->SetContentFactory([&services](engine::SceneObject& detailed, engine::SceneObject& host) {
        auto* building = detailed.GetComponent<MapObjects::Building>();
        return building && BuildingDetailsViews::Create(*building, host, services);
    });
    services.OpenTab = [details](const std::string& tab) { details->SwitchTab(tab); };
    // None where no level table is composed: the notice names the level by its number.
    const auto* stars = hud.Container.TryGet<Economy::ILevelStarText>();
    details->AddTab(ObjectDetailViewTabs::GlobalProductionTabKey,
                    {HasRegionalProduction,
                     [&services, stars](engine::SceneObject& detailed, engine::SceneObject& host) {
                         auto* region = detailed.GetComponent<World::StrategicRegion>();
                         if (region) RegionProductionDetails(*region, host, services, stars);
                         return region != nullptr;
                     },
                     {}});
    hud.Made.BuildingViews = &services;
}

} // namespace QMX::Hud
