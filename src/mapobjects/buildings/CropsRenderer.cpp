#include "mapobjects/buildings/CropsRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace QMX::MapObjects {

void CropsRenderer::SetGrowProgress(float progress)
{
    growProgress_ = std::clamp(progress, 0.0f, 1.0f);
    const int step = static_cast<int>(std::floor(growProgress_ * GrowthSteps));
    if (step == drawnStep_) return;
    drawnStep_ = step;
    ++version_;
}

void CropsRenderer::RegenerateMesh()
{
    roots_.clear();
    if (Density <= 0) return;
    // One seed for every field: a field looks the same each time it is built.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const float s = 1 / Density, h = s / 2;
    const float w = FieldSize.x, d = FieldSize.y;
    for (float y = -d / 2 + FieldMargin + h; y <= d / 2 - FieldMargin; y += s)
        for (float x = -w / 2 + FieldMargin + h; x <= w / 2 - FieldMargin; x += s) {
            // A random point inside the unit circle.
            float cx = 0, cy = 0;
            do {
                cx = unit(random) * 2 - 1;
                cy = unit(random) * 2 - 1;
            } while (cx * cx + cy * cy > 1);
            Blade blade;
            blade.Root = {x + PositionVariance * h * cx, y + PositionVariance * h * cy};
            blade.Height = GrassHeight - GrassHeightVariance * unit(random);
            blade.Lean = (unit(random) - 0.5f) * GrassWidth;
            roots_.push_back(blade);
        }
    // Rows further up the picture first, so nearer blades are drawn over them.
    std::stable_sort(roots_.begin(), roots_.end(), [](const Blade& a, const Blade& b) { return a.Root.y > b.Root.y; });
    ++version_;
}

void CropsRenderer::BuildLocal(engine::WorldGeometry& out)
{
    out.Clear();
    const float grown = static_cast<float>(drawnStep_) / GrowthSteps;
    if (grown <= 0 || roots_.empty()) return;
    out.Positions.reserve(roots_.size() * 3);
    out.Colors.reserve(roots_.size() * 3);
    out.UVs.reserve(roots_.size() * 3);
    out.Indices.reserve(roots_.size() * 3);
    const engine::Color tint = EffectiveColor();
    const engine::Color tip = engine::Color::Lerp(RootColor, TipColor, grown) * tint;
    const engine::Color root = RootColor * tint;
    for (const Blade& b : roots_) {
        const auto first = static_cast<std::uint32_t>(out.Positions.size());
        const float top = b.Height * grown;
        out.Positions.push_back({b.Root.x - GrassWidth / 2, b.Root.y, -0.01f});
        out.Positions.push_back({b.Root.x + GrassWidth / 2, b.Root.y, -0.01f});
        out.Positions.push_back({b.Root.x + b.Lean, b.Root.y + top, -0.01f});
        out.Colors.insert(out.Colors.end(), {root, root, tip});
        out.UVs.insert(out.UVs.end(), 3, engine::Vec2{});
        out.Indices.insert(out.Indices.end(), {first, first + 1, first + 2});
    }
}

} // namespace QMX::MapObjects
