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
    for (Texture* t : Uploaded())
        if (t->deviceOwner_ == renderer) t->ReleaseDevice();
}

Texture::Texture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1))
{
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

Texture::Texture(int width, int height, DeviceOnly) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void Texture::ReleaseDevice()
{
    if (device_) SDL_DestroyTexture(device_);
    device_ = nullptr;
    deviceOwner_ = nullptr;
    uploaded_ = 0;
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
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("Texture pixels do not match its size");
    auto tex = std::make_shared<Texture>(width, height);
    tex->pixels_ = std::move(rgba);
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color c)
{
    auto tex = std::make_shared<Texture>(width, height);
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
    changedX0_ = changedY0_ = changedX1_ = changedY1_ = 0;
    return pixels_;
}

std::uint8_t* Texture::EditRect(int x, int y, int w, int h)
{
    x = std::clamp(x, 0, width_);
    y = std::clamp(y, 0, height_);
    const int x1 = std::clamp(x + std::max(w, 0), x, width_), y1 = std::clamp(y + std::max(h, 0), y, height_);
    // A first rectangle since an upload starts the area; later ones widen it. After a whole-picture edit that
    // was not uploaded yet the area stays empty, meaning all of it.
    const bool allChanged = uploaded_ != version_ && changedX1_ <= changedX0_;
    if (!allChanged && x1 > x && y1 > y) {
        if (uploaded_ == version_) {
            changedX0_ = x, changedY0_ = y, changedX1_ = x1, changedY1_ = y1;
        } else {
            changedX0_ = std::min(changedX0_, x), changedY0_ = std::min(changedY0_, y);
            changedX1_ = std::max(changedX1_, x1), changedY1_ = std::max(changedY1_, y1);
        }
        ++version_;
    } else if (allChanged) {
        ++version_;
    }
    return pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
}

SDL_Texture* Texture::DeviceTexture(SDL_Renderer* renderer)
{
    if (deviceOwner_ != renderer) ReleaseDevice();
    if (!device_) {
        device_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!device_) return nullptr;
        deviceOwner_ = renderer;
        Track();
        SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    }
    if (uploaded_ != version_) {
        SDL_SetTextureScaleMode(device_, Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // A device texture made anew (uploaded_ 0) takes the whole picture, whatever changed.
        if (uploaded_ != 0 && changedX1_ > changedX0_) {
            const SDL_Rect r{changedX0_, changedY0_, changedX1_ - changedX0_, changedY1_ - changedY0_};
            SDL_UpdateTexture(device_, &r,
                              pixels_.data() + (static_cast<std::size_t>(r.y) * static_cast<std::size_t>(width_) +
                                                static_cast<std::size_t>(r.x)) *
                                                   4,
                              width_ * 4);
        } else {
            SDL_UpdateTexture(device_, nullptr, pixels_.data(), width_ * 4);
        }
        uploaded_ = version_;
        changedX0_ = changedY0_ = changedX1_ = changedY1_ = 0;
    }
    return device_;
}

SDL_Texture* RenderTexture::DeviceTexture(SDL_Renderer* renderer)
{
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
    s.Image = std::move(texture);
    return s;
}

} // namespace engine
