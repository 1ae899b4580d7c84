#pragma once
/// The concrete renderers: meshes, sprites and lines.

#include <memory>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component
{
public:
    std::shared_ptr<engine::Mesh> Mesh;
};

class MeshRenderer final : public Renderer
{
protected:
    void BuildLocal(WorldGeometry& out) override;
    std::uint64_t LocalVersion() const override;
};

class SpriteRenderer final : public Renderer
{
public:
    void SetSprite(Sprite s)
    {
        sprite_ = std::move(s);
        MarkDirty();
    }
    const engine::Sprite& Sprite() const { return sprite_; }
    void SetColor(Color c)
    {
        color_ = c;
        MarkDirty();
    }
    Color GetColor() const { return color_; }
    void SetFlip(bool x, bool y)
    {
        flipX_ = x;
        flipY_ = y;
        MarkDirty();
    }

protected:
    void BuildLocal(WorldGeometry& out) override;

private:
    engine::Sprite sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
};

enum class LineTextureMode
{
    Stretch, // the texture spans the whole line once
    Tile,    // repeats every world unit (times the material's texture scale)
};

/// A polyline widened in the plane of its object (the map's x-y plane), with width and colour along it.
class LineRenderer final : public Renderer
{
public:
    void SetPositions(std::vector<Vec3> points)
    {
        points_ = std::move(points);
        MarkDirty();
    }
    const std::vector<Vec3>& Positions() const { return points_; }
    void SetWidth(float start, float end)
    {
        startWidth_ = start;
        endWidth_ = end;
        MarkDirty();
    }
    void SetColors(Color start, Color end)
    {
        startColor_ = start;
        endColor_ = end;
        MarkDirty();
    }
    void SetLoop(bool loop)
    {
        loop_ = loop;
        MarkDirty();
    }
    void SetUseWorldSpace(bool world)
    {
        worldSpace_ = world;
        MarkDirty();
    }
    void SetTextureMode(LineTextureMode mode)
    {
        textureMode_ = mode;
        MarkDirty();
    }

protected:
    void BuildLocal(WorldGeometry& out) override;
    bool UsesWorldSpace() const override { return worldSpace_; }

private:
    std::vector<Vec3> points_;
    float startWidth_ = 0.1f, endWidth_ = 0.1f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
    bool loop_ = false, worldSpace_ = true;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

} // namespace engine
