#include "engine/ui/UiBatcher.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.hpp"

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
        UiBatcher batcher;
        batcher.Begin(64, 64);
        for (const Piece& p : c.pieces) {
            const std::vector<SDL_Vertex> v = Triangles(p);
            batcher.Add(p.Image, v);
            SDL_RenderGeometry(inOrder.Sdl(), p.Image ? p.Image->DeviceTexture(inOrder.Sdl()) : nullptr, v.data(),
                               static_cast<int>(v.size()), nullptr, 0);
        }
        std::size_t triangles = 0;
        EXPECT_EQ(batcher.Flush(batched.Sdl(), triangles), c.drawCalls) << c.name;
        const auto seen =
            std::count_if(c.pieces.begin(), c.pieces.end(), [](const Piece& p) { return p.Colour.a > 0; });
        EXPECT_EQ(triangles, 2 * static_cast<std::size_t>(seen)) << c.name;
        EXPECT_TRUE(batcher.Empty());
        EXPECT_EQ(batched.Pixels(), inOrder.Pixels()) << c.name << ": the batches draw the picture of the order";
    }
}

} // namespace
} // namespace engine
