/*
 * Decides whether a region has a production tab and builds that tab once, from top to bottom:
 * title, storage grid, extractor panel or notice, then the actions. Offers is the gate to pass
 * before Build, which takes the region's parts as given. The storage, the buffer and the extractor
 * come from the region's components, and the panels are handed those same objects to work on.
 * Which parts are visible is settled from the region's condition at the moment of building.
 */
#include "hud/strategic/StrategicRegionProductionDetailsView.hpp"

#include <utility>

#include "core/contracts/Minigames.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/buildingviews/DetailsPanels.hpp"
#include "hud/buildingviews/StorageViews.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionStorageTargetable.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

namespace {

using namespace ViewParts;
using UI::Translations;

// Used only for the number printed in the notice. Whether the extractor is on is read from
// TurnOnSwitch(), so a change here alters the text and not the activation.
constexpr int32_t ExtractorActivationLevel = 10;

} // namespace

bool StrategicRegionProductionDetailsView::Offers(engine::SceneObject& detailed)
{
    // An object without a StrategicRegion gets no tab, so other kinds of detailed object can be
    // passed in too. The null test on the extractor has to stay ahead of the ProductionData()
    // call.
    const auto* region = detailed.GetComponent<World::StrategicRegion>();
    if (!region) return false;
    const World::RegionState state = region->State();
    const MapObjects::ProductExtractor* extractor = region->Components().RegionExtractor();
    return (state == World::RegionState::Playable || state == World::RegionState::Frozen) && extractor &&
           extractor->ProductionData();
}

bool StrategicRegionProductionDetailsView::ShowsStorageAndActions(const World::StrategicRegion& region)
{
    // A region without an index shows neither part. Index 0 gives false while the extractor is off
    // and true once it is on; index 1 gives true whatever the extractor's condition, as the second
    // test is then not reached.
    const std::optional<int32_t> index = region.RegionActivationOrderIndex();
    if (!index) return false;
    const MapObjects::ProductExtractor* extractor = region.Components().RegionExtractor();
    return *index >= 1 || (extractor && extractor->TurnOnSwitch());
}

StrategicRegionProductionDetailsView& StrategicRegionProductionDetailsView::Build(engine::SceneObject& host,
                                                                                  World::StrategicRegion& region,
                                                                                  const BuildingViewServices& services)
{
    // The storage, the buffer and the extractor must all exist, because each is dereferenced here.
    // For the extractor and its production data, a true result from Offers is the assurance.
    World::RegionComponentData& components = region.Components();
    MapObjects::Storage& storage = *components.Storage();
    MapObjects::StorageBuffer& buffer = *components.GlobalStorageBuffer;
    MapObjects::ProductExtractor& extractor = *components.RegionExtractor();

    engine::UiBuilder view = Column(host, "StrategicRegionProductionDetailsView");
    auto& tab = view.Add<StrategicRegionProductionDetailsView>();
    UI::MarkForTutorial(view.Object(), Core::PointableObjectId::GlobalProductionInfo,
                        Core::PointablePointerType::LookAt, services.Bus);
    Translatable(Line(view, "Title", 60, 40)).SetText(UI::Translator::Get(Translations::RegionProductionTabTitle));

    // Taken once for the storage title, the grid and the actions, so that the three show or hide
    // together.
    const bool storageAndActions = ShowsStorageAndActions(region);
    Line(view, "StorageTitle", 48, 34).SetText(UI::Translator::Get(Translations::StorageLabel));
    engine::UiBuilder grid = view.Child("Storage");
    grid.LayoutSize(-1, 200).Grid({170, 130}, {12, 12}, 7);
    UI::ProductIconBuilder icons(UI::ProductIconSize::Medium, UI::ProductIconType::Normal);
    icons.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
        .AddTooltip(UI::IconTooltipBuilder(true));
    grid.Add<StorageViewController>(grid.Object(), services.Tweens)
        .Initialize(storage, StorageViewController::ViewSettings(std::move(icons)));
    tab.storageViewController = &grid.Object();
    grid.Object().SetActive(storageAndActions);
    // The title is found by the name given to its Line above and the result is dereferenced, so
    // the two strings must change together.
    view.Object().FindChild("StorageTitle")->SetActive(storageAndActions);

    // One branch runs per build: either extractorDetailsUI is set or the two notice fields are,
    // and the others stay null. Users of the tab have to test for that.
    if (extractor.TurnOnSwitch()) {
        tab.extractorDetailsUI = &ExtractorPanels::Production(view, extractor, storage, buffer, services);
    } else {
        // What the extractor will make, and the level that switches it on.
        engine::Text& notice = Translatable(Line(view, "ExtractorNotice", 90, 34));
        // Without a product the first argument is an empty string and the notice still gives the
        // level. The text takes its arguments by position: product icon first, then the star with
        // level 10.
        const Economy::IProductDefinition* product = extractor.ProductionData()->ProducedProduct();
        UI::Translator::ApplyText(
            notice, Translations::GlobalExtractorInactiveNotices,
            {engine::LogValue::From(product ? Economy::Product::GetMacroProductInTextIcon(product->ProductId())
                                            : std::string()),
             engine::LogValue::From("⭐" + UI::Translator::Get(Translations::LevelLabel, ExtractorActivationLevel))});
        tab.extractorDetailsNoticeContent = &notice.Object();
        tab.extractorDetailsNotice = &notice;
    }

    // Collected output goes into the region's storage; sending takes it from there by plane.
    auto* sender = region.Object().GetComponentInChildren<World::RegionStorageTargetable>(true);
    tab.extractorActionDeciderUI = &ExtractorPanels::Actions(
        view, &buffer, sender, nullptr, static_cast<int32_t>(Core::MinigameType::Workshop), services);
    // The actions are built even when hidden, so extractorActionDeciderUI is set after every
    // Build.
    tab.extractorActionDeciderUI->Object().SetActive(storageAndActions);
    return tab;
}

} // namespace QMX::Hud
