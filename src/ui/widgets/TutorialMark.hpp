#pragma once

/// One call per interface element the tutorial names: its pointer target and overlay cut-out, and the controls
/// that stay usable while a part disables all others.

#include "core/contracts/Tutorial.hpp"

namespace engine {
class SceneObject;
class Selectable;
class SignalBus;
} // namespace engine

namespace QMX::UI {

/// Puts a screen-space pointer target and an overlay cut-out with `id` on `element`. Elements made after a part
/// began (cards, list items) pass the bus so that the running part finds them now.
void MarkForTutorial(engine::SceneObject& element, Core::PointableObjectId id, Core::PointablePointerType kind,
                     engine::SignalBus* bus = nullptr);

/// Keeps `control` usable while a part that waits for `trigger` disables every other control.
void KeepUsableForTutorial(engine::Selectable& control, Core::TutorialTrigger trigger);

} // namespace QMX::UI
