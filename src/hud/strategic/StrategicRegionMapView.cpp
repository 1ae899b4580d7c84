/*
 * Draws each strategic region's plate on the map: its name, stars, stored extraction output and
 * the products still needed to open it. The template builds the object tree and wires the parts
 * into a StrategicRegionMapView, whose Initialize then binds them to a region. From there the
 * region's state and level events choose what shows and in which colours, while amounts are polled
 * in Update because no event is subscribed for them. Apart from that, map covers record their
 * screen rectangles in a shared list, and every LateUpdate a plate tests itself against that list
 * to decide whether its canvas draws. Colours, icons and product pictures have fallbacks, so the
 * views also work without the shared resources.
 */
#include "hud/strategic/StrategicRegionMapView.hpp"

#include <map>
#include <stdexcept>

#include "core/config/GameConfig.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "ui/shared/TierDefinitions.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/RegionColors.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

namespace {

/// The committed shared colours and icons, for views built without the shared resources (tests, tools).
const std::map<std::string, engine::Color, std::less<>> kFallbackColors = {
    {"MainColorDark", {0.09f, 0.13f, 0.2f, 1}},    {"MainColorNormal", {0.2f, 0.27f, 0.38f, 1}},
    {"PrimaryColor", {0.98f, 0.77f, 0.25f, 1}},    {"SecondaryColorLight", {0.95f, 0.95f, 0.92f, 1}},
    {"PositiveColor", {0.3f, 0.75f, 0.4f, 1}},     {"NegativeColor", {0.86f, 0.3f, 0.27f, 1}},
    {"UpgradableColor", {0.35f, 0.62f, 0.95f, 1}},
};
const std::map<std::string, std::string, std::less<>> kFallbackSprites = {
    {"YesSharedIcon", "✅"},        {"LockSharedIcon", "🔒"}, {"TimeSharedIcon", "⏱️"},
    {"UpgradableSharedIcon", "⏫"}, {"AdSharedIcon", "📺"},   {"NewRegionIcon", "🗺️"},
};

// Turns a region tier into its colour. A negative tier means there is none yet, and a tier the
// definitions reject with a logic_error (std::out_of_range is one) gets the same neutral colour,
// so an unexpected tier cannot break the drawing of a plate.
engine::Color TierColour(int32_t tier)
{
    if (tier < 0) return UI::TierDefinitions::NoTierColor;
    try {
        return UI::TierDefinitions::GetTierColor(
            static_cast<UI::TierLevels>(World::RegionVisualData::MainRegionTierLevel(tier)));
    } catch (const std::logic_error&) {
        return UI::TierDefinitions::NoTierColor;
    }
}

/// The star picture, drawn once for every plate.
const std::optional<engine::Sprite>& StarSprite()
{
    // A function-local static is initialised on the first call and kept until the program ends, so
    // the reference handed out stays valid for every plate.
    static const std::optional<engine::Sprite> star = UI::SpriteAssets::Shape("star", 48);
    return star;
}

// Shortens the subscription lists below. The returned Subscription has to be stored, since the
// callbacks capture the component and are dropped through it.
template <class E, class F> engine::Subscription On(E& event, F&& f)
{
    return event.Subscribe(std::forward<F>(f));
}

} // namespace

// With shared resources the lookup is theirs alone and the fallback table is not consulted.
// Without them an unknown key throws, unlike SharedSprite, which answers with a placeholder.
engine::Color SharedColor(Core::ISharedResources* shared, const std::string& key)
{
    if (shared) return shared->GetSharedColor(key).Color();
    const auto it = kFallbackColors.find(key);
    if (it == kFallbackColors.end()) throw std::out_of_range("No shared colour " + key);
    return it->second;
}

// Ties a graphic to a shared colour rather than copying it once. Without shared resources there is
// nothing to follow, so the colour is set directly.
void FollowSharedColor(engine::Graphic& graphic, Core::ISharedResources* shared, const std::string& key)
{
    if (shared) {
        Core::GraphicColorAssigner::Follow(graphic, shared->GetSharedColor(key));
        return;
    }
    // An earlier following has to end first, or it could later overwrite the colour set here.
    Core::GraphicColorAssigner::Release(graphic);
    graphic.SetColor(SharedColor(shared, key));
}

std::string SharedSprite(Core::ISharedResources* shared, const std::string& key)
{
    if (shared) return shared->GetSharedSprite(key).Emoji();
    const auto it = kFallbackSprites.find(key);
    return it == kFallbackSprites.end() ? std::string("❔") : it->second;
}

// Falls back to the product id itself when there is no library, the id is unknown or its entry is
// null, so a label still names the product.
std::string ProductEmoji(const Economy::IProductLibrary* products, const std::string& productId)
{
    if (!products) return productId;
    const auto& all = products->AvailableProducts();
    const auto it = all.find(productId);
    return it == all.end() || !it->second ? productId : it->second->Icon();
}

// The covers enabled at the moment, shared by all plates. The pointers don't own anything:
// OnEnable adds a cover and OnDisable must take it out again, or Covers would read a dead object.
std::vector<MapPlateCover*>& MapPlateCover::Active()
{
    static std::vector<MapPlateCover*> active;
    return active;
}

void MapPlateCover::OnEnable()
{
    Active().push_back(this);
}

void MapPlateCover::OnDisable()
{
    std::erase(Active(), this);
}

// Stores the cover's visibility and rectangle once per frame, so that Covers can compare many
// plates against them without resolving the canvas groups again.
void MapPlateCover::Update()
{
    const auto* rect = GetComponent<engine::RectTransform>();
    // A card faded out whole beside the strip's band hides nothing.
    shown_ = rect && engine::CanvasGroup::Resolve(Object()).Alpha > 0;
    // Where the cover is seen: cards are shown through the picker's leaning display.
    seen_ = shown_ ? UI::SeenRect(*rect) : engine::Rect{};
}

// True if the rectangle overlaps any shown cover. The comparisons are strict, so merely touching
// edges don't count: with a cover from x 100 to 150, a plate starting at x 150 stays uncovered,
// while one starting at 149 is covered if the heights overlap too.
bool MapPlateCover::Covers(const engine::Rect& screen)
{
    for (const MapPlateCover* cover : Active()) {
        if (!cover->shown_) continue;
        const engine::Rect& r = cover->seen_;
        if (screen.X < r.X + r.Width && screen.X + screen.Width > r.X && screen.Y < r.Y + r.Height &&
            screen.Y + screen.Height > r.Y)
            return true;
    }
    return false;
}

// Switches a plate's canvas off while a cover lies over it. The covered flag belongs to the caller
// and carries the last result into the next call: when the last cover disappears it is still true,
// so one more pass runs, finds no cover and can switch the canvas back on. Only after that does
// the early return apply.
void MapPlateCover::Apply(World::Billboard& plate, bool& covered)
{
    // Nothing to do on the bare map: no cover, and none was found before.
    if (Active().empty() && !covered) return;
    const auto* rect = plate.GetComponent<engine::RectTransform>();
    covered = rect && Covers(rect->ScreenRect());
    engine::Canvas* canvas = plate.ViewCanvas();
    // Being uncovered is not enough, as a plate outside the screen must not be switched on either.
    const bool shown = !covered && World::Billboard::IsVisible(plate.ScreenPosition(), engine::Screen::Width(),
                                                               engine::Screen::Height());
    if (canvas && canvas->Enabled() != shown) canvas->SetEnabled(shown);
}

// The point a plate is attached to: the child named "Centroid" if the region has one, otherwise
// the region's own object.
engine::SceneObject& RegionCentre(World::StrategicRegion& region)
{
    engine::SceneObject* centroid = region.Object().FindChild("Centroid");
    return centroid ? *centroid : region.Object();
}

void RegionNameUI::UpdateNamePlate(const World::IStrategicRegion& region)
{
    if (nameLabel) nameLabel->SetText(region.Info().RegionName());
}

// Binds the row to a region. Level and tier are watched separately because the level decides how
// many stars are lit and the tier their colour. The closing Redraw shows the present values
// without waiting for an event.
void RegionStarsUI::Initialize(World::IStrategicRegion& region)
{
    region_ = &region;
    World::RegionLevelingData& levels = region.LevelInformation();
    onLevel_ = levels.OnLevelChanged.Subscribe([this](const Core::ValueChangedArgs<int32_t>&) { Redraw(); });
    onTier_ = levels.OnTierChanged.Subscribe([this] { Redraw(); });
    Redraw();
}

// Lights the stars by the level within the tier, which counts from zero: a value of 2 gives lit_
// 3, so stars 0, 1 and 2 take the tier colour and the rest the dimmed one. With no region, lit_
// stays 0 and the row is hidden.
void RegionStarsUI::Redraw()
{
    int32_t tier = -1;
    lit_ = 0;
    if (region_) {
        const World::RegionLevelingData& levels = region_->LevelInformation();
        tier = levels.Tier();
        lit_ = levels.LevelWithinTier() + 1;
    }
    // Unbound stars would only crowd the map: they show once the region has a level.
    if (Object().ActiveSelf() != (region_ != nullptr)) Object().SetActive(region_ != nullptr);
    const engine::Color colour = TierColour(tier);
    // Unlit stars keep the hue of the tier at 45 percent brightness, so a channel of 0.8 becomes
    // 0.36.
    const engine::Color unlit{colour.r * 0.45f, colour.g * 0.45f, colour.b * 0.45f, 0.8f};
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetColor(static_cast<int>(i) < lit_ ? colour : unlit);
}

void StrategicRegionExtractionStoredOutputIconUI::Initialize(World::StrategicRegion& region)
{
    watchedRegion_ = &region;
    // Clearing first keeps a second Initialize from leaving the old callbacks beside the new ones.
    subscriptions_.clear();
    subscriptions_.push_back(On(region.OnStateChanged, [this](auto&, auto) { Evaluate(); }));
    subscriptions_.push_back(On(region.OnRegionReinitialized, [this] { Evaluate(); }));
    World::RegionLevelingData& levels = region.LevelInformation();
    subscriptions_.push_back(On(levels.OnLevelChanged, [this](const auto&) { Evaluate(); }));
    subscriptions_.push_back(On(levels.OnTierChanged, [this] { Evaluate(); }));
    Evaluate();
}

void StrategicRegionExtractionStoredOutputIconUI::Evaluate()
{
    if (!watchedRegion_) return;
    const int32_t level = watchedRegion_->LevelInformation().Level();
    MapObjects::ProductExtractor* extractor = watchedRegion_->Components().RegionExtractor();
    // The icon is set up once, at the first evaluation that finds level 10 or higher and an
    // extractor with production data. Until then each event tries again, as the extractor may be
    // absent at first.
    if (!isInitialized_ && level > 9 && extractor && extractor->ProductionData()) {
        InitializeIcon();
        isInitialized_ = true;
    }
    const World::RegionState s = watchedRegion_->State();
    // Shown from level 10 in a playable or frozen region. At level 9 the display stays hidden in
    // any state.
    Object().SetActive((s == World::RegionState::Playable || s == World::RegionState::Frozen) && level > 9);
}

// Dereferences the extractor and its production data unchecked, so it may only be called after
// Evaluate has tested both.
void StrategicRegionExtractionStoredOutputIconUI::InitializeIcon()
{
    const Economy::IProducerDefinition* producer = watchedRegion_->Components().RegionExtractor()->ProductionData();
    const Economy::IProductDefinition* product = producer->ProducedProduct();
    productId_ = product ? product->ProductId() : std::string();
    if (iconLabel) iconLabel->SetText(product ? product->Icon() : ProductEmoji(products, productId_));
}

void StrategicRegionExtractionStoredOutputIconUI::Update()
{
    // The stored amount changes with every delivery; a label write of the same text costs nothing.
    if (!isInitialized_ || !amountLabel || !watchedRegion_) return;
    const MapObjects::Storage* storage = watchedRegion_->Components().Storage();
    // Without a storage the label keeps the last amount written.
    if (!storage) return;
    const int64_t amount = storage->GetStoredProductAmount(productId_);
    amountLabel->SetText(std::to_string(amount));
}

void StrategicRegionExtractionStoredOutputIconUI::OnDestroy()
{
    subscriptions_.clear();
}

void StrategicRegionProductFulfillmentUI::Initialize(World::StrategicRegion& region)
{
    watchedRegion_ = &region;
    subscriptions_.clear();
    subscriptions_.push_back(On(region.OnStateChanged, [this](auto&, auto) { Evaluate(); }));
    subscriptions_.push_back(On(region.OnRegionReinitialized, [this] { Evaluate(); }));
    Evaluate();
}

// Builds one label per need the first time an opening tracker exists, then shows the list only
// during the opening process. Labels, remembered amounts and the tracker's needs are matched by
// index, so their order has to stay the same.
void StrategicRegionProductFulfillmentUI::Evaluate()
{
    if (!watchedRegion_) return;
    if (!isInitialized_ && watchedRegion_->OpeningTracker() && itemsHost) {
        engine::UiBuilder host(*itemsHost);
        for (const World::StoredProduct& need : watchedRegion_->OpeningTracker()->Needs()) {
            engine::UiBuilder item = host.Child(need.ProductId);
            item.LayoutSize(fontSize * 4.2f, fontSize * 1.4f).Label("", fontSize);
            items_.emplace_back(item.Get<engine::Text>());
            // -1 stands for "nothing written yet": it differs from any real amount, zero included,
            // so the first Refresh fills every label.
            shownAmounts_.push_back(-1);
        }
        isInitialized_ = true;
        Refresh();
    }
    Object().SetActive(watchedRegion_->State() == World::RegionState::InOpeningProcess);
}

// Rewrites only the labels whose amount has changed. A need going from 5 to 3 gets the new number
// in white; once it reaches 0 the number gives way to the tick in the positive colour.
void StrategicRegionProductFulfillmentUI::Refresh()
{
    const World::RegionOpeningTracker* tracker = watchedRegion_ ? watchedRegion_->OpeningTracker() : nullptr;
    if (!tracker) return;
    const auto& needs = tracker->Needs();
    for (size_t i = 0; i < needs.size() && i < items_.size(); ++i) {
        if (shownAmounts_[i] == needs[i].Amount || !items_[i]) continue;
        shownAmounts_[i] = needs[i].Amount;
        const std::string icon = ProductEmoji(products, needs[i].ProductId);
        if (needs[i].Amount <= 0) {
            items_[i]->SetText(icon + " " + SharedSprite(shared, "YesSharedIcon"));
            FollowSharedColor(*items_[i], shared, "PositiveColor");
        } else {
            items_[i]->SetText(icon + " " + std::to_string(needs[i].Amount));
            // A label that was fulfilled before still follows the shared positive colour, which
            // must end before white is set.
            Core::GraphicColorAssigner::Release(*items_[i]);
            items_[i]->SetColor(engine::Color::White());
        }
    }
}

// The label texts as they stand. Labels that no longer exist are skipped, so a position here need
// not match the index of the need.
std::vector<std::string> StrategicRegionProductFulfillmentUI::ShownNeeds() const
{
    std::vector<std::string> out;
    for (const auto& item : items_)
        if (item) out.push_back(item->GetText());
    return out;
}

void StrategicRegionProductFulfillmentUI::Update()
{
    if (isInitialized_) Refresh();
}

void StrategicRegionProductFulfillmentUI::OnDestroy()
{
    subscriptions_.clear();
}

float StrategicRegionMapView::MapViewHeight() const
{
    return config_.StrategicRegionMapViewHeight();
}

// Gives the colour keys of the plate first and of its text second. Playable and frozen regions
// look alike. The throw after the switch catches a value outside the enumeration.
std::pair<const char*, const char*> StrategicRegionMapView::ColorKeysFor(World::RegionState state)
{
    switch (state) {
    case World::RegionState::Inactive:
        return {"MainColorDark", "SecondaryColorLight"};
    case World::RegionState::InOpeningProcess:
        return {"MainColorNormal", "SecondaryColorLight"};
    case World::RegionState::Playable:
    case World::RegionState::Frozen:
        return {"PrimaryColor", "MainColorDark"};
    }
    throw std::out_of_range("Region state out of range: " + std::to_string(static_cast<int>(state)));
}

// Attaches the view to the region's centre and binds its parts. State and colours are evaluated
// once directly, since the subscriptions made afterwards report only later changes.
void StrategicRegionMapView::Initialize(World::StrategicRegion& region, engine::SceneObject& billboardsHost)
{
    watchedStrategicRegion_ = &region;
    InitMapView(RegionCentre(region), billboardsHost);
    Object().SetName(std::to_string(region.Info().RegionId()) + "_" + region.Info().BiggestCity() + "_MapView");
    for (RegionNameUI* name : Object().GetComponentsInChildren<RegionNameUI>(true))
        name->Initialize(region);
    EvaluateStateView();
    EvaluateVisuals();
    if (regionExtractionUI) regionExtractionUI->Initialize(region);
    if (regionFulfillmentUI) regionFulfillmentUI->Initialize(region);
    onState_ = region.OnStateChanged.Subscribe([this](auto&, auto) {
        EvaluateStateView();
        EvaluateVisuals();
    });
    onReinitialized_ = region.OnRegionReinitialized.Subscribe([this] {
        EvaluateStateView();
        EvaluateVisuals();
    });
}

void StrategicRegionMapView::EvaluateStateView()
{
    // An inactive region leaves its stars unbound, which keeps the row hidden as the template
    // created it. The first evaluation in another state binds them.
    if (!watchedStrategicRegion_ || watchedStrategicRegion_->State() == World::RegionState::Inactive) return;
    // The search has to include inactive objects, because the star row is switched off until it is
    // bound. IsBound keeps later state changes from binding it again.
    for (RegionStarsUI* stars : Object().GetComponentsInChildren<RegionStarsUI>(true))
        if (!stars->IsBound()) stars->Initialize(*watchedStrategicRegion_);
}

void StrategicRegionMapView::EvaluateVisuals()
{
    if (!watchedStrategicRegion_) return;
    const auto [plate, text] = ColorKeysFor(watchedStrategicRegion_->State());
    if (regionNamePlate) FollowSharedColor(*regionNamePlate, shared_, plate);
    if (regionNameText) FollowSharedColor(*regionNameText, shared_, text);
}

void StrategicRegionMapView::LateUpdate()
{
    // The base class goes first, so Apply has the last word on whether the canvas is enabled this
    // frame.
    MapView::LateUpdate();
    MapPlateCover::Apply(*this, covered_);
}

// Both callbacks capture this view, so they must be gone before it is.
void StrategicRegionMapView::OnDestroy()
{
    onState_ = {};
    onReinitialized_ = {};
}

// Builds the whole plate and returns the view still unbound; Initialize must follow to give it a
// region. A graphic added to the tree has to be created before the loop that clears RaycastTarget,
// or it would catch taps meant for the region.
StrategicRegionMapView& StrategicRegionMapViewTemplate::Create(engine::Scene& scene,
                                                               const Core::IMapViewUIConfig& config,
                                                               const World::CameraLibrary* cameras,
                                                               const World::StrategicCurvatureHandler* curvature,
                                                               Core::ISharedResources* shared,
                                                               const Economy::IProductLibrary* products)
{
    engine::SceneObject& root = scene.CreateObject("StrategicRegionMapView");
    engine::UiBuilder b(root);
    // The pivot at the bottom centre puts the plate above its map point. The rows stack upwards
    // within the height of 120: name plate 0 to 44, stars 46 to 74, needs 76 to 116.
    b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0}).Size({280, 120});
    root.AddComponent<engine::Canvas>();

    engine::UiBuilder plate = b.Child("Plate");
    plate.Anchors({0.5f, 0}, {0.5f, 0})
        .Pivot({0.5f, 0})
        .Position({0, 0})
        .Size({250, 44})
        .Image(SharedColor(shared, "MainColorDark"));
    engine::UiBuilder name = plate.Child("Name");
    name.Stretch({8, 8, 0, 0}).Label("", 26, SharedColor(shared, "SecondaryColorLight"));
    // Every plate is as wide as the next; a long name is written smaller to fit it on one line.
    name.Get<engine::Text>()->SetResizeTextForBestFit(true);
    name.Get<engine::Text>()->SetResizeTextRange(14, 26);
    auto& nameUi = name.Add<RegionNameUI>();
    nameUi.nameLabel = name.Get<engine::Text>();

    engine::UiBuilder starsRow = b.Child("Stars");
    starsRow.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 46}).Size({140, 28});
    auto& stars = starsRow.Add<RegionStarsUI>();
    for (int i = 0; i < RegionStarsUI::StarCount; ++i) {
        engine::UiBuilder star = starsRow.Child("Star" + std::to_string(i));
        // Stars are placed by hand, 28 units each: star 2 starts at 56, and the row's 140 units
        // hold five.
        star.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({i * 28.0f, 0}).Size({28, 0});
        star.Image(UI::TierDefinitions::NoTierColor, StarSprite());
        stars.stars.push_back(star.Get<engine::Image>());
    }
    starsRow.Object().SetActive(false); // until bound

    engine::UiBuilder extraction = b.Child("Extraction");
    // Anchored to the root's right edge and moved back by 16, this starts at x 264 of 280, one
    // unit inside the centred name plate, which ends at 265. The box therefore adjoins the plate
    // and reaches out beyond the root.
    extraction.Anchors({1, 0}, {1, 0})
        .Pivot({0, 0})
        .Position({-16, 0})
        .Size({110, 44})
        .Image(engine::Color{0.1f, 0.13f, 0.2f, 0.85f});
    engine::UiBuilder icon = extraction.Child("Icon");
    icon.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({44, 0}).Label("", 26);
    engine::UiBuilder amount = extraction.Child("Amount");
    amount.Stretch({44, 4, 0, 0}).Label("", 24, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    auto& extractionUi = extraction.Add<StrategicRegionExtractionStoredOutputIconUI>();
    extractionUi.iconLabel = icon.Get<engine::Text>();
    extractionUi.amountLabel = amount.Get<engine::Text>();
    extractionUi.products = products;

    engine::UiBuilder fulfilment = b.Child("Fulfillment");
    fulfilment.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 76}).Size({280, 40});
    fulfilment.Horizontal(6, {}, engine::TextAnchor::MiddleCenter);
    auto& fulfilmentUi = fulfilment.Add<StrategicRegionProductFulfillmentUI>();
    fulfilmentUi.itemsHost = &fulfilment.Object();
    fulfilmentUi.fontSize = 24;
    fulfilmentUi.shared = shared;
    fulfilmentUi.products = products;

    // Taps go through the plates to the region below.
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;

    auto& view = root.AddComponent<StrategicRegionMapView>(config, cameras, curvature, shared);
    view.regionNamePlate = plate.Get<engine::Image>();
    view.regionNameText = name.Get<engine::Text>();
    view.regionExtractionUI = &extractionUi;
    view.regionFulfillmentUI = &fulfilmentUi;
    return view;
}

} // namespace QMX::Hud
