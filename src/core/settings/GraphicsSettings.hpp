#pragma once

/// The renderer's settings as the video settings drive them: quality level, render scale, target frame rate,
/// shadows and post-processing. The frame pacing honours the target frame rate; the rest is recorded for
/// the renderer and shown in the settings window.

#include "engine/signals/Event.hpp"

namespace QMX::Core {

struct GraphicsSettings
{
    static constexpr int QualityLevelCount = 5;

    int QualityLevel = 2;
    float RenderScale = 1;
    int TargetFrameRate = 60;
    int ScreenRefreshRate = 60;
    float ShadowDistance = 450;
    bool PostProcessing = false;
    bool Antialiasing = false;
    bool Shadows = true;

    /// Raised after the video settings changed any of the above.
    engine::Event<> Changed;
};

} // namespace QMX::Core
