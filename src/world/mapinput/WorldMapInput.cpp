/*
 * Tells a tap from a drag by the distance between press and release, then offers the tap to a
 * chain of handlers until one takes it. Update feeds CheckForHits, which drops taps on the UI or
 * while the HUD reads the map itself, and then tries plates, vehicles, fortune tellers and
 * selectable objects in that order. The vehicle and teller handlers share the `hits_` buffer, the
 * plate and object handlers share `targets_`, so each uses its results before the next one runs. A
 * tap that no handler takes returns the HUD to its map mode.
 */
#include "world/mapinput/WorldMapInput.hpp"

#include <algorithm>
#include <vector>

#include "core/input/InputProbes.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/mapinput/MapTapTargets.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

/// The first component of type T on the collider's object or above it.
template <class T> T* OwnerOf(const engine::RayHit2D& hit)
{
    engine::Collider2D* collider = engine::Physics2D::ColliderOf(hit.Collider);
    if (!collider) return nullptr;
    // Climbs from the collider's object through its parents, so a collider on a child part finds
    // the component on the object above it; the nearest match wins.
    for (engine::SceneObject* o = &collider->Object(); o; o = o->Parent())
        for (std::size_t i = 0; i < o->ComponentCount(); ++i)
            if (T* t = dynamic_cast<T*>(&o->ComponentAt(i))) return t;
    return nullptr;
}

} // namespace

void WorldMapInput::Update()
{
    if (!InputEnabled || !services_.Input) return;
    const engine::Input& input = *services_.Input;
    if (services_.IsMobilePlatform) {
        if (input.TouchCount() < 1) return;
        const engine::Touch& touch = input.GetTouch(0);
        if (touch.Phase == engine::TouchPhase::Began) pointerPressStartPos_ = touch.Position;
        if (touch.Phase != engine::TouchPhase::Ended) return;
        // A press at (100, 100) released at (120, 120) moved about 28.3 pixels and is a tap;
        // released at (125, 120) it moved about 32 and is a drag. Exactly 30 still counts as a
        // tap.
        if (engine::Vec2::Distance(touch.Position, pointerPressStartPos_) > DragDistanceThresholdMobile) return;
        CheckForHits(touch.Position);
        return;
    }
    // The press is stored before the release is tested, so a click with both in one frame is
    // measured from its own start.
    if (input.GetMouseButtonDown(0)) pointerPressStartPos_ = input.MousePosition();
    if (!input.GetMouseButtonUp(0)) return;
    if (engine::Vec2::Distance(input.MousePosition(), pointerPressStartPos_) > DragDistanceThresholdPc) return;
    CheckForHits(input.MousePosition());
}

std::size_t WorldMapInput::Cast(const engine::Ray3& ray, engine::LayerMask mask)
{
    engine::QueryFilter filter;
    filter.Mask = mask;
    return engine::Physics2D::GetRayIntersectionAll(ray, RayLength, hits_, filter);
}

void WorldMapInput::CheckForHits(engine::Vec2 screen)
{
    if (services_.Input && services_.Events && services_.Frames &&
        Core::InputHelper::IsPointerOverUI(*services_.Input, *services_.Events, *services_.Frames))
        return;
    // A planning mode that chooses a mission's end by taps on the map reads them itself: the map stays in it.
    if (services_.Hud && services_.Hud->ChoosesTargetsOnMap()) return;
    engine::Camera* camera = services_.MainCamera ? services_.MainCamera() : nullptr;
    if (!camera) return;
    const engine::Ray r = camera->ScreenPointToRay(screen);
    const engine::Ray3 ray{r.Origin, r.Direction};
    // The handlers that use Cast rely on this call, as Cast does not sync by itself; without it
    // the rays could meet colliders where their objects stood before.
    engine::Physics2D::SyncTransforms();
    if (HandlePlateTaps(screen) || HandleVehicleTaps(ray) || HandleFortuneTellerTaps(ray) ||
        HandleObjectDetailsSelection(*camera, screen))
        return;
    if (services_.Hud && services_.Hud->CurrentHUDViewState() != HUDViewState::MapView && services_.Bus)
        services_.Bus->Fire(StartMapViewSignal{});
}

bool WorldMapInput::HandleVehicleTaps(const engine::Ray3& ray)
{
    const std::size_t count = Cast(ray, engine::LayerBit(VehiclesLayer));
    const Core::MapViewState view = services_.World ? services_.World->CurrentMapViewState() : inputState;
    std::vector<ITappableVehicle*> boosted;
    for (std::size_t i = 0; i < count; ++i) {
        ITappableVehicle* vehicle = OwnerOf<ITappableVehicle>(hits_[i]);
        // A vehicle with several colliders under the tap is boosted once: three hits, two of them
        // on one car, give at most two boosts and two sounds.
        if (!vehicle || std::find(boosted.begin(), boosted.end(), vehicle) != boosted.end()) continue;
        if (vehicle->GetWorldPresenceState() != WorldPresenceState::InTheGameWorld) continue;
        if (vehicle->TapableAtViewState() != view) continue;
        vehicle->TapBoost(TapBoostDuration);
        if (services_.Sounds) services_.Sounds->PlayTapBoostCarSfx();
        boosted.push_back(vehicle);
    }
    // Vehicles that were hit but not boosted leave the tap to the next handlers.
    return !boosted.empty();
}

bool WorldMapInput::HandleFortuneTellerTaps(const engine::Ray3& ray)
{
    if (!services_.World || services_.World->CurrentMapViewState() != Core::MapViewState::Local ||
        !services_.World->CurrentRegion())
        return false;
    IFortuneTellerClicks* tellers = services_.FortuneTellers ? services_.FortuneTellers() : nullptr;
    if (!tellers) return false;
    const std::size_t count = Cast(ray, engine::LayerBit(FortuneTellersLayer));
    for (std::size_t i = 0; i < count; ++i) // nearest first
        if (IFortuneTellerObject* teller = OwnerOf<IFortuneTellerObject>(hits_[i])) {
            tellers->FortuneTellerClicked(*teller);
            if (services_.Sounds) services_.Sounds->PlayFortuneTellerSelectionSfx();
            return true;
        }
    return false;
}

bool WorldMapInput::HandleObjectDetailsSelection(const engine::Camera& camera, engine::Vec2 screen)
{
    // The layers follow this input's own `inputState`, not the world's current view, which the
    // vehicle and teller handlers go by when there is a world.
    const bool local = inputState == Core::MapViewState::Local;
    const engine::LayerMask mask =
        local ? engine::LayerBit(LocalSelectableLayerA) | engine::LayerBit(LocalSelectableLayerB)
              : engine::LayerBit(GlobalSelectableLayer);
    // The regional map's plates were asked first (`HandlePlateTaps`); the most specific body under the tap comes
    // first.
    MapTapTargets::Collect(camera, screen, mask, false, targets_);
    return OpenFirstDetails();
}

bool WorldMapInput::HandlePlateTaps(engine::Vec2 screen)
{
    // A plate is drawn over the map and what moves on it: a tap on a city's plate opens the city even while a car
    // stands under it, which a tap beside the plate still boosts.
    if (inputState != Core::MapViewState::Local) return false;
    MapTapTargets::CollectPlates(screen, targets_);
    return OpenFirstDetails();
}

bool WorldMapInput::OpenFirstDetails()
{
    for (engine::SceneObject* target : targets_) {
        IObjectDetails* details = nullptr;
        for (engine::SceneObject* o = target; o && !details; o = o->Parent())
            for (std::size_t i = 0; i < o->ComponentCount() && !details; ++i)
                details = dynamic_cast<IObjectDetails*>(&o->ComponentAt(i));
        // Only the nearest details at or above a target are asked; if they refuse, the search goes
        // on with the next target and not further up the parents.
        if (!details || !details->CanBeOpened()) continue;
        if (ObjectDetailsSelectionLimiter && !ObjectDetailsSelectionLimiter(*details)) continue;
        // IObjectDetails is no component itself, so the cast across reaches the component and
        // through it the object that carries the details, which may be a parent of the one tapped.
        auto* owner = dynamic_cast<engine::Component*>(details);
        if (services_.Bus && owner)
            services_.Bus->Fire(
                StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&owner->Object()), std::nullopt}});
        return true;
    }
    return false;
}

} // namespace QMX::World
