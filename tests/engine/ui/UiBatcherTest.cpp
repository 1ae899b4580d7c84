#include "engine/ui/UiBatcher.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.hpp"
#include "support/OffscreenVideo.hpp"

namespace engine {
namespace {

/// A rectangle of two triangles in one colour.
struct Piece
{
    Texture* Image;
    float X, Y, W, H;
    SDL_Color Colour;
};

std::vector<SDL_Vertex> Triangles(const Piece& p)
{
    const SDL_Vertex a{{p.X, p.Y}, p.Colour, {0, 0}}, b{{p.X + p.W, p.Y}, p.Colour, {1, 0}},
        c{{p.X + p.W, p.Y + p.H}, p.Colour, {1, 1}}, d{{p.X, p.Y + p.H}, p.Colour, {0, 1}};
    return {a, b, c, c, d, a};
}

/// A textured piece samples the lower-right quarter of its texture: a label's glyphs, not a white spot there.
std::vector<SDL_Vertex> Vertices(const Piece& p)
{
    std::vector<SDL_Vertex> v = Triangles(p);
    if (p.Image)
        for (SDL_Vertex& x : v)
            x.tex_coord = {0.5f + 0.5f * x.tex_coord.x, 0.5f + 0.5f * x.tex_coord.y};
    return v;
}

/// A 64x64 software target the pieces are drawn on.
class Target
{
public:
    Target()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl_(SDL_CreateSoftwareRenderer(surface_))
    {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    ~Target()
    {
        Texture::ReleaseAllFor(sdl_);
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* Sdl() const { return sdl_; }
    std::vector<std::uint8_t> Pixels() const
    {
        SDL_RenderFlush(sdl_);
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels);
        return {p, p + surface_->pitch * surface_->h};
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
};

/// Draws `pieces` through a batcher into `batched` and one by one into `inOrder`; the batcher's draw calls.
template <class Target>
int DrawBothWays(const std::vector<Piece>& pieces, bool sharePlain, Target& batched, Target& inOrder,
                 std::size_t& triangles)
{
    UiBatcher batcher;
    batcher.Begin(64, 64, sharePlain);
    for (const Piece& p : pieces) {
        const std::vector<SDL_Vertex> v = Vertices(p);
        batcher.Add(p.Image, v);
        SDL_RenderGeometry(inOrder.Sdl(), p.Image ? p.Image->DeviceTexture(inOrder.Sdl()) : nullptr, v.data(),
                           static_cast<int>(v.size()), nullptr, 0);
    }
    triangles = 0;
    const int calls = batcher.Flush(batched.Sdl(), triangles);
    EXPECT_TRUE(batcher.Empty());
    return calls;
}

TEST(UiBatcher, PiecesJoinTheirTexturesBatchOnlyWhereTheOrderShowsTheSamePicture)
{
    auto red = Texture::Solid(2, 2, {1, 0, 0, 1});
    auto blue = Texture::Solid(2, 2, {0, 0, 1, 1});
    const SDL_Color white{255, 255, 255, 255}, half{255, 255, 255, 128}, clear{255, 255, 255, 0};
    struct Case
    {
        const char* name;
        std::vector<Piece> pieces;
        int drawCalls;
    };
    const Case cases[] = {
        // Four plates apart, each a plain backing, a red label and a blue icon on it: three batches.
        {"plates apart",
         {{nullptr, 2, 2, 12, 6, half},
          {red.get(), 3, 3, 4, 4, white},
          {blue.get(), 8, 3, 4, 4, white},
          {nullptr, 40, 2, 12, 6, half},
          {red.get(), 41, 3, 4, 4, white},
          {blue.get(), 46, 3, 4, 4, white},
          {nullptr, 2, 40, 12, 6, half},
          {red.get(), 3, 41, 4, 4, white},
          {blue.get(), 8, 41, 4, 4, white},
          {nullptr, 40, 40, 12, 6, half},
          {red.get(), 41, 41, 4, 4, white},
          {blue.get(), 46, 41, 4, 4, white}},
         3},
        // A second plate over the first: its backing must cover the first label, so nothing moves ahead.
        {"plates overlapping",
         {{nullptr, 2, 2, 20, 10, half},
          {red.get(), 4, 4, 6, 6, white},
          {nullptr, 6, 4, 20, 10, half},
          {red.get(), 8, 6, 6, 6, white}},
         4},
        // The same texture twice in a row is one batch however they lie.
        {"one texture", {{red.get(), 0, 0, 30, 30, half}, {red.get(), 10, 10, 30, 30, half}}, 1},
        // A clear tap catcher over the whole target draws nothing, so it neither fills nor splits the batches.
        {"clear over all",
         {{nullptr, 2, 2, 12, 6, half},
          {red.get(), 3, 3, 4, 4, white},
          {nullptr, 0, 0, 64, 64, clear},
          {red.get(), 20, 3, 4, 4, white}},
         2},
    };
    for (const Case& c : cases) {
        Target batched, inOrder;
        std::size_t triangles = 0;
        EXPECT_EQ(DrawBothWays(c.pieces, false, batched, inOrder, triangles), c.drawCalls) << c.name;
        const auto seen =
            std::count_if(c.pieces.begin(), c.pieces.end(), [](const Piece& p) { return p.Colour.a > 0; });
        EXPECT_EQ(triangles, 2 * static_cast<std::size_t>(seen)) << c.name;
        EXPECT_EQ(batched.Pixels(), inOrder.Pixels()) << c.name << ": the batches draw the picture of the order";
    }
}

/// A 64x64 OpenGL target in a hidden window on SDL's offscreen display, where the machine has one.
class GlTarget
{
public:
    GlTarget()
    {
        // The renderer is SDL's choice, as in the game's window, and only an OpenGL one is kept.
        window_ = video_.HiddenWindow("batches", 64);
        if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (sdl_ && (SDL_GetRendererInfo(sdl_, &info) != 0 || std::strcmp(info.name, "opengl") != 0)) {
            SDL_DestroyRenderer(sdl_);
            sdl_ = nullptr;
        }
        if (!sdl_) return;
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND); // as the game's devices draw
    }
    ~GlTarget()
    {
        if (sdl_) {
            Texture::ReleaseAllFor(sdl_);
            SDL_DestroyRenderer(sdl_);
        }
        if (window_) SDL_DestroyWindow(window_);
    }
    SDL_Renderer* Sdl() const { return sdl_; }
    std::vector<std::uint8_t> Pixels() const
    {
        std::vector<std::uint8_t> px(64 * 64 * 4);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 64 * 4);
        return px;
    }

private:
    qmxtest::OffscreenVideo video_; // first made, last gone
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

TEST(UiBatcher, PlainPiecesShareTheBatchOfATextureWithAWhiteSpotAndDrawTheSamePictureOnOpenGl)
{
    // An atlas page: white in its top-left quarter, a red and green pattern in the rest.
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x >= 4 || y >= 4) {
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 8 + x) * 4)];
                p[1] = (x + y) % 2 ? 0 : 200;
                p[2] = 0;
                p[3] = 230;
            }
    auto atlas = Texture::FromPixels(8, 8, rgba);
    atlas->WhiteUv = Vec2{0.25f, 0.25f};
    auto blue = Texture::Solid(2, 2, {0, 0, 1, 1}); // no white spot
    const SDL_Color white{255, 255, 255, 255}, half{200, 120, 40, 128}, teal{20, 160, 160, 200};
    struct Case
    {
        const char* name;
        std::vector<Piece> pieces;
        int shared, apart; // draw calls with and without sharing
    };
    const Case cases[] = {
        // A second plate over the first plate's label: apart, every piece needs a call of its own.
        {"plates overlapping",
         {{nullptr, 2, 2, 20, 10, half},
          {atlas.get(), 4, 4, 6, 6, white},
          {nullptr, 6, 4, 20, 10, teal},
          {atlas.get(), 8, 6, 6, 6, white}},
         1,
         4},
        // The label comes first: the plain plate after it samples the white spot.
        {"label then plate", {{atlas.get(), 4, 4, 6, 6, white}, {nullptr, 2, 2, 20, 10, half}}, 1, 2},
        // An icon's texture has no white spot: the plate over it still comes after it.
        {"no white spot",
         {{nullptr, 2, 2, 20, 10, half}, {blue.get(), 4, 4, 6, 6, white}, {nullptr, 3, 3, 20, 10, teal}},
         3,
         3},
    };
    GlTarget probe;
    for (const Case& c : cases) {
        // The draw calls, on the software renderer wherever OpenGL is missing.
        for (const bool share : {true, false}) {
            Target batched, inOrder;
            std::size_t triangles = 0;
            EXPECT_EQ(DrawBothWays(c.pieces, share, batched, inOrder, triangles), share ? c.shared : c.apart)
                << c.name;
            EXPECT_EQ(triangles, 2 * c.pieces.size()) << c.name;
        }
        if (!probe.Sdl()) continue;
        GlTarget batched, inOrder;
        std::size_t triangles = 0;
        DrawBothWays(c.pieces, true, batched, inOrder, triangles);
        EXPECT_EQ(batched.Pixels(), inOrder.Pixels()) << c.name << ": the shared batches draw the picture of the order";
    }
    if (!probe.Sdl()) GTEST_SKIP() << "no OpenGL renderer here: only the draw calls were checked";
}

} // namespace
} // namespace engine
