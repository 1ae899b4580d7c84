#pragma once
/// Something the UI draws: builds a mesh in its rectangle's space, tinted by its colour and its groups.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

class Canvas;
class Texture;

struct UiVertex
{
    Vec2 Position; // the rectangle's own space
    Vec2 Uv;       // 0..1 from the texture's top-left
    Color Colour;
};

/// Triangles in runs that share one texture (null: flat colour).
struct UiMesh
{
    struct Run
    {
        Texture* Image = nullptr;
        int FirstIndex = 0;
        int IndexCount = 0;
    };
    std::vector<UiVertex> Vertices;
    std::vector<int> Indices;
    std::vector<Run> Runs;

    void Clear();
    /// Starts or continues the run of a texture.
    void UseTexture(Texture* texture);
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color colour);
    /// A quad from four corners (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const UiVertex (&corners)[4]);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    int AddVertex(const UiVertex& v);
    void AddIndices(int a, int b, int c);
    /// The lower and upper corners when the mesh is one flat-coloured, opaque, axis-aligned quad: it hides
    /// whatever lies under it.
    std::optional<std::pair<Vec2, Vec2>> OpaqueBox() const;
};

/// Changes a graphic's mesh after it was built (shadows, outlines).
class IMeshModifier
{
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

class Graphic : public Component
{
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c);
    /// A multiplier on top of the colour that controls use for their state tints; kept out of the mesh.
    Color Tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    /// Takes pointer rays (when its groups block raycasts).
    bool RaycastTarget = true;

    /// The mesh for the current rectangle, rebuilt when something changed.
    const UiMesh& GetMesh();
    void SetVerticesDirty() { verticesDirty_ = true; }
    /// Counts mesh rebuilds, so caches of the mesh know when they are stale.
    std::uint64_t MeshVersion() const { return meshVersion_; }
    /// Size-dependent content changed: layout passes run again.
    void SetLayoutDirty();

    /// Graphics of many small quads (labels) are drawn from a cached picture on software renderers.
    virtual bool PrefersPicture() const { return false; }
    /// A raw image showing its picture leaning back (drawn from a warped copy where it can be).
    virtual bool Leans() const { return false; }
    /// Whether a screen point hits this graphic (inside its rectangle by default).
    virtual bool Raycast(Vec2 screen) const;
    /// Called once a frame, before layout, for each graphic drawn the frame before: one whose pixels were made
    /// for its scale on screen (a label's glyphs) makes them again once that scale has changed and settled.
    virtual void FollowScreenScale() {}
    /// Draw order within its canvas, set by each layout pass.
    int Depth() const { return depth_; }
    void SetDepth(int d) { depth_ = d; }
    RectTransform* Rect() const;

protected:
    virtual void PopulateMesh(UiMesh& mesh) = 0;
    void OnEnable() override;
    void OnDisable() override;

    Color color_ = Color::White();

private:
    Color tint_ = Color::White();
    mutable Ref<RectTransform> rect_;
    UiMesh mesh_;
    engine::Rect builtFor_{0, 0, -1, -1};
    int depth_ = 0;
    std::uint64_t meshVersion_ = 0;
    bool verticesDirty_ = true;
};

/// A copy of the mesh beneath it, offset and coloured.
class Shadow : public Component, public IMeshModifier
{
public:
    Color EffectColor{0, 0, 0, 0.5f};
    Vec2 EffectDistance{1, -1};
    void ModifyMesh(UiMesh& mesh) override;

protected:
    void AddCopies(UiMesh& mesh, std::span<const Vec2> offsets) const;
};

/// Four shadows around the mesh.
class Outline final : public Shadow
{
public:
    void ModifyMesh(UiMesh& mesh) override;
};

} // namespace engine
