#pragma once
/// A flat-coloured rectangle with its own radius at each of its four corners, which tweens can animate, and an
/// outline of its own colour along its edge.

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

    /// The ring drawn just inside the edge, over the fill; none at width 0.
    Color OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c);
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float width);

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    Vec4 radii_{};
    Color outlineColor_ = Color::White();
    float outlineWidth_ = 0;
};

} // namespace engine
