/*
 * Builds the pointers that lead a player to a target, hangs them under the pointers host and keeps
 * them by id until they are hidden. A request by mark id searches the scene for a target and goes
 * on to Spawn, which a raw request calls directly; Spawn builds the pictures, adds the view that
 * animates them and hands it the target. The leading finger, which travels from an object to a
 * point, is built apart but goes into the same map. That map holds references, not the views
 * themselves, so hiding destroys the view and drops its entry. The direction arrow stands outside
 * the map.
 */
#include "guidance/tutorial/ObjectPointerSystem.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/contracts/TutorialMarks.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/shared/IdGenerator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Guidance {

namespace {

constexpr const char* kTapEmoji = "\U0001F446";              // 👆
constexpr const char* kPinchEmoji = "\U0001F90F";            // 🤏
constexpr const char* kEyeEmoji = "\U0001F441\uFE0F";        // 👁️
constexpr const char* kDirectionArrowEmoji = "\u2B07\uFE0F"; // ⬇️, turned towards the target
constexpr const char* kPointEmoji = "\U0001F3AF";            // 🎯, which may turn
constexpr const char* kArrowInEmoji = "\u2199\uFE0F";        // ↙️
constexpr const char* kArrowOutEmoji = "\u2197\uFE0F";       // ↗️
constexpr engine::Vec2 kFingerSize{130, 130};

/// An emoji picture; without the emoji font a pale square stands in, so the pointer still shows.
engine::RectTransform& EmojiImage(engine::UiBuilder parent, const char* name, const char* emoji, engine::Vec2 size,
                                  engine::Vec2 pivot = {0.5f, 0.5f}, engine::Vec2 position = {})
{
    engine::UiBuilder image = parent.Child(name);
    image.Pivot(pivot).Position(position).Size(size);
    if (std::optional<engine::Sprite> sprite = UI::EmojiSprites::Get(emoji))
        image.Image(engine::Color::White(), sprite);
    else
        image.Image({1, 1, 1, 0.7f});
    image.Get<engine::Image>()->RaycastTarget = false; // pointers never take the taps they point at
    return image.Rect();
}

/// A finger whose tip, at the top of the picture, touches the pointer's point.
engine::RectTransform& Finger(engine::UiBuilder parent, const char* name)
{
    // The pivot is the middle of the top edge, so the tip stays on the point while TapPointerView
    // scales the picture around it.
    return EmojiImage(parent, name, kTapEmoji, kFingerSize, {0.5f, 1}, {0, 0});
}

// A square in one corner of the frame. The same value serves as anchors and pivot, so the square
// lies inside the frame and follows its corner when LookAtPointerView animates the frame's size:
// {1, 1} pins its upper right corner to the frame's.
engine::RectTransform& Corner(engine::UiBuilder frame, const char* name, engine::Vec2 corner)
{
    engine::UiBuilder c = frame.Child(name);
    c.Anchors(corner, corner).Pivot(corner).Position({0, 0}).Size({28, 28}).Image({1, 1, 1, 0.95f});
    c.Get<engine::Image>()->RaycastTarget = false;
    return c.Rect();
}

} // namespace

ObjectPointerSystem::~ObjectPointerSystem()
{
    // Dropping the map alone would leave the views under the host, and their Retarget callbacks
    // hold a pointer to this system.
    HideAllPointers();
}

std::vector<Core::PointableObject*> ObjectPointerSystem::PointableObjects() const
{
    return FindTutorialComponents<Core::PointableObject>(scenes_);
}

bool ObjectPointerSystem::SpawnPointerForPointableObject(Core::PointableObjectId id)
{
    if (id == Core::PointableObjectId::Undefined) return false;
    std::vector<Core::PointableObject*> targets = PointableObjects();
    std::erase_if(targets, [id](const Core::PointableObject* p) { return p->Id() != id; });
    if (targets.empty()) return false;

    PointerView* spawned = nullptr;
    // A mark on a car is used just to find the vehicle above it: the pointer follows the vehicle's
    // transform as a world-space tap, whatever type the mark itself names. No Retarget is set
    // here, so this pointer keeps to the car it was given.
    if (id == Core::PointableObjectId::T0VehicleModel) {
        // Only a car on a mission is worth a tap; a parked one is not on the map.
        for (Core::PointableObject* target : targets) {
            auto* vehicle = target->GetComponentInParent<Transport::TransporterVehicle>(true);
            if (vehicle && vehicle->CurrentState() != Core::TransporterState::Ready) {
                spawned = &Spawn(vehicle->Transform(), Core::PointablePointerType::Tap, true);
                break;
            }
        }
        if (!spawned) return false;
    } else {
        // One id may sit on several copies of a view (the mission panels) of which one shows: the shown one first,
        // and while the pointer's target is hidden it moves to a copy that shows.
        const auto shown = [](const Core::PointableObject* p) { return p->Object().ActiveInHierarchy(); };
        const auto at = std::find_if(targets.begin(), targets.end(), shown);
        Core::PointableObject& first = at != targets.end() ? **at : *targets.front();
        spawned = &Spawn(first.Transform(), first.PointerType(), first.IsWorldSpace());
        // Set after Spawn has already placed the pointer once, so the first search for another
        // copy comes with a later update. A null result means that no copy shows, and the view
        // then keeps the target it has.
        spawned->Retarget = [this, id, shown]() -> engine::SceneObject* {
            for (Core::PointableObject* p : PointableObjects())
                if (p->Id() == id && shown(p)) return &p->Object();
            return nullptr;
        };
    }
    spawned->Object().SetName(fmt::format("Pointer_{}", Core::EnumName(id)));
    return true;
}

std::string ObjectPointerSystem::SpawnPointerRaw(engine::Transform& target, Core::PointablePointerType type,
                                                 bool isWorldSpace)
{
    // The id is the caller's handle for HidePointer and Pointer.
    return Spawn(target, type, isWorldSpace).Id();
}

// Builds the pictures for the type, adds the matching view and registers it under a fresh id. The
// returned reference is good as long as the view is; the id is what callers should keep.
PointerView& ObjectPointerSystem::Spawn(engine::Transform& target, Core::PointablePointerType type, bool isWorldSpace)
{
    std::string id = Core::IdGenerator::GenerateNewUniqueId(16);
    // An id already in the map is drawn again, since emplace would keep the old entry and the new
    // view could not be hidden by its id.
    while (spawnedPointers_.contains(id))
        id = Core::IdGenerator::GenerateNewUniqueId(16);

    // The root must be a direct child of the host: the views take their parent's rectangle as the
    // space they move in.
    engine::UiBuilder root = engine::UiBuilder(viewHosts_.PointersHostTransform()).Child("Pointer");
    root.Size({160, 160});
    PointerView* view = nullptr;
    switch (type) {
    case Core::PointablePointerType::Tap:
        view = &root.Add<TapPointerView>(services_, id, Finger(root, "Icon"));
        break;
    case Core::PointablePointerType::Drag:
    case Core::PointablePointerType::DragVertical:
    case Core::PointablePointerType::DragHorizontal:
        view =
            &root.Add<DragPointerView>(services_, id, Finger(root, "DragImage"), DragPointerView::ForPointerType(type));
        break;
    case Core::PointablePointerType::Pinch: {
        // The arrows have to stand at their places before the view is added, because its
        // constructor reads their positions as the middle of their movement.
        engine::RectTransform& icon = EmojiImage(root, "Icon", kPinchEmoji, kFingerSize);
        engine::RectTransform& arrow1 = EmojiImage(root, "Arrow1", kArrowInEmoji, {56, 56}, {0.5f, 0.5f}, {-80, -80});
        engine::RectTransform& arrow2 = EmojiImage(root, "Arrow2", kArrowOutEmoji, {56, 56}, {0.5f, 0.5f}, {80, 80});
        view = &root.Add<PinchPointerView>(services_, id, arrow1, arrow2, icon);
        break;
    }
    case Core::PointablePointerType::LookAt: {
        // The viewport takes the target's size in the view's Initialize, while the corners inside
        // it grow and shrink around that size.
        engine::UiBuilder viewport = root.Child("PointerViewport");
        viewport.Size({220, 220});
        engine::UiBuilder corners = viewport.Child("AnimatedCorners");
        corners.Size({220, 220});
        Corner(corners, "LowerLeft", {0, 0});
        Corner(corners, "UpperLeft", {0, 1});
        Corner(corners, "UpperRight", {1, 1});
        Corner(corners, "LowerRight", {1, 0});
        engine::RectTransform& eye = EmojiImage(viewport, "EyeIcon", kEyeEmoji, {110, 110}, {0.5f, 0}, {0, 0});
        // The anchor moves to the middle of the viewport's top edge and the position then counts
        // from there. With the pivot at the eye's bottom, the eye starts 40 units above the frame,
        // however tall the target makes it.
        eye.SetAnchors({0.5f, 1}, {0.5f, 1});
        eye.SetAnchoredPosition({0, 40});
        view = &root.Add<LookAtPointerView>(services_, id, corners.Rect(), eye, viewport.Rect());
        break;
    }
    case Core::PointablePointerType::Point:
    default:
        view = &root.Add<BasicPointerView>(services_, id, EmojiImage(root, "PointerImage", kPointEmoji, kFingerSize));
        break;
    }
    view->Initialize(target, isWorldSpace);
    spawnedPointers_.emplace(id, engine::Ref<PointerView>(view));
    return *view;
}

std::string ObjectPointerSystem::SpawnTransformLeadingToPointPointer(engine::Transform& led, bool isLedInWorldSpace,
                                                                     engine::Vec3 point, bool isPointInWorldSpace)
{
    std::string id = Core::IdGenerator::GenerateNewUniqueId(16);
    while (spawnedPointers_.contains(id))
        id = Core::IdGenerator::GenerateNewUniqueId(16);
    engine::UiBuilder root = engine::UiBuilder(viewHosts_.PointersHostTransform()).Child("LeadingPointer");
    // The root has no extent of its own; the finger below it does the moving, in coordinates
    // counted from the host's pivot.
    root.Size({0, 0});
    engine::RectTransform& finger = Finger(root, "Pointer");
    // Hidden until the view's sequence has put it at its start, so it does not flash at the root's
    // position first.
    finger.Object().SetActive(false);
    auto& view = root.Add<LeadingPointerView>(services_, id, finger);
    view.Initialize(led, isLedInWorldSpace, point, isPointInWorldSpace);
    spawnedPointers_.emplace(id, engine::Ref<PointerView>(&view));
    return id;
}

// An unknown or already hidden id does nothing, so hiding twice is harmless. An entry whose view
// was destroyed elsewhere is still erased.
void ObjectPointerSystem::HidePointer(const std::string& pointerId)
{
    const auto it = spawnedPointers_.find(pointerId);
    if (it == spawnedPointers_.end()) return;
    if (PointerView* view = it->second.Get()) view->Object().Destroy();
    spawnedPointers_.erase(it);
}

void ObjectPointerSystem::HideAllPointers()
{
    for (auto& [id, view] : spawnedPointers_)
        if (PointerView* alive = view.Get()) alive->Object().Destroy();
    spawnedPointers_.clear();
}

// Null has two causes: the id is not registered, or its view was destroyed elsewhere and the entry
// waits to be hidden. SpawnedCount still counts such an entry.
PointerView* ObjectPointerSystem::Pointer(const std::string& pointerId) const
{
    const auto it = spawnedPointers_.find(pointerId);
    return it == spawnedPointers_.end() ? nullptr : it->second.Get();
}

// The reference turns null when the arrow is destroyed, and the next call then builds a new one.
// HideAllPointers does not touch the arrow.
DirectionArrowViewModel& ObjectPointerSystem::DirectionArrow()
{
    if (DirectionArrowViewModel* arrow = directionArrow_.Get()) return *arrow;
    engine::UiBuilder root = engine::UiBuilder(viewHosts_.PointersHostTransform()).Child("DirectionArrow");
    root.Size({0, 0});
    engine::RectTransform& picture = EmojiImage(root, "Arrow", kDirectionArrowEmoji, {96, 96});
    picture.Object().SetActive(false);
    auto& arrow = root.Add<DirectionArrowViewModel>(services_.MainCamera, picture);
    directionArrow_ = &arrow;
    return arrow;
}

} // namespace QMX::Guidance
