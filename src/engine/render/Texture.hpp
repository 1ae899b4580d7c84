#pragma once
/// Pictures in memory (RGBA, 8 bits a channel), uploaded to the renderer when drawn.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

/// What a coordinate outside 0..1 shows: the texture's edge, or the texture again.
enum class TextureWrap
{
    Clamp,
    Repeat,
};

class Texture
{
public:
    Texture(int width, int height);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads a PNG (or any format the image library knows); throws std::runtime_error naming the file.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// One flat colour, for untextured looks and tests.
    static std::shared_ptr<Texture> Solid(int width, int height, Color colour);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// Changes pixels; the next draw uploads them again.
    std::vector<std::uint8_t>& EditPixels();
    /// Changes the pixels of one rectangle, clamped to the texture: the first of its pixels, rows `Width() * 4`
    /// bytes apart. The next draw uploads only the rectangle around what changed since the last (atlas pages).
    std::uint8_t* EditRect(int x, int y, int w, int h);
    /// Grows with every change of the pixels.
    std::uint64_t Version() const { return version_; }
    std::string Name;
    bool Smooth = true; // linear filtering
    /// Repeat: renderers cut what they draw with it where its repeats meet (TextureRepeat.hpp).
    TextureWrap Wrap = TextureWrap::Clamp;
    /// Gains pixels only where nothing was drawn from yet (atlas pages): what was drawn from it stays right.
    bool GrowsOnly = false;
    /// A point whose texels and their neighbours are opaque white: a plain-colour triangle sampling only there
    /// looks as it does without a texture, so it can share this texture's draw call.
    std::optional<Vec2> WhiteUv;
    /// Keeps two renderer-side copies and takes a change into the one the frames before no longer draw from:
    /// a driver that draws a frame while the next is built would otherwise hold the change until that frame is
    /// drawn (atlas pages, which gain pictures while they are drawn from).
    bool TwoCopies = false;

    /// The renderer-side texture, made or refreshed as needed. Main thread only.
    virtual SDL_Texture* DeviceTexture(SDL_Renderer* renderer);
    /// Forgets every renderer-side texture made for `renderer`, before the renderer goes away.
    static void ReleaseAllFor(SDL_Renderer* renderer);

protected:
    /// Without pixels in memory: for textures whose pixels live only on the renderer's side.
    struct DeviceOnly
    {};
    Texture(int width, int height, DeviceOnly);
    void ReleaseDevice();
    void Track();

    /// What a renderer-side copy lacks of the pixels: nothing, all of them, or a rectangle around the changes.
    struct Missing
    {
        bool All = true;
        int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // empty when nothing is missing
        void Add(int x0, int y0, int x1, int y1);
        bool Any() const { return All || X1 > X0; }
    };
    void Upload(SDL_Texture* copy, Missing& missing);

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    SDL_Texture* device_ = nullptr;
    SDL_Texture* spare_ = nullptr; // the second copy, when two are kept
    Missing missing_, spareMissing_;
    SDL_Renderer* deviceOwner_ = nullptr;
};

/// A texture a camera renders into, shown elsewhere (a UI image, an inset).
class RenderTexture final : public Texture
{
public:
    /// What a camera draws stays on the renderer's side, so no picture of the screen's size is held in memory.
    RenderTexture(int width, int height) : Texture(width, height, DeviceOnly{}) {}
    SDL_Texture* DeviceTexture(SDL_Renderer* renderer) override;
};

/// A rectangle of a texture shown as a flat quad, with its pivot and pixels per world unit.
struct Sprite
{
    std::shared_ptr<Texture> Image;
    float X = 0, Y = 0, Width = 0, Height = 0; // pixels, origin bottom-left of the texture
    Vec2 Pivot{0.5f, 0.5f};                    // normalised within the rectangle
    float PixelsPerUnit = 100;
    std::string Name;

    static Sprite Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
};

} // namespace engine
