#pragma once
/// Whether the labels of a window read as sharp in a picture of the screen: a label drawn from glyphs made for
/// its size on screen has edges that go from its ink to its background within a pixel or two; glyphs made for a
/// much smaller size and stretched (a window that scaled in from nothing) fade over many pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Png.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace apptest {

struct LabelSharpness
{
    std::string Path; // the label's object, from its scene's root
    std::string Text;
    int Width = 0, Height = 0; // the pixels looked at
    double Contrast = 0;       // between its ink and its background, 0..255
    double Edge = 0;           // the steepest steps between neighbouring pixels, as a share of the contrast
};

/// Steps this steep or steeper, as a share of ink against background, are a sharp label's edges.
constexpr double SharpEdge = 0.3;

/// Luminance of a pixel of the picture, 0..255.
inline double Luma(const engine::PngImage& image, int x, int y)
{
    const std::uint32_t p = image.At(x, y);
    return 0.299 * static_cast<double>(p >> 24) + 0.587 * static_cast<double>((p >> 16) & 0xFF) +
           0.114 * static_cast<double>((p >> 8) & 0xFF);
}

/// How sharp a label is drawn in the picture, over the screen rectangle its glyphs cover; the label's contrast is
/// zero when too little of it is on screen to say.
inline LabelSharpness MeasureLabel(const engine::PngImage& image, engine::Text& label)
{
    LabelSharpness m;
    m.Text = label.GetText();
    m.Path = label.Object().Name();
    for (const engine::SceneObject* o = label.Object().Parent(); o; o = o->Parent())
        m.Path = o->Name() + "/" + m.Path;
    const engine::UiMesh& mesh = label.GetMesh();
    if (mesh.Vertices.empty()) return m;
    // The glyphs' bounds on the screen (pixels from the bottom-left), then the picture's rows from the top.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::UiVertex& v : mesh.Vertices) {
        const engine::Vec3 s = label.Transform().TransformPoint({v.Position.x, v.Position.y, 0});
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    const float h = static_cast<float>(engine::Screen::Height());
    const float sx = static_cast<float>(image.Width) / static_cast<float>(engine::Screen::Width());
    const float sy = static_cast<float>(image.Height) / h;
    const int left = std::max(0, static_cast<int>(std::floor(x0 * sx)));
    const int right = std::min(image.Width - 1, static_cast<int>(std::ceil(x1 * sx)));
    const int top = std::max(0, static_cast<int>(std::floor((h - y1) * sy)));
    const int bottom = std::min(image.Height - 1, static_cast<int>(std::ceil((h - y0) * sy)));
    m.Width = right - left + 1;
    m.Height = bottom - top + 1;
    if (m.Width < 8 || m.Height < 8) return m;
    std::vector<double> lumas, steps;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double l = Luma(image, x, y);
            lumas.push_back(l);
            double step = 0;
            if (x < right) step = std::max(step, std::fabs(Luma(image, x + 1, y) - l));
            if (y < bottom) step = std::max(step, std::fabs(Luma(image, x, y + 1) - l));
            steps.push_back(step);
        }
    // Percentiles, so that a stray pixel of what lies behind does not decide.
    const auto at = [](std::vector<double>& v, double share) {
        const auto k = static_cast<std::size_t>(share * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    };
    m.Contrast = at(lumas, 0.99) - at(lumas, 0.01);
    // A glyph's outline is a small share of its box: the steepest percent of the steps are its edges.
    const double steepest = at(steps, 0.99);
    m.Edge = m.Contrast > 0 ? steepest / m.Contrast : 0;
    return m;
}

/// The labels below `window` that are on screen with ink that stands out from their background, and whose glyphs
/// are drawn soft: empty when every one reads sharp. `measured` gets every label looked at.
inline std::vector<LabelSharpness> BlurredLabels(const std::filesystem::path& picture, engine::SceneObject& window,
                                                 std::vector<LabelSharpness>* measured = nullptr)
{
    const engine::PngImage image = engine::ReadPng(picture);
    std::vector<LabelSharpness> blurred;
    for (engine::Text* label : window.GetComponentsInChildren<engine::Text>()) {
        if (!label->IsActiveAndEnabled() || label->GetText().empty()) continue;
        // Faded out, or too faint to tell: nothing a player reads.
        if (engine::CanvasGroup::Resolve(label->Object()).Alpha < 0.99f || label->GetColor().a < 0.5f) continue;
        const LabelSharpness m = MeasureLabel(image, *label);
        if (m.Contrast < 60) continue;
        if (measured) measured->push_back(m);
        if (m.Edge < SharpEdge) blurred.push_back(m);
    }
    return blurred;
}

} // namespace apptest
