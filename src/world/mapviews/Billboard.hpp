#pragma once
/// The base of plates drawn on the screen over things on the map: culling beyond the screen's edges and the
/// map UI scale, redone only in frames in which the camera or the plate moved.

#include <cstdint>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
} // namespace engine

namespace QMX::Core {
class IMapViewUIConfig;
}

namespace QMX::World {

class CameraLibrary;

class Billboard : public engine::Component
{
public:
    static constexpr float CullingMarginSides = 150;
    static constexpr float CullingMarginBottom = 285;
    static constexpr float CullingMarginTop = 50;

    Billboard(const Core::IMapViewUIConfig& config, const CameraLibrary* cameras) : config_(config), cameras_(cameras)
    {}

    engine::Camera* MainCamera() const { return mainCamera_.Get(); }
    void SetMainCamera(engine::Camera* camera) { mainCamera_ = camera; }
    engine::Canvas* ViewCanvas() const { return viewCanvas_.Get(); }

    virtual float MapUIScale() const;
    /// How far the plate floats above the ground towards the camera.
    virtual float MapViewHeight() const = 0;

    /// Where the canvas stands on the screen, pixels from the bottom-left.
    engine::Vec2 ScreenPosition() const { return screenPosition_; }
    /// Places the canvas at a screen point (in its host's rectangle, so layout passes keep it there).
    void SetScreenPosition(engine::Vec2 screen);
    /// Whether a screen point lies within the culling margins of the screen.
    static bool IsVisible(engine::Vec2 screen, int screenWidth, int screenHeight);

protected:
    void Awake() override;
    void LateUpdate() override { BillboardStep(); }
    /// Culling and scale when the camera or the plate moved.
    void BillboardStep();

    const Core::IMapViewUIConfig& config_;
    const CameraLibrary* cameras_;

private:
    engine::Ref<engine::Camera> mainCamera_;
    engine::Ref<engine::Canvas> viewCanvas_;
    engine::Ref<engine::RectTransform> rect_;
    engine::Vec2 screenPosition_{};
    std::uint32_t seenCameraVersion_ = 0;
    std::uint32_t seenOwnVersion_ = 0;
    bool seenOnce_ = false;
};

} // namespace QMX::World
