/*
 * Turns one JSON object into checked engine values, throwing std::runtime_error at the first thing
 * that does not fit. Both ways of making a reader refuse anything but an object, so the getters
 * can look up keys straight away. They reach At, directly or through another getter, which refuses
 * a missing key; then they check type and range. Those refusals go through Fail, which puts the
 * path and the key in front of the reason.
 */
#include "minigames/stage3d/StageJson.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/assets/AssetStore.hpp"

namespace QMX::Minigames {
namespace {

// Gives 0 to 15 for either letter case and -1 for other characters, which Colour turns into an
// error.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

StageJson::StageJson(const engine::AssetStore& assets, std::string path) : path_(std::move(path))
{
    try {
        json_ = nlohmann::json::parse(assets.ReadText(path_));
    } catch (const std::exception& e) {
        throw std::runtime_error(path_ + ": " + e.what());
    }
    // Checked outside the try block, so this message does not get the path put in front of it
    // twice.
    if (!json_.is_object()) throw std::runtime_error(path_ + ": the file must hold one object");
}

StageJson StageJson::FromJson(nlohmann::json json, std::string path)
{
    StageJson j;
    j.json_ = std::move(json);
    j.path_ = std::move(path);
    if (!j.json_.is_object()) throw std::runtime_error(j.path_ + ": the data must be one object");
    return j;
}

void StageJson::Fail(const char* key, const std::string& what) const
{
    throw std::runtime_error(path_ + ": '" + key + "' " + what);
}

const nlohmann::json& StageJson::At(const char* key) const
{
    if (!json_.contains(key)) Fail(key, "is missing");
    // The const operator[] must not be given a missing key, hence the test before it. The
    // reference points into json_ and lives no longer than it.
    return json_[key];
}

StageJson StageJson::Section(const char* key) const
{
    const nlohmann::json& j = At(key);
    if (!j.is_object()) Fail(key, "must be an object");
    // The section holds its own copy and a longer path, so an error inside it names file, section
    // and key.
    return FromJson(j, path_ + " " + key);
}

float StageJson::Number(const char* key, float min, float max) const
{
    const nlohmann::json& j = At(key);
    if (!j.is_number()) Fail(key, "must be a number");
    const float v = j.get<float>();
    if (!std::isfinite(v) || v < min || v > max)
        Fail(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return v;
}

int StageJson::Integer(const char* key, int min, int max) const
{
    const nlohmann::json& j = At(key);
    if (!j.is_number_integer()) Fail(key, "must be a whole number");
    const auto v = j.get<long long>();
    // Compared as long long before the cast, so 3000000000 is refused instead of being narrowed to
    // int.
    if (v < min || v > max) Fail(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<int>(v);
}

engine::Vec3 StageJson::Vector(const char* key) const
{
    const nlohmann::json& j = At(key);
    if (!j.is_array() || j.size() != 3) Fail(key, "must be three numbers");
    float v[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) Fail(key, "must be three numbers");
        v[i] = j[i].get<float>();
        if (!std::isfinite(v[i])) Fail(key, "must be three finite numbers");
    }
    return {v[0], v[1], v[2]};
}

engine::Vec3 StageJson::Size(const char* key) const
{
    const engine::Vec3 v = Vector(key);
    if (!(v.x > 0 && v.y > 0 && v.z > 0)) Fail(key, "must be three numbers above 0");
    return v;
}

engine::Color StageJson::Colour(const char* key) const
{
    const std::string s = Text(key);
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(key, "must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) Fail(key, "must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        // For "#FF8000" the second round reads '8' and '0': 8 * 16 + 0 = 128, and 128 / 255 is
        // about 0.5. Six digits give three rounds, so alpha stays 1.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

std::string StageJson::Text(const char* key) const
{
    const nlohmann::json& j = At(key);
    if (!j.is_string()) Fail(key, "must be a text");
    return j.get<std::string>();
}

} // namespace QMX::Minigames
