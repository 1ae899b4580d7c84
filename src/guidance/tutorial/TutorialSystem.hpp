#pragma once

/// Plays the tutorials one at a time: shows each part (dialog overlay, cut-out, pointers, gated controls, step
/// scripts, unlocks), advances on the part's trigger, steps back on a matching back trigger, chains follow-ups,
/// remembers which tutorials are finished and keeps that in the save.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace engine {
class ConsoleRegistry;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::Economy {
class IProgressSystem;
}
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::Persistence {
class IPersistenceSystem;
struct LoadSignal;
struct SaveSignal;
} // namespace QMX::Persistence

namespace QMX::Guidance {

class ITutorialScript;
class ITutorialScriptFactory;
class TutorialDefinition;
class TutorialDefinitions;
class TutorialPart;

/// What the engine shows and runs a part with; the HUD's overlay and the pointers are bound after the tutorial,
/// so they are looked up when the first part starts.
struct TutorialPresentation
{
    ITutorialOverlayFactory& Overlays;
    IUnmaskElements& UnmaskElements;
    ISelectableDisabler& Selectables;
    IObjectPointerSystem& Pointers;
    ITutorialScriptFactory& Scripts;
};

struct TutorialSystemServices
{
    engine::SignalBus& Bus;
    const TutorialDefinitions& Tutorials;
    Economy::IProgressSystem& Progress;
    Persistence::IPersistenceSystem& Persistence;
    Core::ITimeSystem& Time;
    Online::IAnalyticsQueue& Analytics;
    /// Called once, when a part first needs the presentation; a missing service must throw.
    std::function<TutorialPresentation()> ResolvePresentation;
    /// Where "tutskip" goes; none in runs without a console.
    engine::ConsoleRegistry* Console = nullptr;
};

class TutorialSystem final : public Core::ITutorialState, public ITutorialDialogControl, public engine::IInitializable
{
public:
    enum class TelemetryAction : int32_t
    {
        Started = 0,
        Ended = 1,
    };

    static constexpr const char* FirstTutorialId = "CameraBasicsTutorial";
    static constexpr const char* SkipCommand = "tutskip";
    static constexpr const char* SkipCommandDescription =
        "skips the tutorials - can be used during the tutorial if you forgot to set the checkmark in game settings.";

    /// Registers "tutskip".
    explicit TutorialSystem(TutorialSystemServices services);
    ~TutorialSystem() override;
    TutorialSystem(const TutorialSystem&) = delete;
    TutorialSystem& operator=(const TutorialSystem&) = delete;

    /// Validates every tutorial (only logs), then subscribes to load, save, start requests, triggers, back
    /// triggers, game ready and the late elements' spawns.
    void Initialize() override;

    /// The running tutorial's id, none while idle.
    std::optional<std::string> CurrentTutorial() const override;
    /// The running tutorial, null while idle.
    const TutorialDefinition* CurrentTutorialDefinition() const { return currentTutorial_; }
    int32_t CurrentTutorialPartIndex() const { return currentTutorialPartIndex_; }
    Core::TutorialTrigger ActiveTrigger() const { return activeTrigger_; }
    /// In the order they finished.
    const std::vector<const TutorialDefinition*>& FinishedTutorials() const { return finishedTutorials_; }
    /// Raised on every start and end with the new value (null when a tutorial ends).
    engine::Event<const TutorialDefinition*> OnCurrentTutorialChanged;

    /// The running scripts' per-frame calls, last to first.
    void Update();
    void LateUpdate();

    void ShowHideDialog(bool show) override;
    void MoveDialog(Core::TutorialWindowPosition position) override;
    void UpdateInstruction(const std::string& newInstruction) override;

    /// "tutskip": unlocks what every tutorial unlocks, marks them all finished and ends the running one.
    void SkipAll();

private:
    void OnStartRequest(const std::string& tutorialId);
    void StartTutorial(const std::string& tutorialId, int32_t tutorialPartIndex, bool isLoad);
    void StartTutorialPart(const TutorialPart& part);
    void OnTrigger(Core::TutorialTrigger trigger);
    void OnBackTrigger(Core::TutorialTrigger trigger);
    void FinalizePart(bool skipAnalytics);
    void FinalizeTutorial();
    bool Unmask(const TutorialPart& part);
    void OnUnmaskElementSpawned(Core::PointableObjectId id);
    void OnPointableObjectSpawned(Core::PointableObjectId id);
    void OnGameReady();
    void OnLoad(const Persistence::LoadSignal& signal);
    void OnSave(const Persistence::SaveSignal& signal);
    void ReportAnalytics(const TutorialDefinition& tutorial, int32_t tutorialPartIndex, TelemetryAction action);
    void SetCurrentTutorial(const TutorialDefinition* tutorial);
    void SetTutorialHoldsBack(bool holdsBack);
    void UnlockOnEnter(const TutorialDefinition& tutorial);
    const TutorialPart* RunningPart() const;
    bool IsFinished(const TutorialDefinition& tutorial) const;
    TutorialPresentation& Presentation();
    /// Frees the ended parts' scripts and overlays once no call into them is under way.
    void FreeRetired();
    template <class Call> void ForEachScriptLastToFirst(Call call);

    TutorialSystemServices services_;
    std::optional<TutorialPresentation> presentation_;

    std::map<Core::PointableObjectId, bool> pointerSpawnedSuccessfully_;
    std::vector<const TutorialDefinition*> finishedTutorials_;
    std::vector<std::unique_ptr<ITutorialScript>> runningScripts_;
    const TutorialDefinition* currentTutorial_ = nullptr;
    int32_t currentTutorialPartIndex_ = 0;
    bool wasUnmaskSuccessful_ = false;
    bool selectablesDisabled_ = false;
    Core::TutorialTrigger activeTrigger_ = Core::TutorialTrigger::TutorialDialogTap;
    std::unique_ptr<ITutorialDialogWindow> spawnedTutorialOverlay_;

    // A script or overlay whose call ends its part is still on the stack: it is kept until the pass is over.
    std::vector<std::unique_ptr<ITutorialScript>> retiredScripts_;
    std::vector<std::unique_ptr<ITutorialDialogWindow>> retiredOverlays_;
    int32_t passDepth_ = 0;

    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Guidance
