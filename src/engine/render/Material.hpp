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
    /// The colour property that colour-only property blocks and materials set.
    static constexpr const char* BaseColor = "_BaseColor";
    /// Where transparent geometry sits in the draw order by default.
    static constexpr int TransparentQueue = 3000;

    std::string Name;
    /// Renderers of one sorting layer and order draw by ascending queue.
    int RenderQueue = TransparentQueue;
    Color MainColor = Color::White();
    std::shared_ptr<Texture> MainTexture;
    Vec2 TextureScale{1, 1}, TextureOffset{0, 0};
    /// Shaded by the scene's directional light, where the mesh has normals.
    bool Lit = false;
    /// Triangles facing away from the camera are not drawn: closed solids then need no sorting of their own.
    bool CullBackFaces = false;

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

    /// The tint geometry gets: "_BaseColor" (white when unset, or `base` when given) times MainColor.
    Color EffectiveColor(const Color* base = nullptr) const
    {
        const auto it = vectors_.find(BaseColor);
        const Color b = base                   ? *base
                        : it == vectors_.end() ? Color::White()
                                               : Color{it->second.x, it->second.y, it->second.z, it->second.w};
        return b * MainColor;
    }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    std::set<std::string> keywords_;
};

/// Per-renderer values over a shared material, so many renderers share one material with their own colours.
class MaterialPropertyBlock
{
public:
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    bool HasColor(const std::string& name) const { return colors_.contains(name); }
    Color GetColor(const std::string& name, Color fallback = Color::White()) const
    {
        const auto it = colors_.find(name);
        return it == colors_.end() ? fallback : it->second;
    }
    void Clear() { colors_.clear(); }
    bool IsEmpty() const { return colors_.empty(); }
    bool operator==(const MaterialPropertyBlock&) const = default;

private:
    std::map<std::string, Color> colors_;
};

} // namespace engine
