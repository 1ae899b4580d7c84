#pragma once
/// The base of the minigames' own renderers (the crop field), so that what switches them can find them all.

#include "engine/render/Renderer.hpp"

namespace QMX::Minigames {

class CustomRenderer : public engine::Renderer
{};

} // namespace QMX::Minigames
