#pragma once

/// The building blocks the building feature views lay out with: a column, a text line, a button, a bar with
/// its time label, and the clearing of a host.

#include <string>

#include "engine/math/Vector.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine
namespace QMX::UI {
class ProgressableDisplayUI;
class TimeableDisplayUI;
} // namespace QMX::UI

namespace QMX::Hud::ViewParts {

inline const engine::Color Ink{0.12f, 0.14f, 0.2f, 1};
inline const engine::Color Action{0.16f, 0.62f, 0.38f, 1};
inline const engine::Color Cancel{0.75f, 0.25f, 0.22f, 1};
inline const engine::Color Send{0.2f, 0.45f, 0.85f, 1};
inline const engine::Color Premium{0.55f, 0.3f, 0.85f, 1};
inline const engine::Color Track{0.82f, 0.82f, 0.8f, 1};
inline const engine::Color Glow{1, 0.84f, 0.2f, 0.8f};
inline const engine::Color Card{1, 1, 1, 0.7f};

/// A stretched vertical column under `host`.
engine::UiBuilder Column(engine::SceneObject& host, const char* name);
/// A horizontal row of the given height.
engine::UiBuilder Row(engine::UiBuilder& parent, const char* name, float height, float spacing = 20);
engine::Text& Line(engine::UiBuilder& column, const char* name, float height, float size,
                   engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft);
engine::Button& ButtonIn(engine::UiBuilder& row, const char* name, const std::string& label, engine::Color colour,
                         float width);

/// A bar and the time label beside it, both bound to a job by their display components.
struct ProgressParts
{
    engine::SceneObject* Container = nullptr;
    UI::ProgressableDisplayUI* Progress = nullptr;
    UI::TimeableDisplayUI* Time = nullptr;
};
ProgressParts ProgressRow(engine::UiBuilder& parent, const char* name, float barShare = 0.6f);

/// Lets the label take translated texts that follow a language change.
engine::Text& Translatable(engine::Text& label);

/// Destroys every child of `host` (at the end of the frame).
void ClearChildren(engine::SceneObject& host);

} // namespace QMX::Hud::ViewParts
