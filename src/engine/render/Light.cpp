/*
 * Keeps a process-wide list of enabled directional lights and computes the colour a lit face gets.
 * OnEnable and OnDisable maintain the list, For takes the first match in it and copies its values
 * through Get, and Shade works on that copy alone.
 */
#include "engine/render/Light.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

std::vector<DirectionalLight*>& Lights()
{
    static std::vector<DirectionalLight*> lights;
    return lights;
}

} // namespace

Color Lighting::Shade(Vec3 normal) const
{
    const float facing = std::max(0.0f, -Vec3::Dot(normal.Normalized(), Direction.Normalized()));
    const Color c = Ambient + LightColor * facing;
    return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1};
}

Lighting Lighting::For(int layer)
{
    // A layer outside 0 to 31 gets no bit, as shifting by it would be undefined, and so ends at
    // the default lighting.
    const std::uint32_t bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    for (const DirectionalLight* l : Lights())
        if ((l->CullingMask & bit) && l->IsActiveAndEnabled()) return l->Get();
    return {};
}

DirectionalLight::~DirectionalLight()
{
    // The list holds raw pointers, so an entry must not outlive its light.
    std::erase(Lights(), this);
}

Lighting DirectionalLight::Get() const
{
    Lighting l;
    l.Direction = Object().Transform().Forward().Normalized();
    l.LightColor = LightColor * Intensity;
    l.LightColor.a = 1;
    l.Ambient = Ambient;
    return l;
}

void DirectionalLight::OnEnable()
{
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void DirectionalLight::OnDisable()
{
    std::erase(Lights(), this);
}

} // namespace engine
