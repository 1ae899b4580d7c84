#pragma once

/// Builds a part's dialog window with its dark overlay under the HUD's main host.

#include <memory>

#include "guidance/tutorial/TutorialDialogWindow.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"

namespace QMX::Guidance {

class TutorialOverlayFactory final : public ITutorialOverlayFactory
{
public:
    explicit TutorialOverlayFactory(TutorialDialogWindowServices services,
                                    float lettersPerSecond = TutorialDialogWindow::DefaultLettersPerSecond)
        : services_(services), lettersPerSecond_(lettersPerSecond)
    {}

    /// An `OwnedTutorialDialogWindow`: the window removes itself and its overlay when it is destroyed.
    std::unique_ptr<ITutorialDialogWindow> Create() override;
    /// The window component itself, for callers that keep it on their own (tests, the engine's lookup).
    TutorialDialogWindow& Build();

private:
    TutorialDialogWindowServices services_;
    float lettersPerSecond_;
};

} // namespace QMX::Guidance
