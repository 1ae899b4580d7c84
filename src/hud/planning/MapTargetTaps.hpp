#pragma once

/// Reads taps on the map for the planning modes: a press released soon and near where it went down, not over
/// the UI, cast from the main camera against the modes' collider layers.

#include <functional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/physics2d/PhysicsWorld2D.hpp"

namespace engine {
class Camera;
class EventSystem;
class IFrameClock;
class Input;
class SceneObject;
} // namespace engine

namespace QMX::Hud {

struct MapTapServices
{
    const engine::Input* Input = nullptr;
    const engine::EventSystem* Events = nullptr;
    /// The engine's frame clock: press times are its time, not the game's.
    const engine::IFrameClock* Frames = nullptr;
    std::function<engine::Camera*()> MainCamera;
    /// Touch instead of the mouse.
    bool IsMobilePlatform = false;
};

class MapTargetTaps
{
public:
    static constexpr float RayLength = 100000;

    explicit MapTargetTaps(MapTapServices services) : services_(std::move(services)) {}

    /// Reads this frame's press or release. On a tap, visits the objects under it on `layers`, the most specific
    /// first (with `withPlates`, the objects whose name plates are drawn there before all), until `visit` takes one.
    void Poll(engine::LayerMask layers, const std::function<bool(engine::SceneObject&)>& visit,
              bool withPlates = false);

    /// The component of type T on the object or its nearest ancestor.
    template <class T> static T* NearestOf(engine::SceneObject& object);

private:
    void Release(engine::Vec2 screen, engine::LayerMask layers, const std::function<bool(engine::SceneObject&)>& visit,
                 bool withPlates);

    MapTapServices services_;
    double pointerDownTime_ = 0;
    engine::Vec2 pointerDownPosition_{};
    bool pressed_ = false;
    std::vector<engine::SceneObject*> targets_;
};

} // namespace QMX::Hud

#include "engine/scene/SceneObject.hpp"

template <class T> T* QMX::Hud::MapTargetTaps::NearestOf(engine::SceneObject& object)
{
    for (engine::SceneObject* o = &object; o; o = o->Parent())
        for (std::size_t i = 0; i < o->ComponentCount(); ++i)
            if (T* t = dynamic_cast<T*>(&o->ComponentAt(i))) return t;
    return nullptr;
}
