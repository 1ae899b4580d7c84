#pragma once
/// Debug drawing for test scenes: lines that last a while, the twelve edges of a box, and marker spheres.

#include <limits>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::DevTools {

/// An axis-aligned box in world space.
struct DebugBox
{
    engine::Vec3 Min, Max;
};

/// One line drawn into the scene; it removes itself once the engine time is past its end.
class DebugLine final : public engine::Component
{
public:
    DebugLine(const engine::IFrameClock& clock, double hideAt) : clock_(clock), hideAt_(hideAt) {}

    static DebugLine& Draw(engine::Scene& scene, const engine::IFrameClock& clock, engine::Vec3 from, engine::Vec3 to,
                           engine::Color colour, float durationSec);

protected:
    void Update() override;

private:
    const engine::IFrameClock& clock_;
    double hideAt_;
};

struct DebugBounds
{
    /// The edges coloured by their place: the rectangles' edges blue, red, yellow and magenta in order, the
    /// verticals white, grey, green and cyan.
    static void Draw(engine::Scene& scene, const engine::IFrameClock& clock, const DebugBox& bounds, float durationSec);
    /// All twelve edges in one colour, for as long as the scene runs.
    static void Draw(engine::Scene& scene, const engine::IFrameClock& clock, const DebugBox& bounds,
                     engine::Color colour);
    /// The twelve edges as point pairs: bottom rectangle, top rectangle, then the verticals.
    static std::vector<std::pair<engine::Vec3, engine::Vec3>> Edges(const DebugBox& bounds);
};

/// A marker sphere that goes once the engine time is past its spawn time and lifetime.
class DebugSphere final : public engine::Component
{
public:
    explicit DebugSphere(const engine::IFrameClock& clock) : clock_(clock) {}

    static DebugSphere& Spawn(engine::Scene& scene, const engine::IFrameClock& clock, engine::Vec3 location,
                              float diameter, float lifetimeSec);
    /// A sphere's look on an object of its own: the mesh at the diameter, in one colour.
    static void AddLook(engine::SceneObject& object, float diameter, engine::Color colour);
    double HideTime() const { return hideTime_; }

protected:
    void Update() override;

private:
    const engine::IFrameClock& clock_;
    // A sphere made without Spawn never hides.
    double hideTime_ = std::numeric_limits<float>::max();
};

} // namespace QMX::DevTools
