#pragma once

/// The lighting set-ups the map is drawn with, defined once as assets under "Definitions/Lighting": each
/// profile a sun and an ambient light, and the table saying which profile lights which region and view.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {
class AssetStore;
} // namespace engine

namespace QMX::Core {

/// One lighting set-up: "Definitions/Lighting/Profiles/<Name>.json".
struct LightingProfile
{
    std::string Name;
    /// Where the light travels, in the map's space (up is -z): [0, 0, 1] shines straight down.
    engine::Vec3 Direction{0, 0, 1};
    engine::Color LightColor = engine::Color::White();
    float Intensity = 1;
    engine::Color Ambient{0.45f, 0.45f, 0.5f, 1};
};

/// The regions one profile lights.
struct LightingProfileRegionAssignment
{
    std::string Light;
    std::vector<int32_t> RegionIds;
};

/// "Definitions/Lighting/LightingProfileAssigner.json" with the profiles it names.
struct LightingProfiles
{
    static constexpr const char* AssignerFile = "Definitions/Lighting/LightingProfileAssigner.json";
    static constexpr const char* ProfilesFolder = "Definitions/Lighting/Profiles";

    std::vector<LightingProfile> Profiles;
    /// In the designer's order: the first one naming a region lights it.
    std::vector<LightingProfileRegionAssignment> Lights;
    std::string GlobalLight, FallbackRegionLight;
    /// A developer's light that every view keeps while it is set.
    std::optional<std::string> PriorityDevLight;

    /// Reads and checks the profiles and the table; a malformed file, a value out of its range or a profile
    /// the table names without its asset is an engine::DefinitionError naming the file and field.
    static LightingProfiles Load(const engine::AssetStore& assets);
    const LightingProfile* Find(const std::string& name) const;
};

} // namespace QMX::Core
