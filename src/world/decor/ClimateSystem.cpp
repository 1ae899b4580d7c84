/*
 * Answers climate queries from a texture that is either handed in or decoded from the asset store
 * on first use. A query projects the position to a texel index, clamps it to the map and converts
 * the two bytes found there. The loaded texture is cached in a mutable member, so the const query
 * methods can fill it.
 */
#include "world/decor/ClimateSystem.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AssetStore.hpp"
#include "engine/render/Png.hpp"

namespace QMX::World {

namespace {

ClimateTexture FromPicture(const engine::PngImage& picture)
{
    // Four bytes per pixel become two, with blue and alpha dropped. The size_t casts keep the
    // offsets from being computed in int.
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

const ClimateTexture& ClimateSystem::Texture() const
{
    // A width above zero marks the texture as present; one passed to the constructor never reaches
    // the loading code.
    if (texture_.Width > 0 || !assets_) return texture_;
    // Loading goes into a local, so a failure leaves the cache empty and the next call tries
    // again.
    ClimateTexture loaded;
    try {
        loaded = FromPicture(engine::DecodePng(assets_->ReadBytes(TexturePath)));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(TexturePath) + ": " + e.what());
    }
    if (loaded.Width < 1 || loaded.Height < 1) throw std::runtime_error(std::string(TexturePath) + " is empty");
    texture_ = std::move(loaded);
    return texture_;
}

ClimateSystem::ClimateSystem(ClimateTexture texture) : texture_(std::move(texture))
{
    // The checks read the member because the parameter has already been moved from.
    if (texture_.Width < 1 || texture_.Height < 1 ||
        texture_.RedGreen.size() != static_cast<size_t>(texture_.Width) * texture_.Height * 2)
        throw std::invalid_argument("A climate texture needs two bytes for each of its texels.");
}

ClimateSystem::TexelIndex ClimateSystem::ProjectIntoTextureSpace(float x, float y) const
{
    const ClimateTexture& texture = Texture();
    // With a width of 2048, x = 0 gives column 1024 and x = MapHalfExtentKm gives 2048, one past
    // the last. The index is not limited here; SampleData does that.
    const float column = (x / MapHalfExtentKm + 1.0f) / 2.0f * static_cast<float>(texture.Width);
    const float row = (y / MapHalfExtentKm + 1.0f) / 2.0f * static_cast<float>(texture.Height);
    return {static_cast<int32_t>(column), static_cast<int32_t>(row)};
}

ClimateDataPoint ClimateSystem::SampleData(float x, float y) const
{
    const auto [column, row] = ProjectIntoTextureSpace(x, y);
    const ClimateTexture& texture = Texture();
    // The map is clamped at its edges, not wrapped: the far east is not the far west's climate.
    const int c = std::clamp(column, 0, texture.Width - 1), r = std::clamp(row, 0, texture.Height - 1);
    const uint8_t* texel = texture.RedGreen.data() + (static_cast<size_t>(r) * texture.Width + c) * 2;
    return ClimateConverter::Default.FromMapToUnits(texel[0], texel[1], 0, 0);
}

} // namespace QMX::World
