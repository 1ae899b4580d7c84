#pragma once
/// Draws a line through a set of UI rectangles, redrawn only when one of them moved.

#include <optional>
#include <vector>

#include "engine/render/Renderers.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::Core {

class LineConnector final : public engine::Component
{
public:
    std::vector<engine::Ref<engine::RectTransform>> transforms;

    void Awake() override;
    void Update() override;

private:
    std::optional<std::vector<engine::Vec2>> previousPositions_;
    engine::Ref<engine::RectTransform> rt_;
    engine::Ref<engine::LineRenderer> lr_;
};

} // namespace QMX::Core
