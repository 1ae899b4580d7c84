#pragma once

/// Removes a development-only scene object when it starts, so none survives the start of a shipped build.

#include "engine/scene/Component.hpp"

namespace QMX::Core {

class BuildConfigDestructor final : public engine::Component
{
public:
    bool IsAdminTool = false;
    bool DisableInsteadOfDestroying = false;

    void Start() override;
};

} // namespace QMX::Core
