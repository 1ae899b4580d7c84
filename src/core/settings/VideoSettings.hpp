#pragma once

/// The five video quality levels and four frame-rate choices applied to the renderer, stored in the settings
/// store and restored at start.

#include <span>
#include <string>
#include <vector>

#include "core/config/SettingsStorage.hpp"
#include "core/shared/EventArgs.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class ConsoleRegistry;
class ISettingsStore;
} // namespace engine

namespace QMX::Core {

struct GraphicsSettings;

struct Resolution
{
    int Width = 0;
    int Height = 0;
    int RefreshRate = 0;
};

class IVideoSettings
{
public:
    virtual ~IVideoSettings() = default;
};

class VideoSettings final : public IVideoSettings
{
public:
    static constexpr float LocalFarClip = 450;
    static constexpr float GlobalFarClip = 3500;
    static constexpr float MinRenderScale = 0.25f;
    static constexpr float MaxRenderScale = 0.75f;

    /// `resolutions` are the screen's modes (any order); the first landscape one by size is the native one.
    VideoSettings(engine::ISettingsStore& store, GraphicsSettings& graphics, std::vector<Resolution> resolutions = {});
    ~VideoSettings();

    static VideoSettings* Instance();
    /// Raised on every quality change, also to the same value.
    static engine::Event<const ValueChangedArgs<QmxVideoQuality>&>& Changed();

    int NumberOfQualitiesAvailable() const;
    QmxVideoQuality Quality() const;
    void SetQuality(QmxVideoQuality quality);
    SmoothnessPreference Smoothness() const;
    void SetSmoothness(SmoothnessPreference smoothness);
    int GetFpsForSmoothness(SmoothnessPreference smoothness) const;
    void SetFPS(int fps);
    void SetDPI(float preferredDpi);
    void SetResolutionScale(float renderScale);
    float RenderScale() const;
    float ScreenScale() const;
    bool WereVideoSettingsAutoSet() const { return storage_.WereVideoSettingsAutoSet(); }
    void SetWereVideoSettingsAutoSet(bool value) { storage_.SetWereVideoSettingsAutoSet(value); }
    void AdjustShadowsToCameraState(MapViewState viewState);
    const Resolution& NativeResolution() const { return native_; }
    /// Largest first, every entry landscape.
    std::vector<Resolution> SupportedResolutions() const;

    /// Restores the stored choice when the benchmark made one, and registers the video console commands.
    void Start(engine::ConsoleRegistry* console);

    /// min + level × (max − min) / 4.
    static float QualityLevelScaled(float min, float max, int level, int levelCount);
    /// The translation key of the quality's name; ArgumentOutOfRangeError for another value.
    static std::string QualityTypeToTranslatedString(QmxVideoQuality quality);
    /// "very_low" for VeryLow.
    static std::string QualityTagName(QmxVideoQuality quality);

private:
    SettingsStorage storage_;
    GraphicsSettings& graphics_;
    std::vector<Resolution> resolutions_;
    Resolution native_;
    QmxVideoQuality cachedQuality_ = QmxVideoQuality::VeryLow;
    engine::ConsoleRegistry* console_ = nullptr;
};

/// Switches post-processing and anti-aliasing with the quality (on above Medium), and offers the
/// "postprocess" and "shadows" commands.
class CameraPostProcessQualityHandler
{
public:
    CameraPostProcessQualityHandler(GraphicsSettings& graphics, const VideoSettings& video,
                                    engine::ConsoleRegistry* console);
    ~CameraPostProcessQualityHandler();
    void Apply(QmxVideoQuality quality);

private:
    GraphicsSettings& graphics_;
    engine::ConsoleRegistry* console_;
    engine::Subscription changed_;
};

} // namespace QMX::Core
