#pragma once
/// Clips what its subtree draws, and where it takes pointers, to its rectangle on screen.

#include "engine/scene/Component.hpp"

namespace engine {

class RectMask final : public Component
{
public:
    /// Extra pixels kept around the rectangle.
    float Padding = 0;
};

} // namespace engine
