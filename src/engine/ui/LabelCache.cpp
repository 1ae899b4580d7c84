#include "engine/ui/LabelCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::int64_t kForgetAfterFrames = 120;
constexpr int kMaxSide = 4096;
constexpr int kWhiteSide = 4; // the white square of an atlas page, inside a pixel of padding

std::uint8_t Mul(std::uint8_t a, float b)
{
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(a) * b + 0.5f, 0.0f, 255.0f));
}

/// Non-premultiplied "over".
void Over(std::uint8_t* d, const std::uint8_t s[4])
{
    const unsigned sa = s[3];
    if (sa == 0) return;
    const unsigned da = d[3];
    if (da == 0 || sa == 255) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = static_cast<std::uint8_t>(sa);
        return;
    }
    const unsigned keep = da * (255 - sa) / 255;
    const unsigned oa = sa + keep;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * keep) / oa);
    d[3] = static_cast<std::uint8_t>(oa);
}

/// The textures a mesh samples and their pixels' versions: a picture of an image whose texture was drawn on
/// anew is stale. Atlas pages that only grow keep what was drawn from them.
std::uint64_t SourcesOf(const UiMesh& mesh)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8)
            hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (const UiMesh::Run& run : mesh.Runs)
        if (run.Image) {
            mix(reinterpret_cast<std::uintptr_t>(run.Image));
            mix(run.Image->GrowsOnly ? 0 : run.Image->Version());
        }
    return hash;
}

} // namespace

const LabelCache::Entry* LabelCache::Get(Graphic& g, const UiMesh& mesh, float scaleX, float scaleY, std::int64_t frame)
{
    Entry& e = entries_[&g];
    e.LastUsed = frame;
    const std::uint64_t sources = SourcesOf(mesh);
    if (e.Owner.Get() != &g || e.Version != g.MeshVersion() || e.ScaleX != scaleX || e.ScaleY != scaleY ||
        e.Sources != sources) {
        // Packed, a label that changed a moment ago is changing still (a zoom, a tween, a running count): it
        // draws its glyphs until it settles, rather than being composed and packed again every frame.
        e.Lively = storage_ == Storage::Atlas && e.Owner.Get() == &g && frame - e.ChangedAt < SettleFrames;
        e.Owner = &g;
        e.Version = g.MeshVersion();
        e.Sources = sources;
        e.ScaleX = scaleX;
        e.ScaleY = scaleY;
        e.ChangedAt = frame;
        e.Stale = true;
    }
    // Pages started afresh since: its rectangle may hold another label now.
    const bool moved = storage_ == Storage::Atlas && e.Generation != generation_;
    if (e.Stale || moved) {
        if (e.Lively && frame - e.ChangedAt < SettleFrames) return nullptr;
        e.Ok = Compose(mesh, e);
        e.Generation = generation_;
        e.Stale = e.Lively = false;
    }
    return e.Ok ? &e : nullptr;
}

void LabelCache::Prune(std::int64_t frame)
{
    for (auto it = entries_.begin(); it != entries_.end();)
        it = (!it->second.Owner || frame - it->second.LastUsed > kForgetAfterFrames) ? entries_.erase(it)
                                                                                     : std::next(it);
    // Rectangles of labels gone are never given back: once the pages are full, or mostly hold labels gone, the
    // labels still shown are packed again from the first page, and the other pages go.
    if (!overflowed_ && pages_.size() > 1) {
        std::size_t live = 0;
        for (const auto& [graphic, e] : entries_)
            if (e.Page) live += static_cast<std::size_t>(e.Width + 2) * static_cast<std::size_t>(e.Height + 2);
        overflowed_ = live * 4 < pages_.size() * static_cast<std::size_t>(PageSize) * PageSize;
    }
    if (!overflowed_) return;
    overflowed_ = false;
    ++generation_;
    pages_.resize(1);
    StartShelves(pages_.front());
    for (auto& [graphic, e] : entries_)
        e.Page = nullptr;
}

void LabelCache::NewPage()
{
    Page page;
    page.Image = Texture::Solid(PageSize, PageSize, Color{1, 1, 1, 0});
    page.Image->Name = "LabelAtlas";
    page.Image->Smooth = false;   // drawn pixel for pixel
    page.Image->TwoCopies = true; // it gains pictures while frames still draw from it
    // Every page starts with a white square, so the plain quads drawn with labels share their batch.
    std::vector<std::uint8_t>& px = page.Image->EditPixels();
    for (int y = 1; y < 1 + kWhiteSide; ++y)
        std::memset(&px[(static_cast<std::size_t>(y) * PageSize + 1) * 4], 255, kWhiteSide * 4);
    page.Image->WhiteUv = Vec2{(1 + kWhiteSide / 2.0f) / PageSize, (1 + kWhiteSide / 2.0f) / PageSize};
    pages_.push_back(std::move(page));
    StartShelves(pages_.back());
}

void LabelCache::StartShelves(Page& page)
{
    page.ShelfX = page.ShelfHeight = kWhiteSide + 2;
    page.ShelfY = 0;
}

bool LabelCache::Pack(int w, int h, Entry& e)
{
    // A pixel of padding all round: a neighbour's pixels never reach a quad's edge.
    const int pw = w + 2, ph = h + 2;
    // What cannot fit beside a fresh page's white square draws its glyphs.
    if (pw > PageSize - (kWhiteSide + 2) || ph > PageSize) return false;
    int x0 = 0, y0 = 0;
    if (e.Page && e.Generation == generation_ && e.Width == w && e.Height == h) {
        // The same size again (a counter's new value): its old rectangle.
        x0 = static_cast<int>(std::lround(e.Uv0.x * PageSize));
        y0 = static_cast<int>(std::lround(e.Uv0.y * PageSize));
    } else {
        if (pages_.empty()) NewPage();
        Page* page = &pages_.back();
        if (page->ShelfX + pw > PageSize) {
            page->ShelfY += page->ShelfHeight;
            page->ShelfX = page->ShelfHeight = 0;
        }
        if (page->ShelfY + ph > PageSize) {
            if (pages_.size() >= static_cast<std::size_t>(MaxPages)) {
                overflowed_ = true;
                return false;
            }
            NewPage();
            page = &pages_.back();
        }
        x0 = page->ShelfX + 1;
        y0 = page->ShelfY + 1;
        page->ShelfX += pw;
        page->ShelfHeight = std::max(page->ShelfHeight, ph);
        e.Page = page->Image.get();
    }
    // The padding is cleared too: after a fresh start it may hold another label's pixels.
    std::uint8_t* at = e.Page->EditRect(x0 - 1, y0 - 1, pw, ph);
    const std::size_t pitch = static_cast<std::size_t>(PageSize) * 4;
    for (int y = 0; y < ph; ++y)
        std::memset(at + static_cast<std::size_t>(y) * pitch, 0, static_cast<std::size_t>(pw) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(at + static_cast<std::size_t>(y + 1) * pitch + 4,
                    &buffer_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4],
                    static_cast<std::size_t>(w) * 4);
    e.Image.reset();
    e.Uv0 = {static_cast<float>(x0) / PageSize, static_cast<float>(y0) / PageSize};
    e.Uv1 = {static_cast<float>(x0 + w) / PageSize, static_cast<float>(y0 + h) / PageSize};
    return true;
}

bool LabelCache::Compose(const UiMesh& mesh, Entry& e)
{
    if (mesh.Indices.empty() || e.ScaleX <= 0 || e.ScaleY <= 0) return false;
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const auto& v : mesh.Vertices) {
        mn = {std::min(mn.x, v.Position.x), std::min(mn.y, v.Position.y)};
        mx = {std::max(mx.x, v.Position.x), std::max(mx.y, v.Position.y)};
    }
    // Whole pixels from the bounds' corner, so glyphs land where the quads would have put them.
    const int w = static_cast<int>(std::ceil((mx.x - mn.x) * e.ScaleX)) + 1;
    const int h = static_cast<int>(std::ceil((mx.y - mn.y) * e.ScaleY)) + 1;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    buffer_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (const auto& run : mesh.Runs) {
        const Texture* tex = run.Image;
        if (dynamic_cast<const RenderTexture*>(tex)) return false; // its pixels are on the device
        const int tw = tex ? tex->Width() : 1, th = tex ? tex->Height() : 1;
        const std::uint8_t* texPx = tex ? tex->Pixels().data() : nullptr;
        for (int k = run.FirstIndex; k + 6 <= run.FirstIndex + run.IndexCount; k += 6) {
            const int* ix = &mesh.Indices[static_cast<std::size_t>(k)];
            const int b = ix[0];
            if (ix[1] != b + 1 || ix[2] != b + 2 || ix[3] != b + 2 || ix[4] != b + 3 || ix[5] != b) return false;
            const UiVertex* v = &mesh.Vertices[static_cast<std::size_t>(b)];
            if (v[0].Position.x != v[1].Position.x || v[2].Position.x != v[3].Position.x ||
                v[1].Position.y != v[2].Position.y || v[0].Position.y != v[3].Position.y)
                return false;
            if (v[0].Uv.x != v[1].Uv.x || v[2].Uv.x != v[3].Uv.x || v[1].Uv.y != v[2].Uv.y || v[0].Uv.y != v[3].Uv.y ||
                v[1].Uv.x > v[2].Uv.x || v[1].Uv.y > v[0].Uv.y)
                return false;
            if (!(v[0].Colour == v[1].Colour && v[0].Colour == v[2].Colour && v[0].Colour == v[3].Colour)) return false;
            const Color c = v[0].Colour;
            const int x0 = static_cast<int>(std::lround((v[1].Position.x - mn.x) * e.ScaleX));
            const int x1 = static_cast<int>(std::lround((v[2].Position.x - mn.x) * e.ScaleX));
            const int y0 = static_cast<int>(std::lround((mx.y - v[1].Position.y) * e.ScaleY));
            const int y1 = static_cast<int>(std::lround((mx.y - v[0].Position.y) * e.ScaleY));
            if (x1 < x0 || y1 < y0) return false; // mirrored (a flip of the mesh): the plain path draws it
            if (x1 == x0 || y1 == y0) continue;
            const float su0 = v[1].Uv.x * static_cast<float>(tw), su1 = v[2].Uv.x * static_cast<float>(tw);
            const float sv0 = v[1].Uv.y * static_cast<float>(th), sv1 = v[0].Uv.y * static_cast<float>(th);
            const float stepX = (su1 - su0) / static_cast<float>(x1 - x0);
            const float stepY = (sv1 - sv0) / static_cast<float>(y1 - y0);
            const bool sameSize = std::fabs(stepX - 1) < 0.02f && std::fabs(stepY - 1) < 0.02f;
            // Enlarged, a picture would show blocks where the driver's filtering blends.
            if (texPx && storage_ == Storage::Atlas && !sameSize && (stepX < 1 || stepY < 1)) return false;
            if (texPx && sameSize) {
                // Glyphs are rasterised at their size on screen: a straight walk over the source.
                const unsigned mr = static_cast<unsigned>(c.r * 256), mg = static_cast<unsigned>(c.g * 256),
                               mb = static_cast<unsigned>(c.b * 256), ma = static_cast<unsigned>(c.a * 256);
                const int sx0 = static_cast<int>(su0), sy0 = static_cast<int>(sv0);
                for (int y = std::max(0, y0); y < std::min(h, y1); ++y) {
                    const int sy = std::min(th - 1, sy0 + (y - y0));
                    std::uint8_t* row = &buffer_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w)) * 4];
                    const std::uint8_t* srow = &texPx[static_cast<std::size_t>(sy) * static_cast<std::size_t>(tw) * 4];
                    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                        const int sx = std::min(tw - 1, sx0 + (x - x0));
                        const std::uint8_t* p = &srow[static_cast<std::size_t>(sx) * 4];
                        if (p[3] == 0) continue;
                        const std::uint8_t s[4] = {static_cast<std::uint8_t>(std::min(255u, (p[0] * mr) >> 8)),
                                                   static_cast<std::uint8_t>(std::min(255u, (p[1] * mg) >> 8)),
                                                   static_cast<std::uint8_t>(std::min(255u, (p[2] * mb) >> 8)),
                                                   static_cast<std::uint8_t>(std::min(255u, (p[3] * ma) >> 8))};
                        Over(&row[static_cast<std::size_t>(x) * 4], s);
                    }
                }
                continue;
            }
            // Down-scaled sources (emoji) are box-filtered; same-size ones copy pixel for pixel.
            const int boxX = std::max(1, static_cast<int>(std::floor(stepX))),
                      boxY = std::max(1, static_cast<int>(std::floor(stepY)));
            for (int y = std::max(0, y0); y < std::min(h, y1); ++y) {
                const int sy = std::clamp(static_cast<int>(sv0 + stepY * static_cast<float>(y - y0)), 0, th - 1);
                std::uint8_t* row = &buffer_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w)) * 4];
                for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                    std::uint8_t s[4] = {255, 255, 255, 255};
                    if (texPx) {
                        const int sx =
                            std::clamp(static_cast<int>(su0 + stepX * static_cast<float>(x - x0)), 0, tw - 1);
                        if (boxX == 1 && boxY == 1) {
                            const std::uint8_t* p =
                                &texPx[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(tw) +
                                        static_cast<std::size_t>(sx)) *
                                       4];
                            s[0] = p[0];
                            s[1] = p[1];
                            s[2] = p[2];
                            s[3] = p[3];
                        } else {
                            unsigned acc[4] = {0, 0, 0, 0}, n = 0;
                            for (int yy = sy; yy < std::min(th, sy + boxY); ++yy)
                                for (int xx = sx; xx < std::min(tw, sx + boxX); ++xx) {
                                    const std::uint8_t* p =
                                        &texPx[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(tw) +
                                                static_cast<std::size_t>(xx)) *
                                               4];
                                    // Weighted by alpha so transparent edges do not darken the colour.
                                    acc[0] += p[0] * p[3];
                                    acc[1] += p[1] * p[3];
                                    acc[2] += p[2] * p[3];
                                    acc[3] += p[3];
                                    ++n;
                                }
                            if (n == 0 || acc[3] == 0) continue;
                            s[0] = static_cast<std::uint8_t>(acc[0] / acc[3]);
                            s[1] = static_cast<std::uint8_t>(acc[1] / acc[3]);
                            s[2] = static_cast<std::uint8_t>(acc[2] / acc[3]);
                            s[3] = static_cast<std::uint8_t>(acc[3] / n);
                        }
                    }
                    s[0] = Mul(s[0], c.r);
                    s[1] = Mul(s[1], c.g);
                    s[2] = Mul(s[2], c.b);
                    s[3] = Mul(s[3], c.a);
                    Over(&row[static_cast<std::size_t>(x) * 4], s);
                }
            }
        }
        if (run.IndexCount % 6 != 0) return false;
    }
    if (storage_ == Storage::Atlas) {
        if (!Pack(w, h, e)) return false;
    } else if (e.Image && e.Image->Width() == w && e.Image->Height() == h) {
        e.Image->EditPixels() = buffer_;
    } else {
        e.Image = Texture::FromPixels(w, h, buffer_);
        e.Image->Name = "LabelCache";
        e.Image->Smooth = false;
    }
    e.Width = w;
    e.Height = h;
    e.LocalMin = mn;
    e.LocalMax = mx;
    return true;
}

} // namespace engine
