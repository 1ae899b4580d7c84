#include "world/decor/ClimateSystem.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AssetStore.hpp"
#include "engine/render/Png.hpp"

namespace QMX::World {

namespace {

ClimateTexture FromPicture(const engine::PngImage& picture)
{
    ClimateTexture texture{picture.Width, picture.Height, {}};
    texture.RedGreen.resize(static_cast<size_t>(picture.Width) * picture.Height * 2);
    for (int row = 0; row < picture.Height; ++row) {
        // The picture's first row is the north edge; the map counts rows from the south.
        const uint8_t* in = picture.Rgba.data() + static_cast<size_t>(picture.Height - 1 - row) * picture.Width * 4;
        uint8_t* out = texture.RedGreen.data() + static_cast<size_t>(row) * picture.Width * 2;
        for (int col = 0; col < picture.Width; ++col) {
            out[col * 2] = in[col * 4];
            out[col * 2 + 1] = in[col * 4 + 1];
        }
    }
    return texture;
}

} // namespace

ClimateSystem::ClimateSystem(const engine::AssetStore& assets)
{
    const auto bytes = assets.ReadBytes(TexturePath);
    try {
        texture_ = FromPicture(engine::DecodePng(bytes));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(TexturePath) + ": " + e.what());
    }
    if (texture_.Width < 1 || texture_.Height < 1) throw std::runtime_error(std::string(TexturePath) + " is empty");
}

ClimateSystem::ClimateSystem(ClimateTexture texture) : texture_(std::move(texture))
{
    if (texture_.Width < 1 || texture_.Height < 1 ||
        texture_.RedGreen.size() != static_cast<size_t>(texture_.Width) * texture_.Height * 2)
        throw std::invalid_argument("A climate texture needs two bytes for each of its texels.");
}

ClimateSystem::TexelIndex ClimateSystem::ProjectIntoTextureSpace(float x, float y) const
{
    const float column = (x / MapHalfExtentKm + 1.0f) / 2.0f * static_cast<float>(texture_.Width);
    const float row = (y / MapHalfExtentKm + 1.0f) / 2.0f * static_cast<float>(texture_.Height);
    return {static_cast<int32_t>(column), static_cast<int32_t>(row)};
}

ClimateDataPoint ClimateSystem::SampleData(float x, float y) const
{
    const auto [column, row] = ProjectIntoTextureSpace(x, y);
    // The map is clamped at its edges, not wrapped: the far east is not the far west's climate.
    const int c = std::clamp(column, 0, texture_.Width - 1), r = std::clamp(row, 0, texture_.Height - 1);
    const uint8_t* texel = texture_.RedGreen.data() + (static_cast<size_t>(r) * texture_.Width + c) * 2;
    return ClimateConverter::Default.FromMapToUnits(texel[0], texel[1], 0, 0);
}

} // namespace QMX::World
