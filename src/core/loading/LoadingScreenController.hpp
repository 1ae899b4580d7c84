#pragma once

/// The loading screen's view: shows and hides the screen object, draws the bar and its percentage, and
/// raises the system's Disappeared after the linger. Registers the "loading" and "finish_loading" commands.

#include <memory>
#include <optional>
#include <string>

#include "core/loading/LoadingTips.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
class Localization;
class RectTransform;
class Scene;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Core {

class CrashReportProfiledOperation;
class LoadingScreenSystem;

class LoadingScreenController final : public engine::Component
{
public:
    LoadingScreenController(LoadingScreenSystem& system, const engine::IFrameClock& clock,
                            engine::ConsoleRegistry* console);
    ~LoadingScreenController() override;

    /// The screen object (shown and hidden), the bar's fill and the percentage label.
    void SetParts(engine::SceneObject& screen, engine::RectTransform& barFill, engine::Text& label);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// "{0:N0}%" of ceil(progress × 100).
    static std::string ProgressLabel(float progress);
    float BarProgress() const { return barProgress_; }
    bool IsScreenActive() const;

private:
    void SetBarProgress(float progress);

    LoadingScreenSystem& system_;
    const engine::IFrameClock& clock_;
    engine::ConsoleRegistry* console_;
    engine::Ref<engine::SceneObject> screen_;
    engine::Ref<engine::RectTransform> barFill_;
    engine::Ref<engine::Text> label_;
    float barProgress_ = 0;
    std::optional<double> lingerEndsAt_;
    // The start-up trace's "finishing" span, opened once when the final fill begins.
    std::unique_ptr<CrashReportProfiledOperation> finishingSpan_;
};

/// What the screen shows besides its bar: the splash pictures and the seed of its random picks.
struct LoadingScreenLook
{
    std::vector<LoadingSplash> Splashes = {};
    std::uint32_t Seed = 1;
};

/// Builds the loading screen on its own overlay canvas over everything else in the scene, shown from the
/// first frame: a splash picture, the title, the bar, a tip. Texts come from the "QMXLang" table.
LoadingScreenController& BuildLoadingScreen(engine::Scene& scene, LoadingScreenSystem& system,
                                            const engine::IFrameClock& clock, engine::ConsoleRegistry* console,
                                            const engine::Localization& texts, LoadingScreenLook look = {});

} // namespace QMX::Core
