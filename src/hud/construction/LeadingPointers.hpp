#pragma once

/// Arrows that lead the eye to places of the map: over the place while it is on screen (unless told to hide
/// then), else at the screen's edge on the way to it, each with its icon; a tap on one takes the camera there.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Camera;
class RectTransform;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::World {
class IMapCameraController;
}

namespace QMX::Hud {

class ILeadingPointerSystem
{
public:
    struct PointerSettings
    {
        std::string PointerIcon; // an emoji
        engine::Color PointerIconColor = engine::Color::White();
        /// How far the place reaches north of its point (km): over it, the arrow stands clear of all of it.
        float PlaceReach = 0;
    };
    virtual ~ILeadingPointerSystem() = default;
    /// The id of a new arrow to `worldPosition`.
    virtual int32_t StartPointer(engine::Vec3 worldPosition, bool hideWhenInView, const PointerSettings& settings) = 0;
    virtual void ClearPointer(int32_t id) = 0;
    /// Keeps the arrows above a panel of this height at the bottom of the screen, in canvas units; 0 frees it.
    /// A place hidden under it counts as off screen.
    virtual void KeepClearAtBottom(float height) = 0;
};

/// On the HUD's leading-arrows layer, whose rectangle gives the arrows' margins.
class LeadingPointerSystem final : public engine::Component, public ILeadingPointerSystem
{
public:
    /// How far in from the layer's edge the arrows stand, in canvas units.
    static constexpr float EdgeMargin = 90;
    static constexpr float FocusSpeed = 2;

    /// `mapCamera` is what a tap on an arrow moves; without one the arrows let taps through.
    LeadingPointerSystem(std::function<engine::Camera*()> camera, World::IMapCameraController* mapCamera)
        : camera_(std::move(camera)), mapCamera_(mapCamera)
    {}

    int32_t StartPointer(engine::Vec3 worldPosition, bool hideWhenInView, const PointerSettings& settings) override;
    void ClearPointer(int32_t id) override;
    void KeepClearAtBottom(float height) override { bottomClear_ = std::max(0.0f, height); }
    std::size_t Count() const { return pointers_.size(); }
    /// The arrow's object, none for an unknown id.
    engine::SceneObject* Arrow(int32_t id) const;

    void LateUpdate() override;

    /// The arrow's emoji for a direction on screen (x right, y up).
    static const char* DirectionEmoji(engine::Vec2 direction);

protected:
    void OnDestroy() override;

private:
    struct Pointer
    {
        int32_t Id = 0;
        engine::Vec3 World{};
        float Reach = 0;
        bool HideWhenInView = false;
        engine::Ref<engine::SceneObject> Arrow;
        engine::Text* Direction = nullptr;
    };
    void Place(Pointer& pointer, engine::Camera& camera, engine::Vec2 hostSize, float scale);

    std::function<engine::Camera*()> camera_;
    World::IMapCameraController* mapCamera_;
    std::vector<Pointer> pointers_;
    int32_t nextId_ = 1;
    float bottomClear_ = 0;
};

} // namespace QMX::Hud
