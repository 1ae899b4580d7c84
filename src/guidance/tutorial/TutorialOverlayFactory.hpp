#pragma once

/// Builds a part's dialog window with its dark overlay under the HUD's main host.

#include <memory>

#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "guidance/tutorial/TutorialDialogWindow.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace QMX::Guidance {

class TutorialOverlayFactory final : public ITutorialOverlayFactory
{
public:
    explicit TutorialOverlayFactory(TutorialDialogWindowServices services,
                                    float lettersPerSecond = TutorialDialogWindow::DefaultLettersPerSecond);
    TutorialOverlayFactory(const TutorialOverlayFactory&) = delete;
    TutorialOverlayFactory& operator=(const TutorialOverlayFactory&) = delete;

    /// An `OwnedTutorialDialogWindow`: the window removes itself and its overlay when it is destroyed.
    std::unique_ptr<ITutorialDialogWindow> Create() override;
    /// The window component itself, for callers that keep it on their own (tests, the engine's lookup).
    TutorialDialogWindow& Build();

private:
    TutorialDialogWindowServices services_;
    float lettersPerSecond_;
    // A part that starts while a minigame runs shows over it at once; the latest part's overlay follows the
    // minigame's start and end.
    bool minigameRuns_ = false;
    engine::Ref<TutorialOverMinigames> latest_;
    engine::Subscription onMinigame_;
};

} // namespace QMX::Guidance
