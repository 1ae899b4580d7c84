#pragma once
/// Pictures in the UI: a sprite (simple, nine-sliced, tiled or filled) or a whole texture with a UV rectangle.

#include <memory>
#include <optional>

#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

enum class ImageType
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillMethod
{
    Horizontal = 0,
    Vertical = 1,
    Radial360 = 4,
};

/// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

class Image final : public Graphic
{
public:
    const std::optional<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::optional<Sprite> sprite);
    ImageType Type() const { return type_; }
    void SetType(ImageType t);
    /// Nine-slice borders in sprite pixels: left, bottom, right, top.
    Vec4 Border() const { return border_; }
    void SetBorder(Vec4 b);
    float PixelsPerUnitMultiplier = 1;
    bool FillCenter = true;
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o);
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool cw);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);

    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    /// Sprites drawn at another size than their pixels are pre-scaled once on software renderers.
    bool PrefersPicture() const override { return sprite_ && sprite_->Image; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void Simple(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const;
    void Sliced(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const;
    void Tiled(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const;
    void Filled(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const;
    void Radial(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const;

    std::optional<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    Vec4 border_{};
    FillMethod fillMethod_ = FillMethod::Radial360;
    FillOrigin fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

/// A whole texture (a render target too) with the part of it shown, normalised from the bottom-left.
/// A picture leaning back about its lower edge by `Degrees`, seen from `ViewDistance` units in front of that edge:
/// the lower edge keeps the rect's width, the upper edge is narrower, the picture fills the rect's height.
struct RawImageLean
{
    float Degrees = 0;
    float ViewDistance = 1000;
    friend bool operator==(const RawImageLean&, const RawImageLean&) = default;

    /// The rect height that shows a picture `flatHeight` high leaning so.
    float LeanedHeight(float flatHeight) const;
    /// Where a point of the picture (0..1 from its lower left) is seen in a rect of `size`, 0..1 from its lower left.
    Vec2 Seen(Vec2 picture, Vec2 size) const;
    /// The point of the picture seen at a point of the rect; none where the rect shows no picture.
    std::optional<Vec2> PictureAt(Vec2 seen, Vec2 size) const;
};

class RawImage final : public Graphic
{
public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    engine::Rect UvRect() const { return uvRect_; }
    void SetUvRect(engine::Rect r);
    const RawImageLean& Lean() const { return lean_; }
    void SetLean(RawImageLean lean);
    bool Leans() const override { return lean_.Degrees != 0; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<Texture> texture_;
    engine::Rect uvRect_{0, 0, 1, 1};
    RawImageLean lean_;
};

} // namespace engine
