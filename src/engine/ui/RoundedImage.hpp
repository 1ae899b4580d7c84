#pragma once
/// A flat-coloured rectangle with its own radius at each of its four corners, which tweens can animate.

#include "engine/math/Vector.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class RoundedImage final : public Graphic
{
public:
    /// Segments along each corner's quarter circle.
    static constexpr int ArcSegments = 8;

    /// Radii in the rectangle's units: top-left, top-right, bottom-right, bottom-left.
    Vec4 CornerRadii() const { return radii_; }
    void SetCornerRadii(Vec4 radii);
    /// A radius as drawn: never below 0 nor above half the rectangle's shorter side.
    static float DrawnRadius(float radius, engine::Rect r);

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    Vec4 radii_{};
};

} // namespace engine
