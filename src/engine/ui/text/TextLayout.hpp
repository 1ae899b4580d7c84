#pragma once
/// Places the glyphs of parsed rich text in a rectangle: runs per font, wrapping, alignment, best fit.

#include <vector>

#include "engine/render/CameraProjection.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextAnchor.hpp"
#include "engine/ui/text/RichText.hpp"

namespace engine {

class UiResources;

enum class HorizontalWrapMode
{
    Wrap = 0,
    Overflow = 1,
};

enum class VerticalWrapMode
{
    Truncate = 0,
    Overflow = 1,
};

struct TextSettings
{
    float FontSize = 32;
    bool Bold = false;
    Color Colour = Color::White();
    TextAnchor Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    float LineSpacing = 1;
    /// Screen pixels per layout unit: glyphs are rasterised at their size on screen, so they stay sharp.
    float PixelScale = 1;
};

struct TextLayoutResult
{
    float Width = 0;  // widest line
    float Height = 0; // all lines
    int Lines = 0;
    int VisibleLines = 0;
    bool Fits = true; // every line inside the rectangle (height, and width when not wrapping)
};

/// Lays out `elements` in `rect` (the rectangle's own space). With `mesh`, appends the quads. A size-less rect
/// (width <= 0) does not wrap.
TextLayoutResult LayoutText(const std::vector<RichElement>& elements, const TextSettings& settings, Rect rect,
                            UiResources* resources, UiMesh* mesh);

} // namespace engine
