/*
 * Turns a quality level or frame-rate choice into renderer values and keeps the choice in the
 * settings store. A quality change is stored, mapped to a target density or a fixed scale, limited
 * by SetResolutionScale, written to the shared GraphicsSettings and then announced through a
 * static event. The camera handler listens to that event and switches post-processing and
 * anti-aliasing to match. Start must run after construction to restore the stored choice and
 * register the console commands, whose callbacks point back at this object and are removed in the
 * destructor.
 */
#include "core/settings/VideoSettings.hpp"

#include <algorithm>
#include <cmath>

#include "core/crash/ExceptionHandler.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/settings/GraphicsSettings.hpp"
#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Screen.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog{"Video"};
VideoSettings* gInstance = nullptr;

constexpr std::string_view QualityName(QmxVideoQuality q)
{
    switch (q) {
    case QmxVideoQuality::VeryLow:
        return "VeryLow";
    case QmxVideoQuality::Low:
        return "Low";
    case QmxVideoQuality::Medium:
        return "Medium";
    case QmxVideoQuality::High:
        return "High";
    case QmxVideoQuality::VeryHigh:
        return "VeryHigh";
    }
    // Reached only by a number cast to the enum without being one of its values; the name is used
    // for logs and tags, so it does not throw.
    return "Unknown";
}

float TargetDpi(QmxVideoQuality q)
{
    switch (q) {
    case QmxVideoQuality::Low:
        return 190;
    case QmxVideoQuality::Medium:
        return 240;
    case QmxVideoQuality::High:
        return 270;
    case QmxVideoQuality::VeryHigh:
        return 350;
    default:
        return 185;
    }
}

} // namespace

VideoSettings::VideoSettings(engine::ISettingsStore& store, GraphicsSettings& graphics,
                             std::vector<Resolution> resolutions)
    : storage_(store), graphics_(graphics), resolutions_(std::move(resolutions))
{
    gInstance = this;
    // SupportedResolutions reads resolutions_, which the initialiser list has already filled; an
    // empty list falls back to 1920x1080 at 60.
    const auto supported = SupportedResolutions();
    native_ = supported.empty() ? Resolution{1920, 1080, 60} : supported.front();
}

VideoSettings::~VideoSettings()
{
    // A later instance may have replaced this one, and its pointer must survive this destructor.
    if (gInstance == this) gInstance = nullptr;
    // The command callbacks capture this, so they must be gone before the object is; console_
    // stays null if Start never ran or got no console.
    if (console_)
        for (const char* name : {"quality", "fps", "dpi", "renderscale"})
            console_->Unregister(name);
}

VideoSettings* VideoSettings::Instance()
{
    return gInstance;
}

engine::Event<const ValueChangedArgs<QmxVideoQuality>&>& VideoSettings::Changed()
{
    // One event is shared by all instances and created on first use, so listeners can subscribe
    // without holding a VideoSettings.
    static engine::Event<const ValueChangedArgs<QmxVideoQuality>&> changed;
    return changed;
}

int VideoSettings::NumberOfQualitiesAvailable() const
{
    return GraphicsSettings::QualityLevelCount;
}

QmxVideoQuality VideoSettings::Quality() const
{
    // With a single level the cached value is ignored, so callers see High even before the first
    // SetQuality.
    return NumberOfQualitiesAvailable() == 1 ? QmxVideoQuality::High : cachedQuality_;
}

void VideoSettings::SetQuality(QmxVideoQuality quality)
{
    // Must be read before cachedQuality_ is overwritten, or the event would report the new value
    // as the previous one.
    const QmxVideoQuality previous = Quality();
    // Stored ahead of the single-level override, so the store keeps the level that was asked for
    // while the renderer gets High.
    storage_.SetVideoQuality(quality);
    if (NumberOfQualitiesAvailable() == 1) {
        kLog.Information("Only one quality is available, overriding quality to high.");
        quality = QmxVideoQuality::High;
    }
    // Set before the scale, because SetResolutionScale already raises graphics_.Changed and its
    // listeners should see the new level. Listeners therefore run more than once per quality
    // change and must tolerate it.
    graphics_.QualityLevel = static_cast<int>(quality);
    cachedQuality_ = quality;
    if (quality == QmxVideoQuality::VeryLow)
        SetResolutionScale(0.25f);
    else
        SetDPI(TargetDpi(quality));
    kLog.Debug("Applying quality: {QualityValue}", std::string(QualityName(quality)));
    graphics_.Changed.Invoke();
    Changed().Invoke(ValueChangedArgs<QmxVideoQuality>{previous, quality});
    ExceptionHandler::SetTag("quality", QualityTagName(quality));
}

SmoothnessPreference VideoSettings::Smoothness() const
{
    return storage_.SmoothnessPreference();
}

void VideoSettings::SetSmoothness(SmoothnessPreference smoothness)
{
    storage_.SetSmoothnessPreference(smoothness);
    SetFPS(GetFpsForSmoothness(smoothness));
}

int VideoSettings::GetFpsForSmoothness(SmoothnessPreference smoothness) const
{
    switch (smoothness) {
    case SmoothnessPreference::Medium45:
        return 45;
    case SmoothnessPreference::High60:
        return 60;
    case SmoothnessPreference::Uncapped:
        // Read at the moment of the call, so a later change of the refresh rate takes effect only
        // when the smoothness is set again.
        return graphics_.ScreenRefreshRate;
    default:
        return 30;
    }
}

void VideoSettings::SetFPS(int fps)
{
    kLog.Information("Adjusting FPS to {FpsValue}", fps);
    graphics_.TargetFrameRate = fps;
    graphics_.Changed.Invoke();
}

void VideoSettings::SetDPI(float preferredDpi)
{
    // Share of the screen's own density: on a 400 dpi screen Medium gives 240 / 400 = 0.6, while
    // VeryHigh gives 0.875, which SetResolutionScale cuts to 0.75.
    const float scale = preferredDpi / engine::Screen::Dpi();
    kLog.Information("Setting DPI to {DpiValue} which is {RenderScale:P} of resolution", preferredDpi, scale);
    SetResolutionScale(scale);
}

void VideoSettings::SetResolutionScale(float renderScale)
{
    float s = std::clamp(renderScale, MinRenderScale, MaxRenderScale);
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
    // Keeps at least 440 rendered rows: at height 1080 a scale of 0.25 would leave 270, so it
    // becomes about 0.407. This runs after the clamp, so on a screen 480 high the result is about
    // 0.917, above MaxRenderScale. A height of 0 skips the step and avoids dividing by zero.
    if (height > 0 && s * static_cast<float>(height) < 440.0f) {
        s = 440.0f / static_cast<float>(height);
        kLog.Information("Clamping render scale to {RenderScale} because it would be too low", s);
    }
    kLog.Information("Setting render scale to {RenderScale}, with {ResolutionWidth}x{ResolutionHeight} screen, native: "
                     "{NativeWidth}x{NativeHeight}, effective: {EffectiveWidth}x{EffectiveHeight}",
                     s, width, height, native_.Width, native_.Height, static_cast<int>(s * static_cast<float>(width)),
                     static_cast<int>(s * static_cast<float>(height)));
    graphics_.RenderScale = s;
    graphics_.Changed.Invoke();
}

float VideoSettings::RenderScale() const
{
    return graphics_.RenderScale;
}

float VideoSettings::ScreenScale() const
{
    // A 960 wide screen on a 1920 wide native mode gives 0.5; the cast keeps the division from
    // truncating to an integer.
    return native_.Width > 0 ? static_cast<float>(engine::Screen::Width()) / static_cast<float>(native_.Width) : 1;
}

void VideoSettings::AdjustShadowsToCameraState(MapViewState viewState)
{
    float distance = 0;
    switch (viewState) {
    case MapViewState::Local:
        distance = LocalFarClip;
        break;
    case MapViewState::Global:
        distance = GlobalFarClip;
        break;
    default:
        throw ArgumentOutOfRangeError("viewState");
    }
    kLog.Verbose("Adjusting shadow distance to {Distance} when camera is {CameraViewState}", distance,
                 viewState == MapViewState::Local ? "Local" : "Global");
    graphics_.ShadowDistance = distance;
}

std::vector<Resolution> VideoSettings::SupportedResolutions() const
{
    std::vector<Resolution> out;
    for (Resolution r : resolutions_) {
        // Portrait and square modes are turned to landscape and lose their refresh rate: 1080x2400
        // at 120 becomes 2400x1080 at 0.
        if (r.Height >= r.Width) r = {r.Height, r.Width, 0};
        out.push_back(r);
    }
    // Sorts by pixel count, multiplied in 64 bits so large modes cannot overflow; modes of equal
    // area keep their given order, which also decides which of them becomes native.
    std::stable_sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return int64_t{a.Width} * a.Height > int64_t{b.Width} * b.Height;
    });
    return out;
}

void VideoSettings::Start(engine::ConsoleRegistry* console)
{
    // A single level forces High and 60 and stores both. Otherwise stored values are applied only
    // if the auto-set flag is on; without it the renderer values stay untouched here.
    if (NumberOfQualitiesAvailable() == 1) {
        SetQuality(QmxVideoQuality::High);
        SetSmoothness(SmoothnessPreference::High60);
    } else if (WereVideoSettingsAutoSet()) {
        SetQuality(storage_.VideoQuality());
        SetSmoothness(storage_.SmoothnessPreference());
        kLog.Debug("Restoring quality from stored settings: {Quality}, {Smoothness}",
                   std::string(QualityName(Quality())), static_cast<int>(Smoothness()));
    }
    console_ = console;
    if (!console_) return;
    console_->RegisterInt("quality", "Set quality level to 0/1/2/3/4.", [this](int level) {
        // The limit follows the available count: with five levels 4 passes and 5 throws. The check
        // comes before the cast, so no number outside the range reaches SetQuality.
        if (level < 0 || level >= NumberOfQualitiesAvailable())
            throw ArgumentOutOfRangeError("quality", "The quality levels are 0 to 4.");
        SetQuality(static_cast<QmxVideoQuality>(level));
    });
    console_->RegisterInt("fps", "Sets target fps to given value.", [this](int fps) {
        if (fps <= 0) throw ArgumentOutOfRangeError("fps", "The frame rate must be above 0.");
        SetFPS(fps);
    });
    console_->RegisterFloat("dpi", "Sets dpi to given value.", [this](float dpi) {
        // Written as a negation so that NaN, which fails every comparison, is rejected along with
        // zero and negatives.
        if (!(dpi > 0)) throw ArgumentOutOfRangeError("dpi", "The density must be above 0.");
        SetDPI(dpi);
    });
    console_->RegisterFloat("renderscale", "Sets render scale (0-1) to given value.", [this](float scale) {
        // NaN would pass through std::clamp unchanged; finite values outside the range are
        // accepted and limited later, so 2 ends as 0.75.
        if (!std::isfinite(scale)) throw ArgumentOutOfRangeError("renderscale", "The scale must be a number.");
        SetResolutionScale(scale);
    });
}

float VideoSettings::QualityLevelScaled(float min, float max, int level, int levelCount)
{
    // A single level sits three quarters up the range, the same place as level 3: for 10 to 50
    // both give 40.
    if (levelCount == 1) return min + 0.75f * (max - min);
    return min + static_cast<float>(level) * (max - min) / 4.0f;
}

std::string VideoSettings::QualityTypeToTranslatedString(QmxVideoQuality quality)
{
    switch (quality) {
    case QmxVideoQuality::VeryLow:
        return "GraphicsQualityVeryLow";
    case QmxVideoQuality::Low:
        return "GraphicsQualityLow";
    case QmxVideoQuality::Medium:
        return "GraphicsQualityMedium";
    case QmxVideoQuality::High:
        return "GraphicsQualityHigh";
    case QmxVideoQuality::VeryHigh:
        return "GraphicsQualityVeryHigh";
    }
    throw ArgumentOutOfRangeError("quality");
}

std::string VideoSettings::QualityTagName(QmxVideoQuality quality)
{
    return Extensions::ToLowerSnakeCase(QualityName(quality));
}

CameraPostProcessQualityHandler::CameraPostProcessQualityHandler(GraphicsSettings& graphics, const VideoSettings& video,
                                                                 engine::ConsoleRegistry* console)
    : graphics_(graphics), console_(console)
{
    // The event reports only later changes, so the current quality is applied separately just
    // below.
    changed_ = VideoSettings::Changed().Subscribe(
        [this](const ValueChangedArgs<QmxVideoQuality>& args) { Apply(args.CurrentValue); });
    Apply(video.Quality());
    if (!console_) return;
    console_->RegisterInt("postprocess", "Turns postprocess on or off", [this](int on) {
        // Only 1 switches it on; any other number switches it off. The next quality change
        // overwrites this through Apply, whereas the shadows switch is left alone there.
        graphics_.PostProcessing = on == 1;
        graphics_.Changed.Invoke();
    });
    console_->RegisterInt("shadows", "Turns shadows on or off", [this](int on) {
        graphics_.Shadows = on == 1;
        graphics_.Changed.Invoke();
    });
}

CameraPostProcessQualityHandler::~CameraPostProcessQualityHandler()
{
    if (!console_) return;
    console_->Unregister("postprocess");
    console_->Unregister("shadows");
}

void CameraPostProcessQualityHandler::Apply(QmxVideoQuality quality)
{
    const bool on = static_cast<int>(quality) > 2;
    graphics_.PostProcessing = on;
    graphics_.Antialiasing = on;
    graphics_.Changed.Invoke();
}

} // namespace QMX::Core
