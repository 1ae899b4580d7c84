#pragma once
/// What a tap on the map is aimed at, the most specific first: the name plates drawn under the finger stand for
/// the objects they follow, then the bodies hit (the smallest first, so a building standing on a city wins
/// where it is drawn), then the invisible entrance circles.

#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

namespace QMX::World {

/// A plate over the map that takes taps for the object it follows: a tap on what it draws (its plate, its name,
/// the cards hanging from it) is a tap on that object.
class TappablePlate final : public engine::Component
{
public:
    /// How far around what the plate draws a tap still counts, in screen pixels.
    static constexpr float TapMargin = 6;

    void Initialize(engine::SceneObject& tracked) { tracked_ = &tracked; }
    engine::SceneObject* Tracked() const { return tracked_.Get(); }
    /// Whether the plate is drawn under the screen point; `distance` is then how far the point lies from the
    /// middle of the plate's own rectangle.
    bool Covers(engine::Vec2 screen, float& distance) const;
    /// The plates now enabled, in the order they were enabled.
    static const std::vector<TappablePlate*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::SceneObject> tracked_;
};

class MapTapTargets
{
public:
    static constexpr float RayLength = 100000;

    /// The objects under the screen point, most specific first: with `withPlates`, the tracked objects of the
    /// plates drawn there (the nearest plate middle first), then the objects of the colliders on `layers` the
    /// ray from the camera meets, bodies before triggers, smaller before larger, nearer middle first. An object
    /// comes once.
    static void Collect(const engine::Camera& camera, engine::Vec2 screen, engine::LayerMask layers, bool withPlates,
                        std::vector<engine::SceneObject*>& out);
    /// Only the tracked objects of the plates drawn under the screen point, the nearest plate middle first.
    static void CollectPlates(engine::Vec2 screen, std::vector<engine::SceneObject*>& out);
};

} // namespace QMX::World
