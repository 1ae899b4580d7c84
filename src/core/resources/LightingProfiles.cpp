/*
 * Builds the lighting set-up from JSON assets, refusing bad values while loading. The profiles are
 * read first, because every light name in the assigner table is then looked up among them. Errors
 * carry the file, and where one is at fault the field.
 */
#include "core/resources/LightingProfiles.hpp"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"

namespace QMX::Core {
namespace {

nlohmann::json Parse(const engine::AssetStore& assets, const std::string& file)
{
    nlohmann::json json;
    try {
        // Only the JSON library's exceptions are reworded; a failure to read the file passes
        // through unchanged.
        json = nlohmann::json::parse(assets.ReadText(file));
    } catch (const nlohmann::json::exception& ex) {
        throw engine::DefinitionError(file, {}, std::string("is not JSON: ") + ex.what());
    }
    if (!json.is_object()) throw engine::DefinitionError(file, {}, "must hold an object");
    return json;
}

engine::Color ReadColor(const engine::DefinitionReader& r, std::string_view field)
{
    const auto c = r.RequiredList<float>(field);
    if (c.size() != 4) r.Fail(field, "must hold four numbers: red, green, blue, alpha");
    // The negated test also refuses NaN, which a plain out-of-range test would let through.
    for (const float v : c)
        if (!(v >= 0 && v <= 1)) r.Fail(field, "must hold numbers from 0 to 1");
    return {c[0], c[1], c[2], c[3]};
}

LightingProfile ReadProfile(const engine::DefinitionReader& r, std::string name)
{
    LightingProfile p;
    p.Name = std::move(name);
    const auto d = r.RequiredList<float>("Direction");
    if (d.size() != 3) r.Fail("Direction", "must hold three numbers: x, y, z");
    p.Direction = {d[0], d[1], d[2]};
    // Refuses vectors shorter than about 0.001, which give no usable direction, and ones whose
    // squared length overflows. [0, 0, 0.0005] has a squared length of 2.5e-7 and fails. The
    // vector is stored as written, not normalised.
    if (!std::isfinite(p.Direction.SqrLength()) || p.Direction.SqrLength() < 1e-6f)
        r.Fail("Direction", "must point somewhere");
    p.LightColor = ReadColor(r, "LightColor");
    p.Intensity = r.Required<float>("Intensity");
    if (!(p.Intensity >= 0 && p.Intensity <= 8)) r.Fail("Intensity", "must be from 0 to 8");
    p.Ambient = ReadColor(r, "Ambient");
    return p;
}

} // namespace

LightingProfiles LightingProfiles::Load(const engine::AssetStore& assets)
{
    LightingProfiles out;
    for (const std::string& file : assets.List(ProfilesFolder, true)) {
        if (!file.ends_with(".json")) continue;
        std::string name = std::filesystem::path(file).stem().string();
        // The name is the file name without folder or extension, so "a/Day.json" and "b/Day.json"
        // would both be "Day". Find returns the first match only, which would leave the second
        // unreachable.
        if (out.Find(name)) throw engine::DefinitionError(file, {}, "has the name of another lighting profile");
        const nlohmann::json json = Parse(assets, file);
        out.Profiles.push_back(ReadProfile(engine::DefinitionReader(json, file), std::move(name)));
    }
    const nlohmann::json json = Parse(assets, AssignerFile);
    const engine::DefinitionReader r(json, AssignerFile);
    // Reads a profile name and checks that it was loaded, so it may only be used after the loop
    // above has filled Profiles.
    const auto known = [&](const engine::DefinitionReader& at, std::string_view field) {
        std::string name = at.Required<std::string>(field);
        if (!out.Find(name)) at.Fail(field, "names no profile of " + std::string(ProfilesFolder) + ": " + name);
        return name;
    };
    out.GlobalLight = known(r, "GlobalLight");
    out.FallbackRegionLight = known(r, "FallbackRegionLight");
    // An explicit null counts the same as a missing field and leaves the light unset.
    if (r.Has("PriorityDevLight") && !r.Json().at("PriorityDevLight").is_null())
        out.PriorityDevLight = known(r, "PriorityDevLight");
    // File order is kept because it decides which assignment wins when two name the same region.
    for (const engine::DefinitionReader& entry : r.Array("Lights")) {
        LightingProfileRegionAssignment a;
        a.Light = known(entry, "Light");
        a.RegionIds = entry.RequiredList<int32_t>("RegionIds");
        out.Lights.push_back(std::move(a));
    }
    return out;
}

// Exact, case-sensitive match; null when there is none. The pointer goes into Profiles, so adding
// or removing profiles can invalidate it.
const LightingProfile* LightingProfiles::Find(const std::string& name) const
{
    for (const LightingProfile& p : Profiles)
        if (p.Name == name) return &p;
    return nullptr;
}

} // namespace QMX::Core
