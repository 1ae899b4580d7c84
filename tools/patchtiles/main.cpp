// Draws the tile atlases of the raw products' resource patches from the products' emoji: 2 × 2 tiles each, the
// emoji turned and sized differently per tile, so that a scattered patch does not repeat one picture.
//
//   quorblen-patchtiles <assets folder>
// writes Graphics/Textures/ResourcePatches/<Product>Tiles.png for every product below.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/FontLibrary.hpp"
#include "engine/render/Png.hpp"

namespace {

struct ProductTiles
{
    const char* Product;
    const char* Emoji;
};

// The raw products and their icons, as their product definitions give them.
constexpr ProductTiles kProducts[] = {
    {"Beetroot", "🍠"}, {"Salt", "🧂"},  {"Wheat", "🌾"},  {"Corn", "🌽"},   {"Log", "🪵"},      {"Clay", "🟫"},
    {"Coal", "🪨"},     {"Iron", "🧲"},  {"Copper", "🥉"}, {"Rubber", "🎈"}, {"Aluminum", "🥫"},
};

constexpr int kTile = 128;
constexpr int kColumns = 2, kRows = 2;

struct TileLook
{
    float TurnDegrees;
    float Size; // share of the tile
};
constexpr std::array<TileLook, kColumns * kRows> kLooks = {{{0, 0.78f}, {-24, 0.66f}, {18, 0.72f}, {90, 0.6f}}};

/// Bilinear sample of an RGBA picture, clear outside it.
std::array<float, 4> Sample(const std::vector<std::uint8_t>& px, int w, int h, float x, float y)
{
    std::array<float, 4> out{};
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int sx = x0 + dx, sy = y0 + dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            for (int c = 0; c < 4; ++c)
                out[std::size_t(c)] += weight * float(px[std::size_t((sy * w + sx) * 4 + c)]);
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorblen-patchtiles <assets folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Graphics/Textures/ResourcePatches";
    std::filesystem::create_directories(folder);
    engine::FontLibrary fonts;
    for (const ProductTiles& p : kProducts) {
        const auto emoji = fonts.RasterizeEmoji(p.Emoji, kTile);
        if (!emoji) {
            std::fprintf(stderr, "no emoji font to draw %s\n", p.Product);
            return 1;
        }
        const int ew = emoji->Width(), eh = emoji->Height();
        const std::vector<std::uint8_t>& src = emoji->Pixels();
        std::vector<std::uint8_t> atlas(std::size_t(kTile * kColumns * kTile * kRows * 4), 0);
        for (int t = 0; t < kColumns * kRows; ++t) {
            const TileLook look = kLooks[std::size_t(t)];
            const float turn = look.TurnDegrees * 3.14159265f / 180.0f;
            const float scale = float(std::max(ew, eh)) / (look.Size * float(kTile));
            const int ox = (t % kColumns) * kTile, oy = (t / kColumns) * kTile;
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    // From the tile's pixel back into the emoji, about both centres.
                    const float cx = float(x) + 0.5f - kTile / 2.0f, cy = float(y) + 0.5f - kTile / 2.0f;
                    const float sx = (std::cos(turn) * cx + std::sin(turn) * cy) * scale + float(ew) / 2 - 0.5f;
                    const float sy = (-std::sin(turn) * cx + std::cos(turn) * cy) * scale + float(eh) / 2 - 0.5f;
                    const auto c = Sample(src, ew, eh, sx, sy);
                    std::uint8_t* d = &atlas[std::size_t(((oy + y) * kTile * kColumns + ox + x) * 4)];
                    for (int k = 0; k < 4; ++k)
                        d[k] = std::uint8_t(std::clamp(c[std::size_t(k)] + 0.5f, 0.0f, 255.0f));
                }
        }
        const auto file = folder / (std::string(p.Product) + "Tiles.png");
        engine::WritePng(file, kTile * kColumns, kTile * kRows, engine::PngChannels::Rgba, atlas);
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}
