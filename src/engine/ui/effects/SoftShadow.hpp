#pragma once
/// A soft drop shadow under a UI graphic: its rectangle, with a rounded image's corners, moved by an offset and
/// fading out over a band along its edge, drawn before the graphic.

#include "engine/math/Vector.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class SoftShadow final : public Component, public IMeshModifier
{
public:
    /// Segments along each corner's quarter circle.
    static constexpr int ArcSegments = 8;

    Color EffectColor() const { return color_; }
    void SetEffectColor(Color c);
    /// Where the shadow lies from the graphic, in the rectangle's units.
    Vec2 EffectDistance() const { return distance_; }
    void SetEffectDistance(Vec2 d);
    /// The width of the band over which the shadow fades out, centred on its edge.
    float Softness() const { return softness_; }
    void SetSoftness(float s);

    void ModifyMesh(UiMesh& mesh) override;

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }
    void OnDestroy() override { Refresh(); }

private:
    /// The graphic builds its mesh again, with or without the shadow.
    void Refresh();

    Color color_{0, 0, 0, 0.35f};
    Vec2 distance_{0, -6};
    float softness_ = 16;
};

} // namespace engine
