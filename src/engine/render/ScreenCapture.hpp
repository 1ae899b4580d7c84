#pragma once
/// The picture of the screen as the game stands now, for effects that show the game behind something else.

#include <memory>

#include "engine/render/Texture.hpp"

namespace engine {

class IScreenCapture
{
public:
    virtual ~IScreenCapture() = default;
    /// The whole screen drawn now, opaque, at the screen's size in pixels; one flat colour where this run draws
    /// nothing (headless without pictures).
    virtual std::shared_ptr<Texture> CaptureScreen() = 0;
};

/// Rows of RGB bytes from the top, as a device reads a frame, into an opaque texture.
std::shared_ptr<Texture> TextureFromRgb(int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace engine
