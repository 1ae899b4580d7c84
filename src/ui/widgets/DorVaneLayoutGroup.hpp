#pragma once

/// The kit's own layout of a container's children: a row, a column, or rows that wrap, with margins and
/// spacing, optionally fitting the container to its content. Re-lays every frame; meant for small containers.

#include "engine/scene/Component.hpp"

namespace QMX::UI {

enum class LayoutType : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    FlowHorizontal = 2,
};

class DorVaneLayoutGroup final : public engine::Component
{
public:
    LayoutType layoutType = LayoutType::Horizontal;
    float horizontalMargin = 0;
    float verticalMargin = 0;
    float spacing = 0;
    bool fitToContentDirection = false;
    bool centerInFlow = false;

    /// Throws std::out_of_range for a layout type outside 0..2.
    void RecalculateLayout();

protected:
    void OnEnable() override { RecalculateLayout(); }
    void Update() override { RecalculateLayout(); }
};

} // namespace QMX::UI
