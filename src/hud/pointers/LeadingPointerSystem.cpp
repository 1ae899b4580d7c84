/*
 * Builds arrows under the HUD's arrow layer and finds them again by id. Install gives the system
 * its camera and the source of control rectangles; StartPointer then assembles an arrow's objects,
 * hands their parts to a LeadingPointer and records it, and the clearing methods destroy the
 * object and drop the entry. After the start each arrow runs itself; the system reaches it only
 * through the shared `controls_` function and the layer's insets. The map holds references that
 * can turn null, so each use checks them.
 */
#include "hud/pointers/LeadingPointerSystem.hpp"

#include <algorithm>
#include <memory>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/IdGenerator.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/context/HudContext.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"LeadingPointers"};
constexpr float kTipSize = 56;

} // namespace

void LeadingPointerSystem::InstallBindings(engine::Container& container)
{
    container.BindSingle<LeadingPointerSystem>([](engine::Resolver& r) {
        // The services are held by reference, here and in each arrow's copy of the struct, so they
        // must outlive both.
        return std::make_unique<LeadingPointerSystem>(
            r.Get<Core::IViewHosts>(),
            LeadingPointerServices{r.Get<Core::ITutorialState>(), r.Get<World::IMapCameraController>(),
                                   r.Get<engine::TweenManager>(), r.Get<Core::ISharedResources>()});
    });
    container.BindSingle<ILeadingPointerSystem, LeadingPointerSystem>();
}

void LeadingPointerSystem::Install(HudContext& hud)
{
    hud.LeadingArrows.Stretch({EdgeMargin, EdgeMargin, EdgeMargin, EdgeMargin});
    // A scene without a map has no arrows to lead to it.
    if (!hud.World) return;
    auto& system = hud.Container.Get<LeadingPointerSystem>();
    // StartPointer passes the camera on when it makes an arrow, and a later SetMainCamera does not
    // reach arrows already made. An arrow started before this line would have no camera and never
    // move.
    system.SetMainCamera(hud.MainCamera);
    system.KeepClearOfControls(hud.ModeViews.Object());
}

namespace {

/// Whether a tap on the part lands on something of it: a shown graphic of it that takes taps.
bool TakesTaps(const engine::SceneObject& part)
{
    for (const engine::Graphic* graphic : part.GetComponentsInChildren<engine::Graphic>())
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget) return true;
    return false;
}

} // namespace

// Stores a function and not a list, because views appear, fade and move: arrows call it every
// frame and get the rectangles of that moment. It looks two levels down, at the children of each
// shown view.
void LeadingPointerSystem::KeepClearOfControls(engine::SceneObject& modeViews)
{
    // Replaces the member's content in place, so arrows that already hold its address see the new
    // function. The host is captured as a Ref: once it is gone the list is simply empty.
    controls_ = [modes = engine::Ref<engine::SceneObject>(&modeViews)] {
        std::vector<engine::Rect> controls;
        engine::SceneObject* host = modes.Get();
        if (!host) return controls;
        // The screen's area in pixels, for the size limit below. At 1920x1080 it is 2,073,600, so
        // parts above 829,440 are left out: a 1920x200 bar (384,000) counts as a control, a
        // 1920x500 panel (960,000) does not.
        const float screen = static_cast<float>(engine::Screen::Width()) * static_cast<float>(engine::Screen::Height());
        for (engine::SceneObject& view : host->Children()) {
            if (!view.ActiveInHierarchy() || view.IsDestroying() || engine::CanvasGroup::Resolve(view).Alpha <= 0)
                continue;
            for (engine::SceneObject& part : view.Children()) {
                const auto* rect = part.GetComponent<engine::RectTransform>();
                if (!rect || !part.ActiveInHierarchy() || part.IsDestroying() ||
                    engine::CanvasGroup::Resolve(part).Alpha <= 0)
                    continue;
                const engine::Rect r = rect->ScreenRect();
                // A layer over the whole view holds controls of its own, it is none itself.
                if (r.Width <= 0 || r.Height <= 0 || r.Width * r.Height > 0.4f * screen) continue;
                // An anchor the lessons point at, a tooltip or a frame takes no tap: an arrow on its place there
                // stays on it.
                if (!TakesTaps(part)) continue;
                controls.push_back(r);
            }
        }
        return controls;
    };
    for (auto& [id, pointer] : spawnedPointers_)
        if (LeadingPointer* p = pointer.Get()) p->SetControls(&controls_);
}

void LeadingPointerSystem::ClearAllPointers()
{
    // An arrow's object may already be gone, which leaves a null reference here. After the clear,
    // ids handed out earlier are unknown to ClearPointer.
    for (auto& [id, pointer] : spawnedPointers_)
        if (LeadingPointer* p = pointer.Get()) p->Object().Destroy();
    spawnedPointers_.clear();
}

void LeadingPointerSystem::ClearPointer(const std::string& pointerId)
{
    const auto it = spawnedPointers_.find(pointerId);
    if (it == spawnedPointers_.end()) {
        kLog.Warning("Tried to clear a pointer with non-existing id: {Id}", pointerId);
        return;
    }
    // An entry whose arrow has already gone is still erased, without a warning.
    if (LeadingPointer* p = it->second.Get()) p->Object().Destroy();
    spawnedPointers_.erase(it);
}

// The order matters: the parts come first, because LeadingPointer keeps references to them, and
// they hang under the arrow's own object so that destroying it removes them too.
std::string LeadingPointerSystem::StartPointer(engine::Vec3 targetPosition, bool hideWhenInView,
                                               const PointerSettings& pointerSettings)
{
    engine::UiBuilder arrow = engine::UiBuilder(viewHosts_.LeadingArrowsHostTransform()).Child("Pointer");
    arrow.Size({LeadingPointer::Size, LeadingPointer::Size});
    auto& group = arrow.Add<engine::CanvasGroup>();
    engine::UiBuilder rotator = arrow.Child("Rotator");
    rotator.Stretch();
    // A square turned half a right angle, half of it out of the background: the arrow's tip.
    engine::UiBuilder tip = rotator.Child("Tip");
    // Centred on the middle of the rotator's right edge, so an unturned arrow points along the x
    // axis, which is what a rotation of 0 means in RotationToward. Turned by 45 degrees, the
    // 56-unit square has a half diagonal of about 39.6, and that much sticks out past the edge.
    tip.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({0.5f, 0.5f}).Size({kTipSize, kTipSize}).Image(engine::Color::White());
    tip.Object().Transform().SetLocalEulerAngles({0, 0, 45});
    engine::UiBuilder background = arrow.Child("Background");
    background.Stretch().Image(engine::Color::White());
    engine::UiBuilder icon = arrow.Child("Icon");
    icon.Stretch({8, 8, 8, 8}).Label("", 52);
    // Only the background takes the tap that brings the camera there.
    tip.Get<engine::Image>()->RaycastTarget = false;
    icon.Get<engine::Text>()->RaycastTarget = false;
    auto& button = arrow.Add<engine::Button>();
    button.SetTargetGraphic(background.Get<engine::Image>());
    auto& pointer = arrow.Add<LeadingPointer>(
        services_, LeadingPointer::Parts{rotator.Rect(), group, *icon.Get<engine::Text>(),
                                         *background.Get<engine::Image>(), *tip.Get<engine::Image>(), button});
    std::string id = Core::IdGenerator::GenerateNewUniqueId(16);
    // emplace leaves an existing entry alone, so with a repeated id the new arrow would go
    // unrecorded and its id would name the older one.
    while (spawnedPointers_.contains(id))
        id = Core::IdGenerator::GenerateNewUniqueId(16);
    pointer.Initialize(mainCamera_.Get(), id, targetPosition, pointerSettings, hideWhenInView);
    pointer.SetControls(&controls_);
    spawnedPointers_.emplace(id, engine::Ref<LeadingPointer>(&pointer));
    return id;
}

// Changes only the layer's lower inset; running arrows pick it up when they next read their
// margins. A height of 200 gives 90 + 200 = 290 units, and 0 or a negative height gives the plain
// 90.
void LeadingPointerSystem::KeepClearAtBottom(float height)
{
    auto* host = viewHosts_.LeadingArrowsHostTransform().GetComponent<engine::RectTransform>();
    if (!host) return;
    host->SetOffsetMin({host->OffsetMin().x, EdgeMargin + std::max(0.0f, height)});
}

// Null has two causes: the id is unknown, or its entry remains but the arrow's object is gone.
LeadingPointer* LeadingPointerSystem::Pointer(const std::string& pointerId) const
{
    const auto it = spawnedPointers_.find(pointerId);
    return it == spawnedPointers_.end() ? nullptr : it->second.Get();
}

engine::SceneObject* LeadingPointerSystem::Arrow(const std::string& pointerId) const
{
    LeadingPointer* p = Pointer(pointerId);
    return p ? &p->Object() : nullptr;
}

} // namespace QMX::Hud
