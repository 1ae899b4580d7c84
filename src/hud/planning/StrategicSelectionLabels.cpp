/*
 * Builds and fills the labels that hang under regions while a plane's target is chosen.
 * MapViewLibrary picks the kind of label from the region's state and creates its object tree; the
 * view then works out a list of product amounts and hands it to its
 * StrategicRegionStorageDisplayUI, which turns the list into icon tiles, a "+N" rest or an empty
 * text. The display owns the products its icons are spawned from, so tiles and products are
 * replaced together. A region being opened shows what it still needs, a playable or frozen one
 * what it has stored.
 */
#include "hud/planning/StrategicSelectionLabels.hpp"

#include <algorithm>

#include "core/config/GameConfig.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

namespace {
constexpr float kFontSize = 30;
// The side of a tile as drawn, after IconScale. The icon's holder gets this size because the icon
// itself is shrunk by its transform scale, and the row reserves room by the holder.
constexpr float kTile = 150 * StrategicRegionStorageDisplayUI::IconScale;
const engine::Color kBox{0.09f, 0.13f, 0.2f, 0.92f};
} // namespace

// Stacks below 1 are dropped here and not in ShowStacks, which has to keep zeros for the needs of
// a region being opened.
void StrategicRegionStorageDisplayUI::Initialize(const MapObjects::Storage& storage, UI::ProductIconBuilder& builder)
{
    std::vector<MapObjects::ProductTransfer> held;
    for (const Economy::IProduct* stack : storage.GetStoredProducts())
        if (stack->Amount() >= 1) held.push_back({stack->ProductDefinition().ProductId(), stack->Amount()});
    ShowStacks(held, builder, &storage);
}

// Asks the product library first and falls back on the storage's own stacks, so a label without a
// library can still resolve products the storage knows. Gives null when neither has the id; the
// caller then leaves the stack out.
const Economy::IProductDefinition*
StrategicRegionStorageDisplayUI::DefinitionOf(const std::string& productId, const MapObjects::Storage* storage) const
{
    if (products) {
        const auto& all = products->AvailableProducts();
        const auto it = all.find(productId);
        if (it != all.end() && it->second) return it->second;
    }
    if (storage)
        for (const Economy::IProduct* stack : storage->AllProducts())
            if (stack->ProductDefinition().ProductId() == productId) return &stack->ProductDefinition();
    return nullptr;
}

void StrategicRegionStorageDisplayUI::ShowStacks(const std::vector<MapObjects::ProductTransfer>& stacks,
                                                 UI::ProductIconBuilder& builder, const MapObjects::Storage* storage)
{
    ClearIcons();
    // The first sibling index for a tile. With the badge at 0 this is 1, and the third tile goes
    // to 1 + 2 = 3, which pushes "More" and "Empty" further back.
    const std::size_t firstTile = badge ? static_cast<std::size_t>(badge->SiblingIndex()) + 1 : 0;
    std::size_t listed = 0;
    for (const MapObjects::ProductTransfer& stack : stacks) {
        const Economy::IProductDefinition* definition = DefinitionOf(stack.ProductId, storage);
        if (!definition) {
            engine::Log::Warning("No product {ProductId} to show over a region", stack.ProductId);
            continue;
        }
        // Counted before the limit is checked, so stacks beyond MaxShownIcons still reach the "+N"
        // label, while those without a definition never do.
        ++listed;
        if (stacks_.size() >= MaxShownIcons || !iconsHost) continue;
        // The icon is spawned from this product, so it is held by pointer: when the vector grows,
        // the products stay where they are. Negative amounts become 0.
        stacks_.push_back(std::make_unique<Economy::Product>(*definition, std::max<int64_t>(stack.Amount, 0)));
        // The tile sits scaled in a holder of its drawn size, which the row lays out.
        engine::UiBuilder holder = engine::UiBuilder(*iconsHost).Child(stack.ProductId);
        holder.LayoutSize(kTile, kTile);
        // In the row after the badge and the tiles before it, ahead of "+N".
        holder.Object().SetSiblingIndex(static_cast<int>(firstTile + holders_.size()));
        holders_.emplace_back(&holder.Object());
        UI::ProductIconUI& icon =
            UI::ProductIconSpawningSystem(tweens).SpawnProductIcon(*stacks_.back(), holder.Object(), builder);
        icon.Object().Transform().SetLocalScale({IconScale, IconScale, 1});
        spawnedIcons_.emplace_back(&icon);
    }
    // With 7 stacks resolved and 5 tiles made this is 2 and the label reads "+2"; at 0 the label
    // is hidden. The subtraction can't go below zero, as each tile made was counted in listed
    // first.
    notShown_ = listed - stacks_.size();
    if (moreLabel) {
        moreLabel->Object().SetActive(notShown_ > 0);
        moreLabel->SetText("+" + std::to_string(notShown_));
    }
    if (emptyLabel) emptyLabel->Object().SetActive(stacks_.empty());
    // The box takes its width from what it shows: laid out now, its row is laid out in that width.
    if (auto* rect = GetComponent<engine::RectTransform>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// Destroying a holder takes its icon along, since the icon was spawned as its child. The holders
// are told to go before the products are freed. Holders already gone or being destroyed are
// skipped.
void StrategicRegionStorageDisplayUI::ClearIcons()
{
    for (const auto& holder : holders_)
        if (holder && !holder->IsDestroying()) holder->Destroy();
    holders_.clear();
    spawnedIcons_.clear();
    stacks_.clear();
    notShown_ = 0;
}

// Covers only the stacks that got a tile; those summed up in "+N" are not in the result.
std::vector<MapObjects::ProductTransfer> StrategicRegionStorageDisplayUI::Shown() const
{
    std::vector<MapObjects::ProductTransfer> out;
    for (const auto& stack : stacks_)
        out.push_back({stack->ProductId(), stack->Amount()});
    return out;
}

void StrategicRegionStorageDisplayUI::OnDestroy()
{
    // The tiles go with the label; they must not read the stacks once these are gone.
    spawnedIcons_.clear();
    holders_.clear();
}

float StrategicRegionTargetSelectionMapView::MapViewHeight() const
{
    return config_.StrategicRegionMapViewHeight() + 5;
}

// Has to run before the label is filled, as it ties the view to the region and its centre. The
// object's name joins id, biggest city and kind: region 12 with the city Springfield gives
// "12_Springfield_OpenMapView".
void StrategicRegionTargetSelectionMapView::Track(World::StrategicRegion& region, engine::SceneObject& host,
                                                  const char* kind)
{
    region_ = &region;
    InitMapView(RegionCentre(region), host);
    Object().SetName(std::to_string(region.Info().RegionId()) + "_" + region.Info().BiggestCity() + "_" + kind);
}

void StrategicRegionTargetSelectionMapView::LateUpdate()
{
    MapView::LateUpdate();
    MapPlateCover::Apply(*this, covered_);
}

void StrategicRegionTargetSelectionActivatedMapView::Initialize(World::StrategicRegion& region,
                                                                engine::SceneObject& host,
                                                                Core::ISharedResources* shared)
{
    Track(region, host, "ActivatedMapView");
    // Every need in the tracker's order, with what still has to be sent: what is on its way counts.
    std::vector<MapObjects::ProductTransfer> needs;
    // Without a tracker the list stays empty, and ShowStacks then shows the empty text.
    if (const World::RegionOpeningTracker* tracker = region.OpeningTracker()) {
        const std::vector<MapObjects::ProductTransfer> open = region.Targetable().GetStillNeededForFulfillment();
        for (const World::StoredProduct& need : tracker->Needs()) {
            const auto it = std::find_if(open.begin(), open.end(), [&](const MapObjects::ProductTransfer& p) {
                return p.ProductId == need.ProductId;
            });
            // A need missing from the open list is covered and is kept with amount 0, so it stays
            // visible with the icon set up below for zero. With needs of wood 10 and stone 5 and
            // only stone 3 open, the label shows wood 0 and stone 3.
            needs.push_back({need.ProductId, it == open.end() ? 0 : it->Amount});
        }
    }
    UI::ProductIconBuilder builder(UI::ProductIconSize::Small, UI::ProductIconType::Input);
    builder.AddAmountFrame(
        UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly)
            .ShowIconWhenAmountZero(SharedSprite(shared, "YesSharedIcon"), SharedColor(shared, "PositiveColor")));
    // The storage is passed only to resolve product definitions; its amounts are not shown here.
    if (display) display->ShowStacks(needs, builder, region.Components().Storage());
}

void StrategicRegionTargetSelectionOpenMapView::Initialize(World::StrategicRegion& region, engine::SceneObject& host)
{
    Track(region, host, "OpenMapView");
    UI::ProductIconBuilder builder(UI::ProductIconSize::Small, UI::ProductIconType::Normal);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly));
    if (!display) return;
    // A region without a storage still goes through ShowStacks, with an empty list, so that old
    // tiles are cleared and the empty text appears.
    if (const MapObjects::Storage* storage = region.Components().Storage())
        display->Initialize(*storage, builder);
    else
        display->ShowStacks({}, builder);
}

std::vector<World::IStrategicRegion*> MapViewLibrary::Regions() const
{
    if (!services_.World) return {};
    return services_.World->StrategicMap().StrategicRegions();
}

// Null means the region gets no label: it is inactive, or there is no map view config, which
// Create dereferences unchecked. Otherwise each call makes a new label under the library's object
// and fills it before handing it out.
StrategicRegionTargetSelectionMapView* MapViewLibrary::SpawnFor(World::StrategicRegion& region)
{
    if (!services_.MapViewConfig) return nullptr;
    switch (region.State()) {
    case World::RegionState::Inactive:
        return nullptr;
    case World::RegionState::InOpeningProcess: {
        auto& view = StrategicRegionTargetSelectionActivatedMapViewTemplate();
        view.Initialize(region, Object(), services_.Shared);
        return &view;
    }
    case World::RegionState::Playable:
    case World::RegionState::Frozen:
        break;
    }
    auto& view = StrategicRegionTargetSelectionOpenMapViewTemplate();
    view.Initialize(region, Object());
    return &view;
}

// Builds one label: a box with the badge, "More" and "Empty" cells in a row, then the display and
// the view on the same root. No tiles exist yet; ShowStacks inserts them behind the badge. The
// config must be present, which SpawnFor checks before it comes here.
template <class View> View& MapViewLibrary::Create(const char* name, const char* badge)
{
    engine::SceneObject& root = Object().Scene().CreateObject(name);
    engine::UiBuilder b(root);
    // Hangs from the region's centre, under the nameplate that stands on it; as wide as what it shows.
    b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 1}).Image(kBox);
    b.Horizontal(8, {14, 14, 8, 8}, engine::TextAnchor::MiddleCenter);
    b.Fit(engine::ContentSizeFitter::FitMode::PreferredSize, engine::ContentSizeFitter::FitMode::PreferredSize);
    root.AddComponent<engine::Canvas>();

    engine::UiBuilder badgeCell = b.Child("Badge");
    badgeCell.Label(badge, kFontSize).LayoutSize(kFontSize * 1.5f, kTile);
    engine::UiBuilder more = b.Child("More");
    more.Label("", kFontSize);
    engine::UiBuilder empty = b.Child("Empty");
    empty.Label("", kFontSize * 0.85f).Add<UI::LocalizedTextBinding>();
    UI::Translator::ApplyText(*empty.Get<engine::Text>(), UI::Translations::StorageEmptyLabel);
    empty.Object().SetActive(false);

    // The display's fields are wired before the view is returned, because the view's Initialize
    // fills the display at once and ShowStacks skips whatever parts are null.
    auto& display = root.AddComponent<StrategicRegionStorageDisplayUI>();
    display.iconsHost = &root;
    display.badge = &badgeCell.Object();
    display.moreLabel = more.Get<engine::Text>();
    display.emptyLabel = empty.Get<engine::Text>();
    display.tweens = tweens_;
    display.products = services_.Products;
    more.Object().SetActive(false);

    auto& view = root.AddComponent<View>(*services_.MapViewConfig, services_.Cameras, services_.Curvature);
    view.display = &display;
    return view;
}

// Despite its name this gives no shared template: each call creates another label object, and the
// caller still has to initialize it. The same goes for the open one below.
StrategicRegionTargetSelectionActivatedMapView& MapViewLibrary::StrategicRegionTargetSelectionActivatedMapViewTemplate()
{
    return Create<StrategicRegionTargetSelectionActivatedMapView>("StrategicRegionTargetSelectionActivatedMapView",
                                                                  "🔓");
}

StrategicRegionTargetSelectionOpenMapView& MapViewLibrary::StrategicRegionTargetSelectionOpenMapViewTemplate()
{
    return Create<StrategicRegionTargetSelectionOpenMapView>("StrategicRegionTargetSelectionOpenMapView", "📦");
}

// The library is a component of the new canvas, and SpawnFor hands that canvas object to the
// labels as their host. The returned reference is therefore good only while the canvas exists.
MapViewLibrary& MapViewLibrary::Build(engine::Scene& scene, const StrategicViewServices& services,
                                      engine::TweenManager* tweens)
{
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "TargetingViewBillboards", CanvasSortingOrder);
    // Nothing on it takes taps: they reach the regions.
    canvas.Group(1, false, false);
    return canvas.Add<MapViewLibrary>(services, tweens);
}

} // namespace QMX::Hud
