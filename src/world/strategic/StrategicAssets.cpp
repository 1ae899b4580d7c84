/*
 * Turns the JSON files of the strategic map into materials, a curve and camera settings. Materials
 * and camera go through the same two steps, reading the file and then checking its fields, and a
 * failed check throws a runtime_error that begins with the file's path, so no half-filled result
 * is returned.
 */
#include "world/strategic/StrategicAssets.hpp"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/render/Material.hpp"

namespace QMX::World {
namespace {

nlohmann::json Read(const engine::AssetStore& assets, const std::string& path)
{
    try {
        return nlohmann::json::parse(assets.ReadText(path));
    } catch (const std::exception& e) {
        // Reading and parsing errors are both rethrown with the path in front, because a parser's
        // message alone doesn't say which file it was.
        throw std::runtime_error(path + ": " + e.what());
    }
}

float Number(const nlohmann::json& j, const char* key, const std::string& path)
{
    if (!j.contains(key) || !j[key].is_number()) throw std::runtime_error(path + ": '" + key + "' must be a number");
    const float v = j[key].get<float>();
    // Checked after the conversion, since a valid JSON number such as 1e39 is too large for a
    // float.
    if (!std::isfinite(v)) throw std::runtime_error(path + ": '" + key + "' must be a finite number");
    return v;
}

} // namespace

std::shared_ptr<engine::Material> StrategicAssets::LoadMaterial(const engine::AssetStore& assets,
                                                                const std::string& name)
{
    return LoadMaterialFile(assets, MaterialsFolder + name + ".json");
}

std::shared_ptr<engine::Material> StrategicAssets::LoadMaterialFile(const engine::AssetStore& assets,
                                                                    const std::string& path)
{
    const nlohmann::json j = Read(assets, path);
    auto m = std::make_shared<engine::Material>();
    // Without a name the file's stem is used: ".../NormalBorder.json" becomes "NormalBorder".
    m->Name = j.value("Name", std::filesystem::path(path).stem().string());
    // A missing colour becomes a null value, which fails the array check below and so gives the
    // same error as a malformed one.
    const auto& c = j.contains("MainColor") ? j["MainColor"] : nlohmann::json{};
    if (!c.is_array() || c.size() != 4) throw std::runtime_error(path + ": 'MainColor' must be four numbers");
    float rgba[4];
    for (int i = 0; i < 4; ++i) {
        if (!c[i].is_number()) throw std::runtime_error(path + ": 'MainColor' must be four numbers");
        rgba[i] = c[i].get<float>();
        // Written as a negated range so that NaN, which fails both comparisons, would be refused
        // too.
        if (!(rgba[i] >= 0 && rgba[i] <= 1)) throw std::runtime_error(path + ": 'MainColor' values run from 0 to 1");
    }
    m->MainColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
    // A fraction is cut off, not rounded: 10.7 becomes 10.
    m->RenderQueue = static_cast<int>(Number(j, "RenderQueue", path));
    return m;
}

StrategicRegionMaterials StrategicAssets::LoadMaterials(const engine::AssetStore& assets)
{
    // The materials are matched to the struct's fields by position, so this order must follow its
    // declaration.
    return {LoadMaterial(assets, "ClosedOverlay"), LoadMaterial(assets, "InOpeningOverlay"),
            LoadMaterial(assets, "NormalBorder"), LoadMaterial(assets, "CanBeSelectedBorder")};
}

AnimationCurve StrategicAssets::LoadCurvature(const engine::AssetStore& assets)
{
    return AnimationCurve::FromJson(assets.ReadText(CurvaturePath), CurvaturePath);
}

StrategicCameraSettings StrategicAssets::LoadCamera(const engine::AssetStore& assets)
{
    const nlohmann::json j = Read(assets, CameraPath);
    StrategicCameraSettings s;
    s.GlobalHeightKm = Number(j, "globalHeightKm", CameraPath);
    s.FieldOfView = Number(j, "fieldOfView", CameraPath);
    // The angle must also stay below 180, where a perspective view has no finite width.
    if (s.GlobalHeightKm <= 0 || s.FieldOfView <= 0 || s.FieldOfView >= 180)
        throw std::runtime_error(std::string(CameraPath) + ": the height and field of view must be positive");
    return s;
}

} // namespace QMX::World
