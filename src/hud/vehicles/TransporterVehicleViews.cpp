/*
 * Keeps a vehicle's plate in step with what its storage holds. Signals from the vehicle and the
 * level-of-detail view only set a dirty flag; the next Update reads the storage again and fades if
 * the state flipped between Empty and Cargo. Initialize and OnEnable draw at once without a fade.
 * SetParts has to come before Initialize, or the first draw finds no labels or groups to write to.
 */
#include "hud/vehicles/TransporterVehicleViews.hpp"

#include "core/config/GameConfig.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/text/NetFormat.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "mapobjects/components/Storage.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "world/mapviews/MapViewLOD.hpp"

namespace QMX::Hud {

float TransporterVehicleMapView::MapViewHeight() const
{
    return config_.VehiclesMapViewHeight();
}

void TransporterVehicleMapView::Initialize(const Core::IIdentifiable& mapObject, engine::SceneObject& viewHost,
                                           engine::SceneObject& trackedObject)
{
    MapObjectMapView::Initialize(mapObject, viewHost, trackedObject);
    // The cast drops const because the views subscribe to the vehicle. For an object of another
    // type the views stay uninitialised, and their Update and OnEnable return early.
    auto* vehicle = dynamic_cast<Transport::TransporterVehicle*>(const_cast<Core::IIdentifiable*>(&mapObject));
    if (!vehicle) return;
    for (TransporterVehicleView* view : Object().GetComponentsInChildren<TransporterVehicleView>(true))
        view->Initialize(*vehicle);
}

void TransporterVehicleView::SetParts(engine::Text* goodsIcon, engine::Text* tonnageLabel,
                                      engine::CanvasGroup* emptyState, engine::CanvasGroup* filledState)
{
    goodsIcon_ = goodsIcon;
    tonnageLabel_ = tonnageLabel;
    emptyState_ = emptyState;
    filledState_ = filledState;
}

void TransporterVehicleView::Initialize(Transport::TransporterVehicle& vehicle)
{
    storage_ = vehicle.GetComponent<MapObjects::Storage>();
    if (!storage_)
        throw Core::InvalidOperationError("Could not find Storage component on vehicle: " + vehicle.Id() +
                                          " in its VehicleView.");
    vehicle_ = &vehicle;
    if (auto* lod = Object().GetComponentInParent<World::MapViewLOD>(true)) {
        mapViewLod_ = lod;
        // Handlers only mark the view, so several signals before one Update cost a single
        // evaluation.
        onLod_ = lod->OnLodStateChanged.Subscribe([this](World::LodState) { isDirty_ = true; });
    }
    onPresence_ = vehicle.OnWorldPresenceChanged().Subscribe(
        [this](Transport::Vehicle&, Transport::WorldPresenceState) { isDirty_ = true; });
    onState_ = vehicle.OnTransporterStateChanged().Subscribe(
        [this](Transport::TransporterVehicle&, const auto&) { isDirty_ = true; });
    EvalState();
    UpdateVisuals(false);
    // Set last: until then Update and OnEnable must not reach EvalState, which dereferences
    // storage_.
    isInitialized_ = true;
}

void TransporterVehicleView::EvalState()
{
    // Each call shifts the current state into the previous one, so call it once per comparison.
    // After loading an empty vehicle the pair is Empty and Cargo; a second call would make it
    // Cargo and Cargo and hide the change.
    previousState_ = currentState_;
    // Only what is stored counts: reservations and delivery marks do not make a load.
    currentState_ = storage_->IsEmpty(false, false) ? State::Empty : State::Cargo;
}

void TransporterVehicleView::Update()
{
    if (!isInitialized_ || !isDirty_) return;
    // Cleared before the evaluation, so a signal raised during the redraw stays marked for the
    // next Update.
    isDirty_ = false;
    EvalState();
    if (currentState_ != previousState_) UpdateVisuals(true);
}

void TransporterVehicleView::OnEnable()
{
    if (!isInitialized_) return;
    // Catches up with changes made while the view was disabled. A dirty flag left from that time
    // then compares equal in Update and starts no late fade.
    EvalState();
    UpdateVisuals(false);
}

void TransporterVehicleView::UpdateVisuals(bool animate)
{
    int64_t total = 0;
    // Amounts of different products add up to one figure: 1200 and 300 give 1500, shown without
    // decimals and with the current culture's grouping.
    for (const Economy::IProduct* product : storage_->AllProducts())
        total += product->Amount();
    if (engine::Text* label = tonnageLabel_.Get())
        label->SetText(engine::FormatInteger(total, "N0", Core::Cultures::Current()));
    const std::vector<Economy::IProduct*> stored = storage_->GetStoredProducts();
    // An empty hold keeps the last icon: it fades out with the cargo look.
    if (engine::Text* icon = goodsIcon_.Get(); icon && !stored.empty())
        icon->SetText(stored.front()->ProductDefinition().Icon());

    // Stops a fade still running towards the former state, which would otherwise compete for the
    // alphas and switch the groups by its old target at the end.
    viewSequence_.Kill();
    const bool cargo = currentState_ == State::Cargo;
    engine::CanvasGroup* filled = filledState_.Get();
    engine::CanvasGroup* empty = emptyState_.Get();
    const float filledAlpha = cargo ? 1.0f : 0.0f, emptyAlpha = cargo ? 0.0f : 1.0f;
    // Without a tween manager or with either group missing, whichever groups exist jump straight
    // to their final look.
    if (!animate || !tweens_ || !filled || !empty) {
        if (filled) {
            filled->SetAlpha(filledAlpha);
            filled->Object().SetActive(cargo);
        }
        if (empty) {
            empty->SetAlpha(emptyAlpha);
            empty->Object().SetActive(!cargo);
        }
        return;
    }
    // Both groups must be active to be seen crossfading; the callback after the fades switches off
    // the one that is now transparent.
    filled->Object().SetActive(true);
    empty->Object().SetActive(true);
    engine::UiTweens ui(*tweens_);
    // The callback runs after the fade, when a group may already be gone, so it holds checked
    // references instead of raw pointers.
    engine::Ref<engine::CanvasGroup> filledRef(filled), emptyRef(empty);
    viewSequence_ = tweens_->NewSequence();
    viewSequence_.Insert(0, ui.Fade(*filled, filledAlpha, FadeSeconds))
        .Insert(0, ui.Fade(*empty, emptyAlpha, FadeSeconds))
        .AppendCallback([filledRef, emptyRef, cargo] {
            if (filledRef) filledRef->Object().SetActive(cargo);
            if (emptyRef) emptyRef->Object().SetActive(!cargo);
        });
    viewSequence_.SetId(SequenceId);
}

void TransporterVehicleView::OnDestroy()
{
    if (isInitialized_) {
        // Dropping the subscriptions ends the handlers, which capture this view.
        onPresence_ = {};
        onState_ = {};
        onLod_ = {};
    }
    viewSequence_.Kill();
}

} // namespace QMX::Hud
