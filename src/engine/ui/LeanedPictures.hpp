#pragma once
/// Pictures of leaning raw images whose texture a camera draws: warped on the CPU from what the target holds, with
/// filtering (small text survives the foreshortening) and with the target's premultiplied colours made straight
/// again (translucent parts drawn into a clear target blend once, not twice, when shown).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/scene/Ref.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class RawImage;

class LeanedPictures
{
public:
    /// The picture of `image` at `width` x `height` pixels, warped again when `redrawn` (its source changed) or
    /// when its size, lean or UV rectangle did. Null when the source cannot be read. Leaves `current` as the
    /// renderer's target.
    const Texture* Get(SDL_Renderer* sdl, RawImage& image, int width, int height, bool redrawn, SDL_Texture* current,
                       std::int64_t frame);
    /// Forgets pictures of images gone or not drawn for a while.
    void Prune(std::int64_t frame);
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry
    {
        Ref<RawImage> Owner;
        std::shared_ptr<Texture> Image;
        std::uint64_t Version = 0; // the image's mesh version warped
        std::int64_t LastUsed = 0;
    };
    void Warp(const RawImage& image, int sourceWidth, int sourceHeight, Texture& out);

    std::vector<Entry> entries_;
    std::vector<std::uint8_t> source_;
    std::vector<unsigned> sums_;
};

} // namespace engine
