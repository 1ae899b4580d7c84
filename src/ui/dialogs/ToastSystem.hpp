#pragma once

/// Short messages over everything on screen, one at a time in the order asked: fade in, hold, fade out.

#include <deque>
#include <string>

#include "engine/di/Lifecycle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class CanvasGroup;
class IFrameClock;
class SceneManager;
class Text;
} // namespace engine

namespace QMX::UI {

class IToastSystem
{
public:
    virtual ~IToastSystem() = default;
    virtual void ShowToast(const std::string& message, float durationSec) = 0;
};

struct ToastData
{
    std::string Message;
    float Duration = 0;
};

/// The toast widget: its own top-most canvas, a panel and a label faded by a canvas group.
class DorVaneToastUI final : public engine::Component
{
public:
    static constexpr float FadeTimeSec = 0.25f;
    static constexpr int SortingOrder = 32767;

    /// Builds a toast as a new root object of the active scene (the template).
    static DorVaneToastUI& Create(engine::SceneManager& scenes, engine::TweenManager& tweens);

    void Initialize(const std::string& message, float durationSec);
    /// Fades in, holds for the duration less both fades (none below 0.5 s), fades out, then destroys itself.
    void Show();

    float DurationSec() const { return durationSec_; }
    engine::Text& Label() const { return *text_; }
    engine::CanvasGroup& Group() const { return *canvasGroup_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::CanvasGroup* canvasGroup_ = nullptr;
    float durationSec_ = 0;
    engine::SequenceHandle toastSequence_;
};

class ToastSystem final : public IToastSystem, public engine::ITickable
{
public:
    ToastSystem(engine::SceneManager& scenes, engine::TweenManager& tweens, const engine::IFrameClock& clock);

    void ShowToast(const std::string& message, float durationSec) override;
    /// Counts the shown toast's time down in engine time and starts the next when it is up.
    void Tick() override;

    bool ToastInProgress() const { return toastInProgress_; }
    std::size_t Queued() const { return toastsList_.size(); }
    /// The toast showing now, if any (gone once it destroyed itself).
    DorVaneToastUI* Current() const { return current_.Get(); }

private:
    void NextStep();

    engine::SceneManager& scenes_;
    engine::TweenManager& tweens_;
    const engine::IFrameClock& clock_;
    std::deque<ToastData> toastsList_;
    bool toastInProgress_ = false;
    double timeLeft_ = 0;
    engine::Ref<DorVaneToastUI> current_;
};

} // namespace QMX::UI
