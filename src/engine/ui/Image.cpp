/*
 * Turns sprites and raw textures into triangles in the rectangle's own space. Image picks the
 * texture corners, fits the aspect ratio if asked, and hands both to the builder for its type.
 * RawImage draws one quad, or a grid when its picture leans back. The lean's drawing and picking
 * share FactorsOf, so Seen and PictureAt stay inverses of each other and must be changed together.
 * Texture v falls as y rises, so uv0, the bottom-left corner, normally has the larger v.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/TextureRepeat.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

// Maps a point of the rectangle to its texture point in proportion; an axis of zero size gives uv0
// instead of dividing by zero.
Vec2 LerpUv(Vec2 uv0, Vec2 uv1, Rect r, Vec2 p)
{
    const float tx = r.Width != 0 ? (p.x - r.X) / r.Width : 0;
    const float ty = r.Height != 0 ? (p.y - r.Y) / r.Height : 0;
    return {uv0.x + (uv1.x - uv0.x) * tx, uv0.y + (uv1.y - uv0.y) * ty};
}

/// The triangles of the mesh's last run from `firstIndex` on, cut where their texture's repeats meet.
void CutRunAtRepeats(UiMesh& mesh, int firstIndex)
{
    if (mesh.Runs.empty()) return;
    // The run's triangles are taken out first, and its count lowered, because AddIndices below
    // appends to that same run. Everything from firstIndex on must therefore belong to the last
    // run. The old vertices stay in the list, with no index of the cut triangles pointing at them.
    const std::vector<int> indices(mesh.Indices.begin() + firstIndex, mesh.Indices.end());
    mesh.Indices.resize(static_cast<std::size_t>(firstIndex));
    mesh.Runs.back().IndexCount -= static_cast<int>(indices.size());
    std::vector<RepeatPiece> pieces;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const UiVertex corners[3] = {mesh.Vertices[static_cast<std::size_t>(indices[t])],
                                     mesh.Vertices[static_cast<std::size_t>(indices[t + 1])],
                                     mesh.Vertices[static_cast<std::size_t>(indices[t + 2])]};
        pieces.clear();
        CutAtRepeats({corners[0].Uv, corners[1].Uv, corners[2].Uv}, pieces);
        for (const RepeatPiece& piece : pieces) {
            int made[3];
            for (int k = 0; k < 3; ++k) {
                // The piece's corner is held as weights of the triangle's three corners: (1, 0, 0)
                // is the first corner and (0.5, 0.5, 0) the middle of the first side. Position,
                // texture point and colour are blended with the same weights, so the cut does not
                // alter the look.
                const Vec3 w = piece.Corners[k];
                UiVertex v;
                v.Position = corners[0].Position * w.x + corners[1].Position * w.y + corners[2].Position * w.z;
                v.Uv = InRepeat(corners[0].Uv * w.x + corners[1].Uv * w.y + corners[2].Uv * w.z, piece.Shift);
                v.Colour = corners[0].Colour * w.x + corners[1].Colour * w.y + corners[2].Colour * w.z;
                made[k] = mesh.AddVertex(v);
            }
            mesh.AddIndices(made[0], made[1], made[2]);
        }
    }
}

} // namespace

void Image::SetSprite(std::optional<Sprite> sprite)
{
    sprite_ = std::move(sprite);
    // A new sprite can have another size, so layout is told as well; the other setters here just
    // rebuild the mesh.
    SetLayoutDirty();
}

void Image::SetType(ImageType t)
{
    type_ = t;
    SetVerticesDirty();
}

void Image::SetBorder(Vec4 b)
{
    border_ = b;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m)
{
    fillMethod_ = m;
    SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin o)
{
    fillOrigin_ = o;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount)
{
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool cw)
{
    fillClockwise_ = cw;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool on)
{
    preserveAspect_ = on;
    SetVerticesDirty();
}

void Image::SetNativeSize()
{
    if (!sprite_) return;
    if (auto* rt = Rect()) {
        // With both anchors at the same point, the size delta is the whole size and no longer an
        // addition to a stretched one.
        rt->SetAnchorMax(rt->AnchorMin());
        rt->SetSizeDelta({sprite_->Width, sprite_->Height});
    }
}

void Image::PopulateMesh(UiMesh& mesh)
{
    const RectTransform* rt = Rect();
    if (!rt) return;
    engine::Rect r = rt->GetRect();
    Vec2 uv0{0, 1}, uv1{1, 0}; // bottom-left and top-right of the texture in top-left UVs
    Texture* tex = nullptr;
    if (sprite_ && sprite_->Image) {
        tex = sprite_->Image.get();
        const float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
        // The sprite's Y counts up from the bottom of the texture while v counts down from the
        // top. In a texture 256 high, a sprite at Y 64 with height 128 runs from v 0.75 at its
        // bottom to 0.25 at its top.
        uv0 = {sprite_->X / w, 1 - sprite_->Y / h};
        uv1 = {(sprite_->X + sprite_->Width) / w, 1 - (sprite_->Y + sprite_->Height) / h};
        // Sliced and tiled images are left out because they fill any rectangle without stretching
        // the whole sprite.
        if (preserveAspect_ && sprite_->Height > 0 && r.Height > 0 && type_ != ImageType::Sliced &&
            type_ != ImageType::Tiled) {
            const float spriteAspect = sprite_->Width / sprite_->Height;
            const float rectAspect = r.Width / r.Height;
            const Vec2 pivot = rt->Pivot();
            if (spriteAspect > rectAspect) {
                const float nh = r.Width / spriteAspect;
                // The pivot shares out the spare room. A 2:1 sprite in a 200x200 rectangle becomes
                // 100 high; pivot 0.5 moves it up by 50, and pivot 0 keeps it at the bottom.
                r.Y += (r.Height - nh) * pivot.y;
                r.Height = nh;
            } else {
                const float nw = r.Height * spriteAspect;
                r.X += (r.Width - nw) * pivot.x;
                r.Width = nw;
            }
        }
    }
    mesh.UseTexture(tex);
    switch (type_) {
    case ImageType::Simple:
        Simple(mesh, r, uv0, uv1);
        break;
    case ImageType::Sliced:
        Sliced(mesh, r, uv0, uv1);
        break;
    case ImageType::Tiled:
        Tiled(mesh, r, uv0, uv1);
        break;
    case ImageType::Filled:
        Filled(mesh, r, uv0, uv1);
        break;
    }
}

void Image::Simple(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const
{
    mesh.AddQuad({r.X, r.Y}, {r.X + r.Width, r.Y + r.Height}, uv0, uv1, color_);
}

void Image::Sliced(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const
{
    // Without a border there is nothing to keep unstretched, so a single quad does.
    if (!sprite_ || (border_.x == 0 && border_.y == 0 && border_.z == 0 && border_.w == 0)) {
        Simple(mesh, r, uv0, uv1);
        return;
    }
    // The multiplier divides the border's size on the rectangle, so 2 halves it. The texture cuts
    // further down use the undivided border, as they are measured in sprite pixels.
    const float mul = PixelsPerUnitMultiplier > 0 ? PixelsPerUnitMultiplier : 1;
    float left = border_.x / mul, bottom = border_.y / mul, right = border_.z / mul, top = border_.w / mul;
    // Borders wider than the rectangle shrink in proportion instead of overlapping.
    if (left + right > r.Width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and meet
        // exactly.
        const float k = r.Width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.Height && bottom + top > 0) {
        const float k = r.Height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.X, r.X + left, r.X + r.Width - right, r.X + r.Width};
    const float ys[4] = {r.Y, r.Y + bottom, r.Y + r.Height - top, r.Y + r.Height};
    // Texture distance per sprite pixel. The vertical one is normally negative, which lets the
    // lines below add the bottom border and subtract the top one just as for the horizontal axis.
    const float su = (uv1.x - uv0.x) / sprite_->Width, sv = (uv1.y - uv0.y) / sprite_->Height;
    const float us[4] = {uv0.x, uv0.x + border_.x * su, uv1.x - border_.z * su, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + border_.y * sv, uv1.y - border_.w * sv, uv1.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !FillCenter) continue;
            // A side without a border, or a middle used up by shrunken borders, gives a cell of no
            // area.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color_);
        }
}

void Image::Tiled(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const
{
    if (!sprite_ || sprite_->Width <= 0 || sprite_->Height <= 0) {
        Simple(mesh, r, uv0, uv1);
        return;
    }
    const float mul = PixelsPerUnitMultiplier > 0 ? PixelsPerUnitMultiplier : 1;
    // At least one unit per tile, so the loops always move forward by a useful step.
    const float tw = std::max(1.0f, sprite_->Width / mul), th = std::max(1.0f, sprite_->Height / mul);
    const int maxTiles = 4096; // a tiny tile on a huge rectangle must not flood the mesh
    int count = 0;
    // Tiles start at the bottom-left corner. The inner loop does the counting, and both loops test
    // the count so that the limit ends the whole fill.
    for (float y = r.Y; y < r.Y + r.Height && count < maxTiles; y += th)
        for (float x = r.X; x < r.X + r.Width && count < maxTiles; x += tw, ++count) {
            const float x1 = std::min(x + tw, r.X + r.Width), y1 = std::min(y + th, r.Y + r.Height);
            // Tiles at the right and top are cut rather than squeezed: with tiles 32 wide and 8
            // left over, the last one shows the first quarter of the sprite.
            const Vec2 u1{uv0.x + (uv1.x - uv0.x) * (x1 - x) / tw, uv0.y + (uv1.y - uv0.y) * (y1 - y) / th};
            mesh.AddQuad({x, y}, {x1, y1}, uv0, u1, color_);
        }
}

void Image::Filled(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const
{
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Radial360) {
        Radial(mesh, r, uv0, uv1);
        return;
    }
    // The quad shrinks to the filled part, but its texture points are still taken from the full
    // rectangle r, so the picture is uncovered and not squashed. With width 200, amount 0.25 and
    // origin 1, the quad is the right-hand 50 units and shows the last quarter of the sprite.
    engine::Rect f = r;
    if (fillMethod_ == FillMethod::Horizontal) {
        f.Width = r.Width * fillAmount_;
        if (fillOrigin_ == 1) f.X = r.X + r.Width - f.Width;
    } else {
        f.Height = r.Height * fillAmount_;
        // Origin 1 is the far side, the right or the top; other values fill from the left or the
        // bottom.
        if (fillOrigin_ == 1) f.Y = r.Y + r.Height - f.Height;
    }
    mesh.AddQuad({f.X, f.Y}, {f.X + f.Width, f.Y + f.Height}, LerpUv(uv0, uv1, r, {f.X, f.Y}),
                 LerpUv(uv0, uv1, r, {f.X + f.Width, f.Y + f.Height}), color_);
}

// Builds a fan of triangles from the centre to points on the rectangle's border.
void Image::Radial(UiMesh& mesh, engine::Rect r, Vec2 uv0, Vec2 uv1) const
{
    const Vec2 c{r.X + r.Width / 2, r.Y + r.Height / 2};
    const Vec2 half{r.Width / 2, r.Height / 2};
    // Angles measured counter-clockwise from +x; origin 0 bottom, 1 right, 2 top, 3 left.
    const float pi = std::numbers::pi_v<float>;
    const float startAngles[4] = {-pi / 2, 0, pi / 2, pi};
    const float start = startAngles[std::clamp(fillOrigin_, 0, 3)];
    // Clockwise is negative because the angles run counter-clockwise. Origin 2, clockwise, at 0.25
    // goes from the top to the right and covers the top-right quarter.
    const float sweep = 2 * pi * fillAmount_ * (fillClockwise_ ? -1.0f : 1.0f);
    // Follows the direction from the centre until it meets the nearer pair of sides. With half
    // sizes 100 and 50 at 45 degrees, the top is met first, at (50, 50) from the centre. The huge
    // value means a ray parallel to those sides, which never reaches them.
    auto edgePoint = [&](float a) {
        const float dx = std::cos(a), dy = std::sin(a);
        const float tx = std::fabs(dx) > 1e-6f ? half.x / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? half.y / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vec2{c.x + dx * t, c.y + dy * t};
    };
    // Steps small enough that every rectangle corner lands between two of them on the border.
    const int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / (pi / 32))));
    const UiVertex centre{c, LerpUv(uv0, uv1, r, c), color_};
    Vec2 prev = edgePoint(start);
    for (int i = 1; i <= steps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i - 1) / static_cast<float>(steps);
        const float a1 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const Vec2 next = edgePoint(a1);
        // Add the corner crossed between the two border points, if any.
        const Vec2 mid = edgePoint((a0 + a1) / 2);
        // Along one side one coordinate stays the same, so a change in both means the step went
        // round a corner. A single triangle would cut that corner off.
        const bool onDifferentEdges = std::fabs(prev.x - next.x) > 1e-4f && std::fabs(prev.y - next.y) > 1e-4f;
        if (onDifferentEdges) {
            // On each axis the value further from the centre lies on the border: from (100, 45) to
            // (95, 50) around a centre at 0 the corner is (100, 50).
            Vec2 corner{std::fabs(prev.x - c.x) > std::fabs(next.x - c.x) ? prev.x : next.x,
                        std::fabs(prev.y - c.y) > std::fabs(next.y - c.y) ? prev.y : next.y};
            (void)mid;
            mesh.AddTriangle(centre, {prev, LerpUv(uv0, uv1, r, prev), color_},
                             {corner, LerpUv(uv0, uv1, r, corner), color_});
            mesh.AddTriangle(centre, {corner, LerpUv(uv0, uv1, r, corner), color_},
                             {next, LerpUv(uv0, uv1, r, next), color_});
        } else {
            mesh.AddTriangle(centre, {prev, LerpUv(uv0, uv1, r, prev), color_},
                             {next, LerpUv(uv0, uv1, r, next), color_});
        }
        prev = next;
    }
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture)
{
    texture_ = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetUvRect(engine::Rect r)
{
    uvRect_ = r;
    SetVerticesDirty();
}

namespace {

struct LeanFactors
{
    float Cos, Sin, Distance, FlatHeight; // the flat height in the rect's units
};

std::optional<LeanFactors> FactorsOf(const RawImageLean& lean, float height)
{
    // No factors means the picture is drawn flat, and callers take it that way. The negated
    // comparisons also turn away a distance or height that is not a number.
    if (lean.Degrees == 0 || !(lean.ViewDistance > 0) || !(height > 0)) return std::nullopt;
    const float a = lean.Degrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(a), s = std::sin(a), d = lean.ViewDistance;
    // The flat height whose upper edge is seen at the rect's top; none when the eye is below the plane's reach.
    const float below = d * c - height * s;
    if (!(below > 0)) return std::nullopt;
    // This is LeanedHeight solved for the flat height. For height 100, distance 1000 and 60
    // degrees, below is about 413.4 and the flat height about 241.9; LeanedHeight(241.9) gives
    // about 100 again.
    return LeanFactors{c, s, d, height * d / below};
}

} // namespace

float RawImageLean::LeanedHeight(float flatHeight) const
{
    if (Degrees == 0 || !(ViewDistance > 0)) return flatHeight;
    const float a = Degrees * std::numbers::pi_v<float> / 180;
    // The cosine shortens the leaning plane, and the distance term shrinks it further as its upper
    // edge moves away from the eye.
    return flatHeight * std::cos(a) * ViewDistance / (ViewDistance + flatHeight * std::sin(a));
}

Vec2 RawImageLean::Seen(Vec2 picture, Vec2 size) const
{
    const auto f = FactorsOf(*this, size.y);
    if (!f) return picture;
    const float y = picture.y * f->FlatHeight;
    // The perspective scale at this height: 1 at the bottom edge and, for a positive lean, smaller
    // towards the top. With the numbers in FactorsOf it is about 0.83 at the top, so the right
    // corner moves in from x = 1 to about 0.91, while its y comes out as 1.
    const float k = f->Distance / (f->Distance + y * f->Sin);
    return {0.5f + (picture.x - 0.5f) * k, y * f->Cos * k / size.y};
}

std::optional<Vec2> RawImageLean::PictureAt(Vec2 seen, Vec2 size) const
{
    const auto f = FactorsOf(*this, size.y);
    Vec2 p = seen;
    if (f) {
        // Undoes Seen. The height has to be solved first, because the scale that x is divided by
        // depends on it.
        const float y = seen.y * size.y * f->Distance / (f->Distance * f->Cos - seen.y * size.y * f->Sin);
        const float k = f->Distance / (f->Distance + y * f->Sin);
        p = {0.5f + (seen.x - 0.5f) / k, y / f->FlatHeight};
    }
    constexpr float edge = 1e-4f;
    // Rounding can put a point on the border just outside it; within this margin it counts as a
    // hit and is clamped back into the picture.
    if (p.x < -edge || p.y < -edge || p.x > 1 + edge || p.y > 1 + edge) return std::nullopt;
    return Vec2{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

void RawImage::SetLean(RawImageLean lean)
{
    // An unchanged lean keeps the mesh, so setting it repeatedly costs no rebuild.
    if (lean == lean_) return;
    lean_ = lean;
    SetVerticesDirty();
}

void RawImage::PopulateMesh(UiMesh& mesh)
{
    const RectTransform* rt = Rect();
    if (!rt) return;
    const engine::Rect r = rt->GetRect();
    mesh.UseTexture(texture_.get());
    // The UV rectangle counts up from the bottom-left, so v is flipped here as well.
    const Vec2 uv0{uvRect_.X, 1 - uvRect_.Y}, uv1{uvRect_.X + uvRect_.Width, 1 - (uvRect_.Y + uvRect_.Height)};
    // Taken before any triangles are added, so that the cut at repeats covers exactly what is
    // added below.
    const int firstIndex = static_cast<int>(mesh.Indices.size());
    const bool repeats = texture_ && texture_->Wrap == TextureWrap::Repeat;
    // Used purely as a test here. It is the same test under which Seen returns its input
    // unchanged, so a flat picture needs just one quad.
    if (!FactorsOf(lean_, r.Height)) {
        mesh.AddQuad({r.X, r.Y}, {r.X + r.Width, r.Y + r.Height}, uv0, uv1, color_);
        if (repeats) CutRunAtRepeats(mesh, firstIndex);
        return;
    }
    // A grid fine enough that each cell's straight texture mapping is as good as a perspective one.
    constexpr int rows = 16, columns = 8;
    const Vec2 size{r.Width, r.Height};
    const int first = static_cast<int>(mesh.Vertices.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const Vec2 picture{static_cast<float>(i) / columns, static_cast<float>(j) / rows};
            const Vec2 seen = lean_.Seen(picture, size);
            // The position comes from the leaned point and the texture point from the flat one;
            // that difference is what makes the picture lean.
            mesh.AddVertex({{r.X + seen.x * r.Width, r.Y + seen.y * r.Height},
                            {uv0.x + (uv1.x - uv0.x) * picture.x, uv0.y + (uv1.y - uv0.y) * picture.y},
                            color_});
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Each row holds columns + 1 = 9 vertices, so the vertex above is 9 further on: with
            // first 0, row 1 and column 2, bl is 11 and tl is 20.
            const int bl = first + j * (columns + 1) + i, tl = bl + columns + 1;
            mesh.AddIndices(bl, tl, tl + 1);
            mesh.AddIndices(tl + 1, bl + 1, bl);
        }
    // Grid cells can cross a repeat too, so they are cut in the same way as the flat quad.
    if (repeats) CutRunAtRepeats(mesh, firstIndex);
}

} // namespace engine
