#pragma once

/// The map camera without a map: it records where it is asked to look (with the animation, zoom and speed),
/// which transform it follows, and holds its position, zoom and the tutorial's lock.

#include <optional>
#include <vector>

#include "world/camera/IMapCameraController.hpp"

namespace qmxtest {

struct FakeMapCamera final : QMX::World::IMapCameraController
{
    struct Centre
    {
        engine::Vec2 Target;
        bool Animate;
        std::optional<float> Zoom;
        float Speed;
    };
    std::vector<Centre> Centres;
    engine::Vec3 Position{};
    double Zoom = 1;
    bool Lock = false;
    engine::Transform* Tracked = nullptr;

    bool IsMovable() const override { return true; }
    void SetIsMovable(bool) override {}
    bool TutorialCameraLock() const override { return Lock; }
    void SetTutorialCameraLock(bool locked) override { Lock = locked; }
    engine::Vec2 CameraPanLimitsLeftCorner() const override { return {}; }
    engine::Vec2 CameraPanLimitsRightCorner() const override { return {}; }
    engine::Vec3 CameraPosition() const override { return Position; }
    double CurrentZoomFactor() const override { return Zoom; }
    void ChangeCameraPanLimits(engine::Vec2, engine::Vec2) override {}
    void CenterCameraOn(engine::Vec2 target, bool animate, std::optional<float> zoom, float speed) override
    {
        Centres.push_back({target, animate, zoom, speed});
    }
    void TrackTransform(engine::Transform* target) override { Tracked = target; }
    void SetCameraZoom(double zoom) override { Zoom = zoom; }
    void CancelCenteringAnimation() override {}
};

} // namespace qmxtest
