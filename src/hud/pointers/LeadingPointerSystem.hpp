#pragma once

/// The scene's screen-edge arrows: made under the HUD's leading-arrows layer, whose insets are their margins,
/// and kept by id until cleared.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "hud/pointers/ILeadingPointerSystem.hpp"
#include "hud/pointers/LeadingPointer.hpp"

namespace engine {
class Camera;
class Container;
} // namespace engine
namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Hud {

struct HudContext;

class LeadingPointerSystem final : public ILeadingPointerSystem
{
public:
    /// The layer's inset from each screen edge, in canvas units: the arrows' margins.
    static constexpr float EdgeMargin = 90;

    LeadingPointerSystem(Core::IViewHosts& viewHosts, LeadingPointerServices services)
        : viewHosts_(viewHosts), services_(services)
    {}

    /// Binds the system as itself and as ILeadingPointerSystem.
    static void InstallBindings(engine::Container& container);
    /// The HUD's feature: insets the arrows' layer by the margins and hands the system the camera that draws
    /// the map.
    static void Install(HudContext& hud);

    void SetMainCamera(engine::Camera* camera) { mainCamera_ = camera; }
    /// The arrows keep off the controls of the shown mode views under `modeViews`: each view's own parts (its
    /// bars, button columns and corners), not the views themselves.
    void KeepClearOfControls(engine::SceneObject& modeViews);
    /// Where those controls stand on screen now.
    std::vector<engine::Rect> Controls() const { return controls_ ? controls_() : std::vector<engine::Rect>{}; }

    void ClearAllPointers() override;
    void ClearPointer(const std::string& pointerId) override;
    std::string StartPointer(engine::Vec3 targetPosition, bool hideWhenInView,
                             const PointerSettings& pointerSettings) override;
    void KeepClearAtBottom(float height) override;

    std::size_t Count() const { return spawnedPointers_.size(); }
    /// The arrow of that id, none for an unknown one.
    LeadingPointer* Pointer(const std::string& pointerId) const;
    engine::SceneObject* Arrow(const std::string& pointerId) const;

private:
    Core::IViewHosts& viewHosts_;
    LeadingPointerServices services_;
    engine::Ref<engine::Camera> mainCamera_;
    std::map<std::string, engine::Ref<LeadingPointer>> spawnedPointers_;
    // Stays where it is for the arrows, which hold its address.
    std::function<std::vector<engine::Rect>()> controls_;
};

} // namespace QMX::Hud
