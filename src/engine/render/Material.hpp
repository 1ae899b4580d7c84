#pragma once
/// How a renderer's geometry looks: a colour, a texture, named parameters and keywords.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class Material
{
public:
    std::string Name;
    Color MainColor = Color::White();
    std::shared_ptr<Texture> MainTexture;
    Vec2 TextureScale{1, 1}, TextureOffset{0, 0};

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0) const
    {
        const auto it = floats_.find(name);
        return it == floats_.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& name) const { return floats_.contains(name); }
    void SetVector(const std::string& name, Vec4 v) { vectors_[name] = v; }
    Vec4 GetVector(const std::string& name, Vec4 fallback = {}) const
    {
        const auto it = vectors_.find(name);
        return it == vectors_.end() ? fallback : it->second;
    }
    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.contains(k); }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    std::set<std::string> keywords_;
};

} // namespace engine
