/*
 * Lets the player place a new building: the mode builds the panel and markers, and each start
 * creates a world pointer that owns a shadow of the building. Dragging either the handle or the
 * shadow itself only moves the pointer; its LateUpdate then passes the position to the shadow,
 * which answers with the building and entrance points that the canvas markers follow. Update reads
 * the shadow's validity back to enable the confirm button. Confirm, cancel and closing all end in
 * ClearPlacement, which removes the pointer, the arrows and any hold on the map camera.
 */
#include "hud/construction/ConstructionPlacementView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/Raycasters.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/pointers/ILeadingPointerSystem.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 0.97f};
constexpr float kArrowGap = 20; // between the placement panel and the arrows over it
const engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
const engine::Color kCancel{0.75f, 0.25f, 0.22f, 1};
const engine::Color kHandle{0.95f, 0.75f, 0.25f, 1};

// Takes the factor from the root canvas, searching inactive parents too. Without a rect or a
// canvas it is 1, so ToCanvas can divide by it and leaves screen pixels as they are.
float CanvasScale(const engine::RectTransform* rect)
{
    auto* canvas = rect ? rect->Object().GetComponentInParent<engine::Canvas>(true) : nullptr;
    return canvas && canvas->RootCanvas() ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
}

// Both ways of dragging call this when the drag begins, so the tutorial step counts the start of a
// drag, not the distance moved or a valid end position.
void FireMoved(engine::SignalBus* bus)
{
    if (bus) bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ConstructionHandleMoved});
}

} // namespace

// --- pointer

void ConstructionShadowPointer::Initialize(const MapObjects::BuildingDefinition& buildingDefinition)
{
    // The pointer starts on the ground under the middle of the screen. Without a camera it stays
    // at the position it already holds.
    engine::Camera* camera = services_.MainCamera;
    if (camera) {
        const engine::Vec2 centre{camera->PixelWidth() * 0.5f, camera->PixelHeight() * 0.5f};
        position_ = Core::Extensions::ScreenToWorldPointOnGroundZero(*camera, centre);
        position_.z = 0;
        // LateUpdate compares against this to notice a camera move; without it the first frame
        // could count as a move and clamp the pointer.
        cameraPosition_ = camera->Object().Transform().Position();
    }
    Object().Transform().SetPosition(position_);

    // The shadow stands in the world, beside the map's own objects; it goes with the pointer.
    engine::SceneObject& shadowObject = Object().Scene().CreateObject("ConstructionShadow");
    MapObjects::MapObjectDecorSystem* decor = services_.Decor ? services_.Decor() : nullptr;
    auto& shadow = shadowObject.AddComponent<ConstructionShadow>(services_.Bus, *services_.Region, decor);
    shadow.Initialize(buildingDefinition, services_.ValidMaterial, services_.InvalidMaterial);
    shadow_ = engine::Ref<ConstructionShadow>(&shadow);
    // The grabber sits on the collider's own object, because that is what the physics raycast
    // hits. A shadow without a collider can be moved by the handle only.
    if (engine::BoxCollider2D* collider = shadow.ShadowCollider())
        collider->Object()
            .AddComponent<ConstructionShadowModelGrabber>(services_.Bus, services_.MapCamera)
            .Initialize(*this, camera);
    // Places the shadow and markers at once instead of leaving them at old positions until the
    // first LateUpdate. The handle must already be set by now, or it is not placed here.
    SyncVisuals(position_);
}

ConstructionShadow* ConstructionShadowPointer::Shadow() const
{
    return shadow_.Get();
}

// Flattens the target to z 0 and moves just this object. The shadow, the tip and the entrance
// marker follow at the next SyncVisuals.
void ConstructionShadowPointer::MovePointer(engine::Vec3 toWorldPos)
{
    position_ = {toWorldPos.x, toWorldPos.y, 0};
    Object().Transform().SetPosition(position_);
}

void ConstructionShadowPointer::MovePointerToScreen(engine::Vec2 screen)
{
    if (services_.MainCamera)
        MovePointer(Core::Extensions::ScreenToWorldPointOnGroundZero(*services_.MainCamera, screen));
}

// Keeps a world point inside the middle of the screen by turning two screen corners into ground
// points. On a 1000 by 2000 screen the point stays between x 250 and 750 and between y 660 and
// 1200. This relies on the world axes running along the screen axes.
engine::Vec3 ConstructionShadowPointer::ClampToScreenMargins(engine::Vec3 p) const
{
    engine::Camera* camera = services_.MainCamera;
    if (!camera) return p;
    const float w = static_cast<float>(camera->PixelWidth()), h = static_cast<float>(camera->PixelHeight());
    // The upper left corner, so its x is the lower bound and its y the upper one; the next point
    // is the lower right corner with the roles swapped.
    const engine::Vec3 a = Core::Extensions::ScreenToWorldPointOnGroundZero(*camera, {0.25f * w, h - 0.4f * h});
    const engine::Vec3 b = Core::Extensions::ScreenToWorldPointOnGroundZero(*camera, {w - 0.25f * w, 0.33f * h});
    engine::Vec3 out = p;
    out.x = std::min(std::max(p.x, a.x), b.x);
    out.y = std::max(std::min(p.y, a.y), b.y);
    return out;
}

// Turns a world point into canvas units counted from the lower left corner, where the markers are
// anchored. With a canvas scale of 2, screen point (960, 540) becomes (480, 270).
engine::Vec2 ConstructionShadowPointer::ToCanvas(engine::Vec3 world) const
{
    if (!services_.MainCamera) return {};
    const engine::Vec3 screen = services_.MainCamera->WorldToScreenPoint(world);
    const float scale = CanvasScale(tip_);
    return {screen.x / scale, screen.y / scale};
}

void ConstructionShadowPointer::SetHandle(ConstructionShadowHandle* handle)
{
    handle_ = engine::Ref<ConstructionShadowHandle>(handle);
}

void ConstructionShadowPointer::SyncVisuals(engine::Vec3 pointerPosition)
{
    if (!shadow_) return;
    // Only a drag by the handle counts here, not one by the shadow itself. It is passed on before
    // the shadow is updated, so the update already works with it.
    shadow_->HoldSide(handle_ && handle_->IsDragging());
    const auto [building, entrance] = shadow_->UpdateBuildingShadow(pointerPosition);
    // The tip shows where the player aims, while the shadow may settle elsewhere. It has to move
    // before PlaceHandle, which reads the tip's height to decide on which side the handle goes.
    if (tip_) tip_->SetAnchoredPosition(ToCanvas(pointerPosition));
    if (entrancePoint_) entrancePoint_->SetAnchoredPosition(ToCanvas(entrance));
    PlaceHandle(building, entrance);
}

void ConstructionShadowPointer::PlaceHandle(engine::Vec3 building, engine::Vec3 entrance)
{
    // The entrance, the tip and the building stand on one line from the road. Beside that line, below it (above
    // it where the panel would cover it) and clear of the building's width, the handle hides neither the place
    // aimed at nor the shadow. It stays put while dragged: the tip keeps the offset at which it was grabbed.
    if (!handle_ || handle_->IsDragging() || !shadow_ || !shadow_->ShadowCollider()) return;
    auto* rect = handle_->Object().GetComponent<engine::RectTransform>();
    // The direction is needed twice: in world units to find the building's edge, and in canvas
    // units to place the handle.
    const engine::Vec3 line = building - entrance;
    const float lineLength = std::sqrt(line.x * line.x + line.y * line.y);
    const engine::Vec2 b = ToCanvas(building), e = ToCanvas(entrance);
    engine::Vec2 along = b - e;
    const float screenLength = std::sqrt(along.SqrLength());
    // Both lengths are divided by below. When building and entrance nearly coincide there is no
    // direction to use, so the handle keeps its last offset.
    if (!rect || lineLength < 1e-4f || screenLength < 1) return;
    along = along * (1 / screenLength);
    // A quarter turn of the line, flipped so that it points down. A line going right, (1, 0),
    // gives (0, 1) and flips to (0, -1); an upright line, (0, 1), has no lower side, so it gives
    // (-1, 0) and flips to the right.
    engine::Vec2 side{-along.y, along.x};
    if (side.y > 0 || (side.y == 0 && side.x < 0)) side = -side;
    // The collider's scale serves as the building's size. The larger side is used, so a 4 by 2
    // footprint gives a half side of 2 whichever way it is turned.
    const engine::Vec3 scale = shadow_->ShadowCollider()->Object().Transform().LocalScale();
    const float halfSide = 0.5f * std::max(scale.x, scale.y);
    const engine::Vec3 across{-line.y / lineLength * halfSide, line.x / lineLength * halfSide, 0};
    // Projecting a point on the building's edge measures its half width in canvas units, so the
    // handle keeps clear at any zoom.
    const engine::Vec2 edge = ToCanvas(building + across) - b;
    const float halfWidth = std::sqrt(edge.SqrLength());
    const engine::Vec2 size = rect->Size();
    // Half the diagonal, the farthest any corner lies from the handle's centre: about 106 for 150
    // by 150. The handle therefore clears the building whatever direction the side points in.
    const float handleReach = 0.5f * std::sqrt(size.SqrLength());
    engine::Vec2 offset = side * (halfWidth + handleReach + HandleGap);
    // Tests the handle's lower edge. With the tip at 300, an offset of -120, a height of 150 and a
    // limit of 240, the edge would be at 300 - 120 - 75 = 105, so the offset flips to +120 and the
    // edge rises to 345.
    if (tip_ && tip_->AnchoredPosition().y + offset.y - 0.5f * size.y < keepHandleAbove_) offset = -offset;
    // The offset is measured from the tip, since the handle is the tip's child and anchored to its
    // centre.
    rect->SetAnchoredPosition(offset);
}

void ConstructionShadowPointer::LateUpdate()
{
    engine::Vec3 p = position_;
    if (services_.MainCamera) {
        const engine::Vec3 camera = services_.MainCamera->Object().Transform().Position();
        // The margins apply only in frames where the camera has moved. A drag may thus take the
        // pointer near the screen's edge, while panning or centring the camera pulls it along into
        // view.
        if (camera != cameraPosition_) {
            cameraPosition_ = camera;
            p = ClampToScreenMargins(p);
        }
    }
    // Stores the clamped point as the new position, so the pointer does not return to its old
    // place once the camera stops.
    MovePointer(p);
    SyncVisuals(p);
}

void ConstructionShadowPointer::OnDestroy()
{
    // The shadow was created in the scene and not as a child of this object, so it has to be
    // destroyed explicitly.
    if (shadow_) shadow_->Object().Destroy();
    shadow_ = nullptr;
}

// --- handle

void ConstructionShadowHandle::OnBeginDrag(engine::PointerEventData& e)
{
    // The grab offset runs from the press to the handle's centre, in screen pixels. A centre at
    // (500, 400) pressed at (520, 390) gives (-20, 10).
    auto* rect = Object().GetComponent<engine::RectTransform>();
    const engine::Rect r = rect ? rect->ScreenRect() : engine::Rect{};
    // From where the press began, so the drag threshold does not make the pointer jump.
    grabOffset_ = {r.X + r.Width / 2 - e.PressPosition.x, r.Y + r.Height / 2 - e.PressPosition.y};
    isDragging_ = true;
    FireMoved(bus_);
    // The map must not pan under the same finger. Every path that stops the drag has to go through
    // EndDrag, which releases the camera again.
    if (camera_) camera_->SetIsMovable(false);
}

void ConstructionShadowHandle::OnDrag(engine::PointerEventData& e)
{
    // Once EndDrag has run, for example because the placement was closed, later events of the same
    // gesture are ignored until a new drag begins.
    if (!isDragging_ || !pointer_) return;
    // The handle sits above its tip; the tip follows the finger with the grab offset.
    auto* rect = Object().GetComponent<engine::RectTransform>();
    // The parent is the tip, and the distance to it is measured from the screen rectangles. With
    // the finger at (600, 500), a grab offset of (-20, 10) and the tip at (-170, 120) from the
    // handle, the pointer goes to (410, 630).
    auto* tipRect = Object().Parent() ? Object().Parent()->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vec2 handleToTip{};
    if (rect && tipRect) {
        const engine::Rect h = rect->ScreenRect(), t = tipRect->ScreenRect();
        handleToTip = {t.X + t.Width / 2 - (h.X + h.Width / 2), t.Y + t.Height / 2 - (h.Y + h.Height / 2)};
    }
    pointer_->MovePointerToScreen(e.Position + grabOffset_ + handleToTip);
}

void ConstructionShadowHandle::OnEndDrag(engine::PointerEventData&)
{
    EndDrag();
}

void ConstructionShadowHandle::EndDrag()
{
    // EndDrag is called by the end of the gesture and also by ClearPlacement. The check makes
    // repeated calls harmless and keeps a handle that holds no drag from releasing the camera.
    if (!isDragging_) return;
    isDragging_ = false;
    if (camera_) camera_->SetIsMovable(true);
}

// --- model grabber

void ConstructionShadowModelGrabber::Initialize(ConstructionShadowPointer& pointer, engine::Camera* inputCamera)
{
    pointer_ = engine::Ref<ConstructionShadowPointer>(&pointer);
    // The layer has to match the raycaster's mask below, or the shadow would receive no drag
    // events through it.
    Object().SetLayer(World::Layers::ConstructionShadow);
    if (!inputCamera) return;
    // The raycaster is added to the camera's object, which outlives this one, so it is remembered
    // here for removal in OnDestroy.
    auto& caster = inputCamera->Object().AddComponent<engine::PhysicsRaycaster2D>();
    caster.EventMask = World::Layers::LayerMask(World::Layers::ConstructionShadow);
    raycaster_ = engine::Ref<engine::PhysicsRaycaster2D>(&caster);
}

void ConstructionShadowModelGrabber::OnBeginDrag(engine::PointerEventData&)
{
    isDragging_ = true;
    FireMoved(bus_);
    if (camera_) camera_->SetIsMovable(false);
}

void ConstructionShadowModelGrabber::OnDrag(engine::PointerEventData& e)
{
    // Unlike the handle, the shadow keeps no grab offset: the pointer goes straight to the ground
    // point under the finger.
    if (isDragging_ && pointer_) pointer_->MovePointerToScreen(e.Position);
}

void ConstructionShadowModelGrabber::OnEndDrag(engine::PointerEventData&)
{
    EndDrag();
}

void ConstructionShadowModelGrabber::EndDrag()
{
    if (!isDragging_) return;
    isDragging_ = false;
    if (camera_) camera_->SetIsMovable(true);
}

void ConstructionShadowModelGrabber::OnDestroy()
{
    // The shadow can be destroyed in the middle of a drag, and then no end event may arrive;
    // without this the map camera would stay locked.
    EndDrag();
    // Each placement adds its own raycaster to the camera, so they would pile up there if this one
    // stayed.
    if (raycaster_) raycaster_->Destroy();
    raycaster_ = nullptr;
}

// --- the mode

void ConstructionPlacementMode::Build()
{
    engine::UiBuilder root(Object());
    engine::UiBuilder markers = root.Child("Markers");
    markers.Stretch();
    engine::UiBuilder entrance = markers.Child("EntrancePoint");
    // The entrance marker and the tip are both anchored to the lower left corner because ToCanvas
    // counts from there; other anchors would shift them away from their world points.
    entrance.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0.5f}).Size({90, 90}).Label("🚪", 56);
    engine::UiBuilder tip = markers.Child("HandleTip");
    tip.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0.5f}).Size({40, 40}).Image(kHandle);
    engine::UiBuilder handle = tip.Child("Handle");
    // Beside the tip, not below it: the shadow stands between the tip and the road.
    handle.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pivot({0.5f, 0.5f}).Position({170, -120}).Size({150, 150});
    handle.Image(kHandle).Label("✋", 90, kInk);
    tip_ = &tip.Rect();
    entrancePoint_ = &entrance.Rect();
    handle_ = &handle.Add<ConstructionShadowHandle>(services_.Bus, services_.MapCamera);

    engine::UiBuilder panel = root.Child("PlacementPanel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({1500, 200}).Image(kPanel);
    // Kept for its top edge, which limits both the handle and the arrows. Position 30 plus height
    // 200 puts it at 230, so the arrows keep clear up to 230 + 20 = 250.
    panel_ = &panel.Rect();
    engine::UiBuilder icon = panel.Child("BuildingIcon");
    // The icon, name, price and time stay empty here; StartConstruction fills them for each
    // building, as the panel is built once and reused.
    icon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({30, 0}).Size({160, 160}).Label("", 110);
    engine::UiBuilder name = panel.Child("BuildingName");
    name.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({210, -20}).Size({600, 70});
    name.Label("", 46, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder cost = panel.Child("Cost");
    cost.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({210, 25}).Size({300, 70});
    cost.Label("", 40, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder time = panel.Child("BuildTime");
    time.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({520, 25}).Size({300, 70});
    time.Label("", 36, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder cancel = panel.AddButton("Cancel", "✖", {}, kCancel);
    cancel.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-330, 0}).Size({150, 150});
    engine::UiBuilder confirm = panel.AddButton("Confirm", "✔", {}, kConfirm);
    confirm.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-30, 0}).Size({270, 150});

    buildingIcon_ = icon.Get<engine::Text>();
    buildingNameLabel_ = name.Get<engine::Text>();
    costLabel_ = cost.Get<engine::Text>();
    builtTime_ = time.Get<engine::Text>();
    confirmButton_ = confirm.Get<engine::Button>();
    // Disabled until Update finds a valid shadow position and the warm-up has passed.
    confirmButton_->SetInteractable(false);
    onConfirm_ = confirmButton_->OnClick.Subscribe([this] { ConfirmConstruction(); });
    UI::MarkForTutorial(confirm.Object(), Core::PointableObjectId::BuildingPlacementConfirmButton,
                        Core::PointablePointerType::Tap);
    UI::KeepUsableForTutorial(*confirmButton_, Core::TutorialTrigger::BuildingConstructionPlacementConfirmation);
    onCancel_ = cancel.Get<engine::Button>()->OnClick.Subscribe([this] { EndConstruction(); });
}

void ConstructionPlacementMode::StartConstruction(const MapObjects::BuildingDefinition* definition)
{
    ConstructionPlacementView::StartConstruction(definition);
    buildingDefinition_ = definition;
    // The warm-up starts again with each placement, so a tap right after opening cannot confirm
    // it.
    confirmButtonWarmup_ = 0;
    if (confirmButton_) confirmButton_->SetInteractable(false);
    if (!definition || !services_.Region) return;
    // Starting again while a placement is open replaces the pointer, and its OnDestroy takes the
    // old shadow along.
    if (pointer_) pointer_->Object().Destroy();

    engine::SceneObject& pointerObject = Object().Scene().CreateObject("ConstructionShadowPlacementPointer");
    auto& pointer = pointerObject.AddComponent<ConstructionShadowPointer>(services_, tip_, entrancePoint_);
    pointer_ = engine::Ref<ConstructionShadowPointer>(&pointer);
    // The handle belongs to the panel and outlives each pointer, so the two are linked anew every
    // time: the handle moves the pointer, and the pointer positions the handle.
    if (handle_) handle_->SetPointer(&pointer);
    pointer.SetHandle(handle_);
    if (panel_) pointer.KeepHandleAbove(panel_->OffsetMax().y + ConstructionShadowPointer::HandleGap);
    // Comes after the handle and its lower limit are set, because Initialize ends by placing the
    // handle with both.
    pointer.Initialize(*definition);
    // The lesson that teaches dragging points at the tip once the shadow stands, and may already be running.
    if (tip_)
        UI::MarkForTutorial(tip_->Object(), Core::PointableObjectId::ConstructionHandle,
                            Core::PointablePointerType::Drag, services_.Bus);

    MapObjects::BuildingSystem* system = services_.Region->BuildingSystem();
    if (buildingIcon_) buildingIcon_->SetText(definition->Icon());
    if (buildingNameLabel_) buildingNameLabel_->SetText(definition->TranslatedName());
    if (system && costLabel_ && definition->PurchasableDataDefinition())
        costLabel_->SetText(PriceText(system->GetFinalBuildingPrice(*definition),
                                      definition->PurchasableDataDefinition()->CostCurrencyType()));
    if (system && builtTime_)
        builtTime_->SetText(
            "⏱ " + Core::TimeFormatter::SecondsToTimeString(system->GetFinalConstructionTime(*definition)) + ".");
    MoveCameraToValidPlacement(*definition);
    SpawnConstructionPointers(*definition);
}

void ConstructionPlacementMode::SpawnConstructionPointers(const MapObjects::BuildingDefinition& definition)
{
    // Removes the arrows of an earlier placement first, so the list holds only ids that belong to
    // this one.
    DespawnConstructionPointers();
    engine::SceneObject* root = services_.Region ? services_.Region->RegionObject() : nullptr;
    if (!pointers_ || !root) return;
    // Over the placement panel, whose name and price the arrows would hide.
    if (panel_) pointers_->KeepClearAtBottom(panel_->OffsetMax().y + kArrowGap);
    // An extractor is led to every patch of its product, on screen or not.
    if (const auto* extractor = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&definition)) {
        // Patches are matched by product id, not by object. An extractor without a product gets no
        // arrows.
        const Economy::IProductDefinition* product = extractor->ProducedProduct();
        for (World::ResourcePatch* patch : root->GetComponentsInChildren<World::ResourcePatch>(true))
            if (product && patch->ExtractableProduct() &&
                patch->ExtractableProduct()->ProductId() == product->ProductId()) {
                const engine::Vec2 at = patch->Info().WorldAnchor;
                PointerSettings settings;
                settings.SetPointerIcon(product->Icon());
                settings.SetPointerIconColor(engine::Color::White());
                // The outline is optional. Where there is one, its highest local y tells the arrow
                // how far the patch reaches above its anchor.
                if (patch->Info().GeometryLocal)
                    settings.SetPlaceReach(static_cast<float>(patch->Info().GeometryLocal->GetEnvelope().maxY));
                spawnedPointerIds_.push_back(pointers_->StartPointer({at.x, at.y, 0}, false, settings));
            }
    }
    // A processor to the cities with room for one more, while they are off screen.
    if (definition.RequiredTraits() & static_cast<int32_t>(MapObjects::TraitMask::CityArea)) {
        // One setting serves all cities. This test is separate from the extractor's, so a building
        // that is both would get both kinds of arrows, whereas MoveCameraToValidPlacement would
        // consider only its patches.
        PointerSettings city;
        city.SetPointerIcon("🏘️");
        if (services_.Shared) {
            // Replaces the plain emoji set above, which remains the icon when there are no shared
            // resources.
            city.SetPointerIcon(services_.Shared->GetSharedSprite("OpenCitySlot").Emoji());
            city.SetPointerIconColor(services_.Shared->GetSharedColor("MainColorNormal").Color());
        }
        for (MapObjects::CityArea* area : root->GetComponentsInChildren<MapObjects::CityArea>(true))
            if (area->CanFitAdditionalProductProcessorBuilding()) {
                const engine::Vec2 at = area->Centre();
                spawnedPointerIds_.push_back(pointers_->StartPointer({at.x, at.y, 0}, true, city));
            }
    }
}

void ConstructionPlacementMode::DespawnConstructionPointers()
{
    if (pointers_) {
        for (const std::string& id : spawnedPointerIds_)
            pointers_->ClearPointer(id);
        // The pointer system is used beyond this placement, so the strip reserved for the panel is
        // given back.
        pointers_->KeepClearAtBottom(0);
    }
    spawnedPointerIds_.clear();
}

void ConstructionPlacementMode::MoveCameraToValidPlacement(const MapObjects::BuildingDefinition& definition)
{
    // Showing the places is impossible without a map camera, so this throws, while the drag
    // components simply skip a missing one.
    if (!services_.MapCamera) throw Core::InvalidOperationError("The placement has no map camera to show the places.");
    // During a tutorial the camera is left where it is, so the placement does not move the view
    // away from the lesson.
    if (services_.Tutorial && services_.Tutorial->CurrentTutorial()) return;
    engine::SceneObject* root = services_.Region ? services_.Region->RegionObject() : nullptr;
    if (!root) return;
    std::vector<engine::Vec2> candidates;
    if (const auto* extractor = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&definition)) {
        const Economy::IProductDefinition* product = extractor->ProducedProduct();
        for (World::ResourcePatch* patch : root->GetComponentsInChildren<World::ResourcePatch>(true))
            if (product && patch->ExtractableProduct() &&
                patch->ExtractableProduct()->ProductId() == product->ProductId())
                candidates.push_back(patch->Info().WorldAnchor);
    } else if (definition.RequiredTraits() & static_cast<int32_t>(MapObjects::TraitMask::CityArea)) {
        for (MapObjects::CityArea* area : root->GetComponentsInChildren<MapObjects::CityArea>(true))
            if (area->CanFitAdditionalProductProcessorBuilding()) candidates.push_back(area->Centre());
    }
    // Buildings that need neither a patch nor a city, or that find no free one, leave the camera
    // alone.
    if (candidates.empty()) return;
    // The candidate nearest an operating headquarters' entrance (as the crow flies until routes are cached).
    engine::Vec2 best = candidates.front();
    // Starts at the largest float so that the first distance wins. With no operating headquarters
    // nothing is compared, and the first candidate stays the choice.
    float bestDistance = std::numeric_limits<float>::max();
    if (MapObjects::BuildingSystem* system = services_.Region->BuildingSystem())
        for (engine::SceneObject* object : system->SpawnedBuildings()) {
            auto* hq = object ? object->GetComponent<MapObjects::RegionAccessBuilding>() : nullptr;
            auto* target = object ? object->GetComponent<MapObjects::Targetable>() : nullptr;
            if (!hq || !target || hq->CurrentState() != MapObjects::BuildingState::Operating) continue;
            const engine::Vec3 e = target->EntrancePosition();
            for (engine::Vec2 c : candidates) {
                // The smallest distance over all pairs of headquarters and candidates counts. From
                // an entrance at (0, 0), a candidate at (3, 4) is 5 away and beats one at (6, 0);
                // on a tie the earlier one stays.
                const float d = std::hypot(c.x - e.x, c.y - e.y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
        }
    services_.MapCamera->CenterCameraOn(best, true, std::nullopt, 2.0f);
}

void ConstructionPlacementMode::Update()
{
    // Without a clock a frame counts as a sixtieth of a second, so the warm-up still finishes.
    const float dt = services_.Clock ? static_cast<float>(services_.Clock->DeltaTime()) : 1.0f / 60;
    // The cap stops the counter at exactly the warm-up time, which is enough for the comparison
    // below.
    confirmButtonWarmup_ = std::min(confirmButtonWarmup_ + dt, ConfirmButtonWarmupTime);
    if (!confirmButton_) return;
    const bool valid = pointer_ && pointer_->Shadow() && pointer_->Shadow()->IsInValidPosition();
    // The state is set anew each frame, so disabling the button elsewhere lasts only until the
    // next Update; BlockConfirmButton is the way to keep it disabled.
    confirmButton_->SetInteractable(!BlockConfirmButton && valid && confirmButtonWarmup_ >= ConfirmButtonWarmupTime);
}

void ConstructionPlacementMode::ConfirmConstruction()
{
    MapObjects::BuildingSystem* system = services_.Region ? services_.Region->BuildingSystem() : nullptr;
    ConstructionShadow* shadow = pointer_ ? pointer_->Shadow() : nullptr;
    if (system && shadow && buildingDefinition_) {
        // The price is checked at the moment of confirming, as the button's state depends on the
        // position and the warm-up but not on money. If it is too high, a warning is logged and
        // the placement still ends.
        if (system->CanPlayerAffordBuilding(*buildingDefinition_)) {
            // Uses the shadow's own place, rotation and entrance, not the pointer's position, so
            // the building stands where the player saw it.
            system->BuyBuilding(*buildingDefinition_, shadow->Object().Transform().Position(),
                                shadow->RotationDegrees(), shadow->EntranceShadow()->Transform().Position());
        } else {
            const auto* purchase = buildingDefinition_->PurchasableDataDefinition();
            kLog.Warning("Tried to confirm building while having not enough currency: {0}",
                         purchase ? static_cast<int>(purchase->CostCurrencyType()) : -1);
        }
    }
    // Has to follow the purchase, because it destroys the shadow whose transform was just read.
    EndConstruction();
    if (services_.Bus)
        services_.Bus->Fire(
            Core::FireTutorialTriggerSignal{Core::TutorialTrigger::BuildingConstructionPlacementConfirmation});
}

void ConstructionPlacementMode::EndConstruction()
{
    // Cleared before the signal, so whoever reacts to the return to the map finds no placement in
    // progress. CloseView clears again, which then does nothing more.
    ClearPlacement();
    if (services_.Bus) services_.Bus->Fire(Core::StartMapViewSignal{});
    CloseView();
}

void ConstructionPlacementMode::CloseView()
{
    // Closing the view directly, without EndConstruction, must clean up as well; that path fires
    // no map view signal.
    ClearPlacement();
    ConstructionPlacementView::CloseView();
}

void ConstructionPlacementMode::ClearPlacement()
{
    if (pointer_) pointer_->Object().Destroy();
    // Dropping the reference at once makes Update and ConfirmConstruction see no pointer, and a
    // second call finds nothing to destroy.
    pointer_ = nullptr;
    DespawnConstructionPointers();
    // The handle survives the pointer, so a drag cut short by closing is ended here to let the map
    // camera move again.
    if (handle_) handle_->EndDrag();
}

} // namespace QMX::Hud
