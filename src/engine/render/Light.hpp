#pragma once
/// A directional light: lit materials are shaded by the first enabled one whose culling mask holds their layer,
/// as a sun shading every face by how squarely it faces the light's direction (the object's forward).

#include <cstdint>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

/// What a lit face is shaded with; the default lights from above and a little in front.
struct Lighting
{
    Vec3 Direction{0.3f, -0.8f, 0.5f}; // where the light travels, unit length
    Color LightColor{1, 1, 1, 1};
    Color Ambient{0.45f, 0.45f, 0.5f, 1};

    /// The colour a face of `normal` gets from white: ambient plus the light by the cosine of its angle.
    Color Shade(Vec3 normal) const;
    bool operator==(const Lighting&) const = default;

    /// The first enabled directional light's that shades `layer`, or the default without one.
    static Lighting For(int layer);
};

class DirectionalLight final : public Component
{
public:
    ~DirectionalLight() override;

    Color LightColor{1, 1, 1, 1};
    float Intensity = 1;
    Color Ambient{0.45f, 0.45f, 0.5f, 1};
    /// The layers whose lit geometry it shades: a minigame's sun leaves the map to the map's own light.
    std::uint32_t CullingMask = ~0u;

    Lighting Get() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
