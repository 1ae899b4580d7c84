/*
 * Shows a row of vehicle cards that can be swiped and picked, drawn flat by its own camera into a
 * picture that the host displays leaning back. Build makes the display under the host but the
 * strip and camera outside it, so enabling, disabling and destroying are passed on by hand. Each
 * Update fits the strip to the display, rebuilds the cards when the car choice was cleared, copies
 * the chosen counts onto them and scales them by their distance from the middle. Picks leave
 * through the pick callback, and the counts come back from the car choice. Inject has to run
 * before cards are made, since they are built with its services.
 */
#include "hud/planning/VehicleSelector.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "hud/planning/MissionSending.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/widgets/CardPicker.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Hud {

namespace {

// A kind without purchase data counts as not premium.
bool IsPremium(const MapObjects::TransporterDefinition& kind)
{
    const auto* purchase = kind.PurchasableData();
    return purchase && purchase->CostCurrencyType() == Core::CurrencyType::Premium;
}

// Null when the object carries no vehicle card, which the picker callbacks check before using it.
VehicleSelectorCardUI* CardOn(UI::ScrollSnapPickableCardUI& pickable)
{
    return pickable.GetComponent<VehicleSelectorCardUI>();
}

} // namespace

std::vector<const MapObjects::TransporterDefinition*>
VehicleSelectorUI::CardOrder(std::vector<const MapObjects::TransporterDefinition*> kinds)
{
    // Lower tiers come first, and within a tier the premium kinds come last: premium tier 2, tier
    // 1, plain tier 2 becomes tier 1, plain tier 2, premium tier 2. The sort is stable, so kinds
    // equal in both keep the order they came in.
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto* a, const auto* b) {
        if (a->VehicleTier() != b->VehicleTier()) return a->VehicleTier() < b->VehicleTier();
        return !IsPremium(*a) && IsPremium(*b);
    });
    return kinds;
}

void VehicleSelectorUI::Inject(engine::Container& container)
{
    // Read once here and copied into the lookup below, so a region the choice takes on later would
    // not be seen.
    const IPlanningRegion* region = choice_.Region();
    services_.VehiclesFor = [region](Core::VehicleType type) -> Transport::ITransporterVehicleSystem* {
        if (!region) return nullptr;
        // Every type other than a plane gets the cars' system.
        return type == Core::VehicleType::Plane ? region->Planes() : region->Cars();
    };
    // The scene fills the world's slot once it made the world.
    const World::WorldSlot* world = &container.Get<World::WorldSlot>();
    // Goes through the slot at each call, so a world made later or a change of region is seen. The
    // result is 0 while there is no world or no current region.
    services_.CurrentRegionId = [world]() -> int32_t {
        World::IStrategicRegion* current = world->Value ? world->Value->CurrentRegion() : nullptr;
        return current ? current->Info().RegionId() : 0;
    };
    services_.Currencies = &container.Get<Economy::ICurrencyManipulation>();
    services_.Progress = &container.Get<Economy::IProgressSystem>();
    services_.Levels = &container.Get<Economy::IStrategicRegionLevelProgressionSystem>();
    services_.Stars = &container.Get<Economy::ILevelStarText>();
    services_.Effects = &container.Get<Economy::IEffectFactory>();
    services_.Stats = &container.Get<Economy::IGameStatsSystem>();
    services_.Analytics = &container.Get<Online::IAnalyticsQueue>();
    services_.Dialogs = &container.Get<UI::IDialogSystem>();
    services_.Premium = &container.Get<Core::IPremiumShopSystem>();
    services_.Tutorial = &container.Get<Core::ITutorialState>();
    services_.Audio = &container.Get<UI::IAudioEmission>();
    services_.Colours = &container.Get<Core::ISharedResources>();
    services_.Tweens = &container.Get<engine::TweenManager>();
    library_ = &container.Get<Transport::VehicleLibrary>();
    bus_ = &container.Get<engine::SignalBus>();
    clock_ = &container.Get<engine::IFrameClock>();
}

void VehicleSelectorUI::Build(engine::UiBuilder& host, float top)
{
    // The display: where the strip is seen leaning back, the host's whole width, its lower edge where a flat
    // strip's would be.
    const engine::RawImageLean lean{TiltDegrees, ViewDistance};
    engine::UiBuilder shown = host.Child("PickerDisplay");
    // The pivot is on the lower edge, so the leaned height grows or shrinks upwards and that edge
    // stays StripHeight below top whatever the tilt.
    shown.Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 0})
        .Position({0, top - StripHeight})
        .Size({0, lean.LeanedHeight(StripHeight)});
    auto& surface = shown.Add<engine::RawImage>();
    surface.SetLean(lean);
    // Taps reach the strip through the display's raycaster, not the picture itself.
    surface.RaycastTarget = false;
    auto& displayCanvas = shown.Add<engine::Canvas>();
    // Drawn and hit with the view it lies on (over the view's panel, under the popups over the view).
    const engine::Canvas* view = host.Object().GetComponentInParent<engine::Canvas>(true);
    // Falls back to order 0 when the host has no canvas above it.
    displayCanvas.SetSortingOrder(view ? view->SortingOrder() : 0);
    auto& group = shown.Add<engine::CanvasGroup>();
    auto& sender = shown.Add<UI::ProxyRaycastSender>();
    // The strip is drawn elsewhere and shown here: the lessons point at and cut out what the player sees.
    UI::MarkForTutorial(shown.Object(), Core::PointableObjectId::VehicleSelectorDrag,
                        Core::PointablePointerType::DragHorizontal);
    UI::MarkForTutorial(shown.Object(), Core::PointableObjectId::VehicleSelectorCardsArea,
                        Core::PointablePointerType::LookAt);
    UI::MarkForTutorial(shown.Object(), Core::PointableObjectId::VehicleSelectorPickDrag,
                        Core::PointablePointerType::DragVertical);

    // The strip: flat on a canvas of its own, drawn by its camera into the display's picture.
    const engine::SceneObject* owner = host.Object().Parent();
    const std::string name = (owner ? owner->Name() : host.Object().Name()) + "Picker";
    engine::Scene& scene = host.Object().Scene();
    engine::SceneObject& cameraObject = scene.CreateObject(name + "Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // The camera sees only the proxy layer, and its clear colour has zero alpha, so the gaps
    // between cards stay transparent in the picture.
    camera.CullingMask = engine::LayerBit(UI::ProxyCanvas::ContentLayer);
    camera.BackgroundColor = {0, 0, 0, 0};
    // Only the strip is in its picture: drawn again only when the strip changed.
    camera.RedrawOnChange = true;
    cameraObject_ = engine::Ref<engine::SceneObject>(&cameraObject);

    engine::SceneObject& root = scene.CreateObject(name);
    root.AddComponent<engine::RectTransform>();
    auto& canvas = root.AddComponent<engine::Canvas>();
    auto& receiver = root.AddComponent<UI::ProxyRaycastReceiver>();
    root_ = engine::Ref<engine::SceneObject>(&root);
    engine::UiBuilder strip = engine::UiBuilder(root).Child("Strip");
    // The width of 1400 is only a start: PlaceStrip sets it to the display's own width once there
    // is a picture to draw into.
    strip.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({0, 0}).Size({1400, StripHeight});
    strip_ = engine::Ref<engine::SceneObject>(&strip.Object());

    engine::UiBuilder band = strip.Child("PickerBand");
    band.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, 0}).Size({0, StripHeight});
    band_ = engine::Ref<engine::SceneObject>(&band.Object());

    engine::UiBuilder content = strip.Child("Cars");
    // Anchored at the strip's middle with its pivot on the left, the row grows to the right from
    // the centre as the fitter widens it to hold its cards.
    content.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0, 1}).Position({0, 0}).Size({0, 520});
    content.Horizontal(CardSpacing, {}, engine::TextAnchor::UpperLeft, false, false);
    content.Fit(engine::ContentSizeFitter::FitMode::PreferredSize, engine::ContentSizeFitter::FitMode::Unconstrained);
    content.Object().Transform().SetLocalScale({CardScale, CardScale, 1});

    auto& scroll = strip.Add<engine::ScrollRect>();
    scroll.SetContent(&content.Rect());
    scroll.SetViewport(&band.Rect());
    scroll.Vertical = false;
    // The snap centres every card, the first and the last too: no edge pulls the strip back.
    scroll.Movement = engine::ScrollRect::MovementType::Unrestricted;
    strip.Add<engine::ScrollSnap>();
    strip.Add<engine::RectMask>();
    picker_ = &strip.Add<UI::ScrollSnapCardsPickerUI>();
    picker_->SetParts(&scroll, strip.Object().GetComponent<engine::ScrollSnap>());

    // Idle cards wait under an inactive object, which keeps them out of sight with their widgets
    // still built.
    engine::SceneObject& pool = root.AddChild("CardsPool");
    pool.AddComponent<engine::RectTransform>();
    pool.SetActive(false);
    poolHolder_ = engine::Ref<engine::SceneObject>(&pool);
    // Row and band stay off until Initialize has filled them, and Dispose turns them off again.
    content.Object().SetActive(false);
    band.Object().SetActive(false);

    auto& proxy = shown.Add<UI::ProxyCanvas>();
    // The screen size is read at each call, so a resized window is followed.
    proxy.Initialize({&camera, &canvas, &surface, &displayCanvas, &group}, [] {
        return engine::Vec2{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    });
    display_ = engine::Ref<UI::ProxyCanvas>(&proxy);
    sender.Initialize(camera, &receiver, &surface);
    root.SetActive(false);
    cameraObject.SetActive(false);
    // An earlier OnEnable would have found no strip and returned at its first check, so an already
    // enabled selector is switched on here.
    if (IsActiveAndEnabled()) OnEnable();
}

void VehicleSelectorUI::OnEnable()
{
    if (!root_ || !display_) return;
    root_->SetActive(true);
    cameraObject_->SetActive(true);
    // Forgetting the last placement makes the next PlaceStrip run in full, even if the display's
    // rectangle has not changed.
    placedFor_.reset();
    display_->HandleOpenEvent();
}

void VehicleSelectorUI::OnDisable()
{
    // The strip is out of the host's tree: it goes with the host by hand.
    if (root_) root_->SetActive(false);
    if (cameraObject_) cameraObject_->SetActive(false);
}

void VehicleSelectorUI::OnDestroy()
{
    // Neither object is a child of the host, so destroying the host would leave both behind in the
    // scene.
    if (root_) root_->Destroy();
    if (cameraObject_) cameraObject_->Destroy();
}

void VehicleSelectorUI::PlaceStrip()
{
    // There is nothing to fit to before the display has its target picture; Update tries again
    // each frame.
    if (!root_ || !strip_ || !display_ || !display_->Target()) return;
    auto* shownRect = display_->Object().GetComponent<engine::RectTransform>();
    auto* surface = display_->Object().GetComponent<engine::RawImage>();
    const engine::Rect shown = shownRect->ScreenRect();
    const engine::Vec2 target{static_cast<float>(display_->Target()->Width()),
                              static_cast<float>(display_->Target()->Height())};
    // The work below is needed only when the display moved or its picture changed size.
    if (placedFor_ && *placedFor_ == shown && placedTarget_ == target) return;
    placedFor_ = shown;
    placedTarget_ = target;
    // The strip is drawn flat in the picture's lower left at the display's scale, so that the display's lower
    // edge shows it pixel for pixel and leans it back from there.
    const float units = shownRect->GetRect().Width;
    // Screen pixels for one canvas unit: a display 1080 units wide that covers 540 pixels gives
    // 0.5. A display without width falls back to 1 and avoids dividing by zero.
    const float pixelsPerUnit = units > 0 ? shown.Width / units : 1;
    root_->GetComponent<engine::Canvas>()->SetScaleFactor(pixelsPerUnit);
    auto* rect = strip_->GetComponent<engine::RectTransform>();
    if (std::abs(rect->SizeDelta().x - units) > 1e-3f) rect->SetSizeDelta({units, StripHeight});
    // Shows only the part of the picture the strip covers: 540 pixels of a picture 1080 wide give
    // a width of 0.5. The height uses the flat strip's height, not the display's leaned one.
    if (target.x > 0 && target.y > 0)
        surface->SetUvRect({0, 0, shown.Width / target.x, StripHeight * pixelsPerUnit / target.y});
    // The strip's middle may have moved while the row's own position did not, so the cards must be
    // shaped again.
    shapedAt_.reset();
}

VehicleSelectorCardUI& VehicleSelectorUI::TakeCard()
{
    while (!pool_.empty()) {
        engine::Ref<VehicleSelectorCardUI> idle = pool_.back();
        pool_.pop_back();
        // A pooled card may have been destroyed meanwhile, which leaves its reference empty; it is
        // dropped and the next one tried.
        if (!idle) continue;
        idle->Object().SetActive(true);
        return *idle;
    }
    // Only a new card gets a button and a layout size, as a pooled one still has them from its
    // first use. The pool holder must exist by now, so Build comes first.
    VehicleSelectorCardUI& card = VehicleCards::MakeCard(*poolHolder_, services_);
    // A tap anywhere on the card picks it when centred (the strip's own click) or brings it to the middle.
    card.Object().AddComponent<engine::Button>();
    engine::UiBuilder(card.Object()).LayoutSize(360, 520);
    return card;
}

void VehicleSelectorUI::ReturnCard(VehicleSelectorCardUI& card)
{
    // Comes before the choice between pool and destruction, so the card is released from its
    // vehicle either way.
    card.Dispose();
    if (pool_.size() >= CardsPoolSize || !poolHolder_) {
        card.Object().Destroy();
        return;
    }
    card.Object().SetParent(poolHolder_.Get(), false);
    // ShapeStrip may have left the card as small as 0.7, so it goes back to full size for its next
    // use.
    card.Object().Transform().SetLocalScale({1, 1, 1});
    pool_.emplace_back(&card);
}

void VehicleSelectorUI::PauseSelection(bool pause)
{
    if (picker_) picker_->PauseSelection(pause);
}

void VehicleSelectorUI::PausePicking(bool pause)
{
    if (picker_) picker_->PausePicking(pause);
}

void VehicleSelectorUI::GoToFirstVehicle()
{
    if (!picker_ || !picker_->Content()) return;
    const std::size_t cards = picker_->Content()->Object().ChildCount();
    // Goes to the content's last child, panel 4 of 5 cards. An empty strip is left alone.
    if (cards > 0) picker_->GoToPanel(static_cast<int>(cards) - 1);
}

void VehicleSelectorUI::Initialize()
{
    // Returns the cards of the last round first, so this can run any number of times and reuse
    // them.
    Dispose();
    if (!picker_ || !picker_->Content()) return;
    picker_->Content()->Object().SetActive(true);
    if (band_) band_->SetActive(true);
    const Core::VehicleType type = choice_.Type();
    std::vector<const MapObjects::TransporterDefinition*> kinds;
    // Only player vehicles of the choice's type get a card, whether or not one is owned.
    for (const auto* kind : library_->TransporterVehicles())
        if (kind->IsPlayerVehicle() && kind->Type() == type) kinds.push_back(kind);
    for (const auto* kind : CardOrder(std::move(kinds))) {
        VehicleSelectorCardUI& card = TakeCard();
        cards_.push_back(&card);
        engine::Ref<VehicleSelectorCardUI> self(&card);
        // The picker knows only its own pickable cards, so each callback finds the vehicle card on
        // the same object. The kind is captured as a pointer, so the library's definitions have to
        // outlive the cards.
        auto& pickable = picker_->AddCard(
            card.Object(),
            [kind](UI::ScrollSnapPickableCardUI& p) {
                if (auto* c = CardOn(p)) c->Initialize(*kind);
            },
            [this](UI::ScrollSnapPickableCardUI& p) {
                if (auto* c = CardOn(p)) OnPick(*c);
            },
            [this](UI::ScrollSnapPickableCardUI& p, bool centred) {
                if (auto* c = CardOn(p)) OnCentredChanged(*c, centred);
            },
            [](UI::ScrollSnapPickableCardUI& p) {
                auto* c = CardOn(p);
                return c && c->IsTransporterAvailable();
            });
        auto* button = card.Object().GetComponent<engine::Button>();
        pickable.SetAddButton(button);
        // Held as a reference that can go empty, so a tap arriving after the card is gone does
        // nothing.
        engine::Ref<UI::ScrollSnapPickableCardUI> tapped(&pickable);
        taps_.push_back(button->OnClick.Subscribe([this, tapped] {
            if (tapped) OnTap(*tapped);
        }));
        // A copy, so the template does not depend on this selector. It makes a new card at each
        // call and leaves the pool alone.
        const VehicleCardServices services = services_;
        pickable.CardTemplate = [services](engine::SceneObject& parent) -> engine::SceneObject& {
            return VehicleCards::MakeCard(parent, services).Object();
        };
    }
    // Set only after the loop, so centre changes while the cards are being added queue no tutorial
    // signals.
    allCardsSpawned_ = true;
    shapedAt_.reset();
    SyncTakenAmounts();
    startingPanel_ = SelectHighestTierOwnedVehicle();
    picker_->SetStartingPanel(startingPanel_);
    picker_->ResetupScrollSnap();
    // Asks for a second snap setup once the new cards have been through a frame. Called from
    // Update, the count drops to 1 in that same Update and to 0 in the next, where the setup runs.
    snapIn_ = 2;
}

// Capacity decides here, not tier. Among available kinds holding 10, 20 and 20, the first 20
// replaces the 10, and the second 20 replaces the first only if it is at least as fast.
int VehicleSelectorUI::SelectHighestTierOwnedVehicle() const
{
    const VehicleSelectorCardUI* best = nullptr;
    for (const VehicleSelectorCardUI* card : cards_) {
        if (!card->IsTransporterAvailable()) continue;
        const auto* kind = card->WatchedVehicle();
        const auto* top = best ? best->WatchedVehicle() : nullptr;
        // Ties go to the faster kind, then to the later card.
        if (!top || kind->StorageCapacity() > top->StorageCapacity() ||
            (kind->StorageCapacity() == top->StorageCapacity() && kind->BaseSpeed() >= top->BaseSpeed()))
            best = card;
    }
    // With no available kind, the strip starts at the last card.
    if (!best) return static_cast<int>(cards_.size()) - 1;
    // The sibling index is used because the picker numbers its panels by their order in the row.
    return static_cast<int>(best->Object().SiblingIndex());
}

void VehicleSelectorUI::OnPick(VehicleSelectorCardUI& card)
{
    const auto* kind = card.WatchedVehicle();
    if (!kind || !pick_) return;
    // The callback may refuse, for instance when no ready car of the kind is left, and then the
    // card takes nothing. The sync afterwards sets the count from the choice, which has the last
    // word.
    if (pick_(kind->VehicleTypeId())) card.Take();
    SyncTakenAmounts();
}

void VehicleSelectorUI::OnTap(UI::ScrollSnapPickableCardUI& pickable)
{
    // The centred card is skipped, because its button was also handed to the picker as the add
    // button.
    if (pickable.IsCentered() || !picker_) return;
    picker_->GoToPanel(static_cast<int>(pickable.Object().SiblingIndex()));
}

void VehicleSelectorUI::OnCentredChanged(VehicleSelectorCardUI& card, bool centred)
{
    card.SetCentred(centred);
    const auto* kind = card.WatchedVehicle();
    // Nothing is queued while the cards are still being spawned, nor for the kind with the id
    // T0Car.
    if (!allCardsSpawned_ || !kind || kind->VehicleTypeId() == "T0Car") return;
    // Gaining and losing the middle both queue a wait, so a move from one card to the next can end
    // in two signals.
    waits_.push_back(SelectionChangedWaitSeconds);
}

// The choice holds the true counts and the cards only mirror them: two cars of one kind and one of
// another give 2 and 1. Update calls this every frame, so cars freed elsewhere show up too, and
// cards already right are skipped to save the refresh.
void VehicleSelectorUI::SyncTakenAmounts()
{
    const auto& chosen = choice_.Chosen();
    for (VehicleSelectorCardUI* card : cards_) {
        const auto* kind = card->WatchedVehicle();
        if (!kind) continue;
        const int want = static_cast<int>(std::count(chosen.begin(), chosen.end(), kind->VehicleTypeId()));
        if (card->TakenAmount() == want) continue;
        card->SetTakenAmount(want);
        card->UpdateAvailableAmount();
    }
}

void VehicleSelectorUI::ShapeStrip()
{
    // The cards shrink towards the strip's ends.
    if (!band_ || cards_.empty() || !picker_ || !picker_->Content()) return;
    // Only while the strip moves.
    const engine::Vec2 at = picker_->Content()->AnchoredPosition();
    if (shapedAt_ && *shapedAt_ == at) return;
    shapedAt_ = at;
    const engine::Rect view = band_->GetComponent<engine::RectTransform>()->ScreenRect();
    const float middle = view.X + view.Width / 2;
    for (VehicleSelectorCardUI* card : cards_) {
        auto* rect = card->Object().GetComponent<engine::RectTransform>();
        const engine::Rect r = rect->ScreenRect();
        // Dividing by the card's own scale gives its full width. With the shrunken width, each
        // scaling would change the distance that the next one is worked out from.
        const float width = r.Width / std::max(0.01f, card->Object().Transform().LocalScale().x);
        // Distance from the middle in card widths, reaching 1 at two and a half. A card 100 pixels
        // wide and 125 away gives 0.5 and a scale of 0.85; from 250 pixels on the scale stays at
        // 0.7.
        const float away = width > 0 ? std::min(1.0f, std::abs(r.X + r.Width / 2 - middle) / (2.5f * width)) : 0;
        const float scale = 1 - 0.3f * away;
        if (std::abs(card->Object().Transform().LocalScale().x - scale) > 1e-3f)
            card->Object().Transform().SetLocalScale({scale, scale, 1});
        // A card beside the band, which its mask would clip away whole, is not drawn at all.
        const bool inBand = r.X < view.X + view.Width && r.X + r.Width > view.X;
        const float alpha = inBand ? 1 : 0;
        auto* group = card->Object().GetComponent<engine::CanvasGroup>();
        // Hidden by alpha and not deactivated, so the card keeps its place in the row and the
        // others do not shift.
        if (group && std::abs(group->Alpha() - alpha) > 1e-3f) group->SetAlpha(alpha);
    }
}

void VehicleSelectorUI::Update()
{
    // Comes before the shaping, which measures screen rectangles that depend on the scale set
    // here.
    PlaceStrip();
    // Compares a count of clears and not the chosen list, since clearing a list that was already
    // empty would leave no trace in it.
    if (shownClears_ != choice_.Clears()) {
        shownClears_ = choice_.Clears();
        Initialize();
    }
    if (snapIn_ > 0 && --snapIn_ == 0 && picker_) {
        picker_->ResetupScrollSnap();
        shapedAt_.reset();
    }
    SyncTakenAmounts();
    ShapeStrip();
    if (waits_.empty()) return;
    const double dt = clock_->DeltaTime();
    int due = 0;
    // Counts the waits that ran out while shortening them: 0.1 and 0.3 seconds with a frame of 0.2
    // leave one due and one with 0.1 to go.
    for (double& wait : waits_)
        if ((wait -= dt) <= 0) ++due;
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [](double w) { return w <= 0; }), waits_.end());
    // Fired only after the finished waits are gone and the loops over them are done, so a listener
    // that moves the strip can queue new waits without disturbing a loop.
    for (int i = 0; i < due; ++i)
        bus_->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::VehicleSelectionChanged});
}

// Null when the strip has no card for the kind. The card goes back to the pool or is destroyed at
// the next Dispose, so the pointer should not be kept past a rebuild.
VehicleSelectorCardUI* VehicleSelectorUI::CardOf(const std::string& vehicleTypeId) const
{
    for (VehicleSelectorCardUI* card : cards_)
        if (card->WatchedVehicle() && card->WatchedVehicle()->VehicleTypeId() == vehicleTypeId) return card;
    return nullptr;
}

void VehicleSelectorUI::Dispose()
{
    // The cards leave the row before the picker is cleared, so pooled ones are no longer under its
    // content by then.
    for (VehicleSelectorCardUI* card : cards_)
        ReturnCard(*card);
    cards_.clear();
    // Pooled cards keep their buttons, so the old subscriptions have to go; otherwise a reused
    // card would answer one tap several times.
    taps_.clear();
    if (picker_) picker_->Clear(true);
    // Lowered again so that centre changes during the next spawning are ignored.
    allCardsSpawned_ = false;
    snapIn_ = 0;
    if (picker_ && picker_->Content()) picker_->Content()->Object().SetActive(false);
    if (band_) band_->SetActive(false);
}

} // namespace QMX::Hud
