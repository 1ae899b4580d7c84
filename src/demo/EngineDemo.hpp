#pragma once
/// A scene that shows what the engine draws: a triangulated polygon with a hole, a line, sprites, an emoji
/// sprite, a render-target inset and a UI banner with text. The window shows it until the game's own scenes exist;
/// tests render it.

#include "engine/font/FontLibrary.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"

namespace QMX::Demo {

/// Where the demo put things, in world units, so a test can look at the right pixels.
struct EngineDemo
{
    engine::Camera* MainCamera = nullptr;
    engine::Camera* InsetCamera = nullptr;
    engine::Vec3 PolygonRing, PolygonHole, LinePoint, RedSprite, BlueSprite, EmojiSprite, Inset;
    /// The UI banner across the top of the screen, in viewport units (0..1 from the bottom-left).
    engine::Vec2 BannerViewportPoint{0.5f, 0.96f};
};

inline constexpr engine::Color kBanner{0.95f, 0.85f, 0.30f, 1};

inline constexpr engine::Color kBackground{0.08f, 0.10f, 0.18f, 1};
inline constexpr engine::Color kPolygon{0.20f, 0.75f, 0.35f, 1};
inline constexpr engine::Color kLine{1.0f, 0.55f, 0.10f, 1};

/// Builds the demo into a new scene named "EngineDemo" and makes it active.
EngineDemo BuildEngineDemo(engine::SceneManager& scenes, engine::FontLibrary& fonts);

} // namespace QMX::Demo
