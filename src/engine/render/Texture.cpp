/*
 * Keeps pictures in main memory and copies them to SDL textures when they are first drawn. Edits
 * only mark what each device copy is missing; DeviceTexture() creates the copy and uploads the
 * marked part. Device copies belong to one renderer and are dropped when another asks or when
 * ReleaseAllFor() is called, while pixels_ stays and can fill a new copy. RenderTexture shares the
 * ownership handling but is drawn into instead of uploaded.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include <SDL.h>

#include "engine/render/Png.hpp"

namespace engine {

namespace {

// Textures that hold a renderer-side copy, so a renderer that closes can take them back first.
std::unordered_set<Texture*>& Uploaded()
{
    static std::unordered_set<Texture*> textures;
    return textures;
}

} // namespace

void Texture::Track()
{
    Uploaded().insert(this);
}

void Texture::ReleaseAllFor(SDL_Renderer* renderer)
{
    // Must run before SDL_DestroyRenderer, which frees the renderer's textures itself and would
    // leave these handles dangling. ReleaseDevice() does not touch the set, so the loop stays
    // valid; a texture leaves it only when destroyed.
    for (Texture* t : Uploaded())
        if (t->deviceOwner_ == renderer) t->ReleaseDevice();
}

Texture::Texture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1))
{
    // Starts as transparent black, at least 1 by 1.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

// Leaves pixels_ empty: such a texture has no copy in main memory.
Texture::Texture(int width, int height, DeviceOnly) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void Texture::ReleaseDevice()
{
    if (device_) SDL_DestroyTexture(device_);
    if (spare_) SDL_DestroyTexture(spare_);
    device_ = spare_ = nullptr;
    deviceOwner_ = nullptr;
    missing_ = spareMissing_ = Missing{};
}

Texture::~Texture()
{
    ReleaseDevice();
    Uploaded().erase(this);
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    PngImage image = ReadPng(file);
    auto tex = FromPixels(image.Width, image.Height, std::move(image.Rgba));
    tex->Name = file.stem().string();
    return tex;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba)
{
    // Checked before the constructor runs, which would otherwise raise a size of 0 to 1 and no
    // longer match the bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("Texture pixels do not match its size");
    auto tex = std::make_shared<Texture>(width, height);
    tex->pixels_ = std::move(rgba);
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color c)
{
    auto tex = std::make_shared<Texture>(width, height);
    // Clamped first, as converting an out-of-range float to a byte is undefined; adding 0.5
    // rounds, so 0.5 becomes 128.
    const auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    for (std::size_t i = 0; i < tex->pixels_.size(); i += 4) {
        tex->pixels_[i] = to8(c.r);
        tex->pixels_[i + 1] = to8(c.g);
        tex->pixels_[i + 2] = to8(c.b);
        tex->pixels_[i + 3] = to8(c.a);
    }
    return tex;
}

std::vector<std::uint8_t>& Texture::EditPixels()
{
    ++version_;
    // The caller may write anywhere, so both copies need the whole picture. Call this again for
    // later edits: writes through a kept reference are not marked once an upload has cleared the
    // marks.
    missing_.All = spareMissing_.All = true;
    return pixels_;
}

void Texture::Missing::Add(int x0, int y0, int x1, int y1)
{
    if (All) return;
    // An empty box takes the new one as it is; merging would stretch it to the old corner.
    if (X1 <= X0) {
        X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
        return;
    }
    // One box covers all edits: (0, 0) to (2, 2) and (10, 10) to (12, 12) become (0, 0) to (12,
    // 12).
    X0 = std::min(X0, x0), Y0 = std::min(Y0, y0), X1 = std::max(X1, x1), Y1 = std::max(Y1, y1);
}

std::uint8_t* Texture::EditRect(int x, int y, int w, int h)
{
    x = std::clamp(x, 0, width_);
    y = std::clamp(y, 0, height_);
    const int x1 = std::clamp(x + std::max(w, 0), x, width_), y1 = std::clamp(y + std::max(h, 0), y, height_);
    if (x1 > x && y1 > y) {
        ++version_;
        missing_.Add(x, y, x1, y1);
        spareMissing_.Add(x, y, x1, y1);
    }
    // Points at the first pixel of the rectangle; its rows lie width_ * 4 bytes apart, not w * 4.
    // When the clamped rectangle is empty nothing is marked, and nothing may be written.
    return pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
}

void Texture::Upload(SDL_Texture* copy, Missing& missing)
{
    SDL_SetTextureScaleMode(copy, Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (missing.All) {
        SDL_UpdateTexture(copy, nullptr, pixels_.data(), width_ * 4);
    } else {
        // The source starts at the box's first pixel but still steps by the full row of the
        // picture.
        const SDL_Rect r{missing.X0, missing.Y0, missing.X1 - missing.X0, missing.Y1 - missing.Y0};
        SDL_UpdateTexture(
            copy, &r,
            pixels_.data() +
                (static_cast<std::size_t>(r.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(r.x)) * 4,
            width_ * 4);
    }
    missing = Missing{false};
}

SDL_Texture* Texture::DeviceTexture(SDL_Renderer* renderer)
{
    if (deviceOwner_ != renderer) ReleaseDevice();
    const auto make = [&]() -> SDL_Texture* {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    if (!device_) {
        device_ = make();
        if (!device_) return nullptr;
        // Set only once the copy exists, so a failed creation is tried again at the next call.
        deviceOwner_ = renderer;
        Track();
        missing_ = Missing{};
    } else if (TwoCopies && missing_.Any()) {
        // The frames before drew from this copy: the change goes into the other, which they are done with.
        if (!spare_) {
            spare_ = make();
            spareMissing_ = Missing{};
        }
        // Handles and marks swap together, so the copy just retired remembers this edit and
        // catches up at its next turn. If no spare could be made, the current copy is updated in
        // place.
        if (spare_) {
            std::swap(device_, spare_);
            std::swap(missing_, spareMissing_);
        }
    }
    if (missing_.Any()) Upload(device_, missing_);
    return device_;
}

SDL_Texture* RenderTexture::DeviceTexture(SDL_Renderer* renderer)
{
    // Releasing loses what was drawn, since there are no pixels to restore it from; it has to be
    // drawn again.
    if (deviceOwner_ != renderer) ReleaseDevice();
    if (!device_) {
        device_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!device_) return nullptr;
        deviceOwner_ = renderer;
        Track();
        SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    }
    return device_;
}

Sprite Sprite::Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit)
{
    Sprite s;
    s.Width = static_cast<float>(texture->Width());
    s.Height = static_cast<float>(texture->Height());
    s.PixelsPerUnit = pixelsPerUnit;
    s.Name = texture->Name;
    // Moved last, because the lines above still read from the texture.
    s.Image = std::move(texture);
    return s;
}

} // namespace engine
