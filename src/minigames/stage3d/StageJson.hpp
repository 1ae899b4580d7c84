#pragma once
/// Reading a 3D minigame's scene data: numbers, points and colours by key, each checked, errors naming the
/// file and the key.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Vector.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Minigames {

class StageJson
{
public:
    /// Parses the asset at `path`; throws std::runtime_error naming it when it is missing or malformed.
    StageJson(const engine::AssetStore& assets, std::string path);
    /// Data already read, named `path` in errors.
    static StageJson FromJson(nlohmann::json json, std::string path);

    /// The object under `key`, read with the same checks.
    StageJson Section(const char* key) const;
    /// A finite number within [min, max].
    float Number(const char* key, float min = -1e9f, float max = 1e9f) const;
    int Integer(const char* key, int min, int max) const;
    /// Three finite numbers.
    engine::Vec3 Vector(const char* key) const;
    /// Three numbers above 0.
    engine::Vec3 Size(const char* key) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    engine::Color Colour(const char* key) const;
    std::string Text(const char* key) const;
    const std::string& Path() const { return path_; }

private:
    StageJson() = default;
    [[noreturn]] void Fail(const char* key, const std::string& what) const;
    const nlohmann::json& At(const char* key) const;

    nlohmann::json json_;
    std::string path_;
};

} // namespace QMX::Minigames
