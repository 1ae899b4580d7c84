#pragma once
/// Post-processing on the CPU: a global volume with a profile of effects, applied by cameras that switch it
/// on. The lens distortion bends projected vertices, since the renderer has no pixel shaders.

#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

/// Barrel or pincushion bending about a centre, with the parameters of the usual lens-distortion effect.
struct LensDistortion
{
    float Intensity = 0;
    Vec2 Center{0.5f, 0.5f}; // screen fractions
    float XMultiplier = 1;
    float YMultiplier = 1;
    float Scale = 1;

    /// An effect with no intensity, or with both multipliers at 0 or below, leaves the picture unbent.
    bool IsActive() const { return Intensity != 0 && (XMultiplier > 0 || YMultiplier > 0); }

    /// Where the bent picture shows the point the unbent one shows at `p` (pixels, any origin corner that
    /// `Center` is given in): the effect's formula with the intensity's sign reversed and the scale inverted.
    /// At the centre itself the point stays where it is.
    Vec2 DistortScreenPoint(Vec2 p, Vec2 screenSize) const;

    /// The formula's terms that hang on the parameters alone, worked out once for many points of one picture.
    struct Prepared
    {
        float K, Sigma, ThetaPrime, Scale;
        Vec2 C, A;
        /// The same point as DistortScreenPoint gives, to the bit.
        Vec2 Distort(Vec2 p, Vec2 screenSize) const;
    };
    Prepared Prepare() const;
};

struct PostProcessProfile
{
    std::optional<engine::LensDistortion> LensDistortion;
};

/// Effects for every camera that renders post-processing; the first enabled global volume counts.
class PostProcessVolume final : public Component
{
public:
    bool IsGlobal = true;
    PostProcessProfile Profile;

    /// The volume cameras use now, or null.
    static PostProcessVolume* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
