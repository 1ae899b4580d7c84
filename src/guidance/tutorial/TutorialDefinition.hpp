#pragma once

/// A tutorial as the designers write it: an ordered list of parts, each a dialog of the speaking character that
/// waits for one trigger, with what the part cuts out, points at, unlocks and runs. Loaded from
/// "Definitions/Tutorials" and checked at load.

#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/shared/SharedEnums.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "ui/localisation/LocalizedStringReference.hpp"

namespace engine {
class Localization;
}

namespace QMX::Guidance {

class TutorialPart
{
public:
    /// The part's asset name, named by load messages and validation.
    std::string Name;
    UI::LocalizedStringReference DialogString;
    UI::LocalizedStringReference InstructionString;
    /// The author's working copies; nothing reads them at run time.
    std::string DebugDialogText;
    std::string DebugTriggerInstruction;
    /// The speaking character's portrait: an emoji of our icon set.
    std::string Character;
    Core::TutorialWindowPosition WindowPosition = Core::TutorialWindowPosition::Right;
    Core::TutorialTrigger Trigger = Core::TutorialTrigger::TutorialDialogTap;
    bool DisableAllSelectables = false;
    Core::PointableObjectId UnmaskElementId = Core::PointableObjectId::Undefined;
    bool AnimateUnmasking = false;
    std::vector<Core::PointableObjectId> PointableElements;
    std::vector<Core::ProgressUnlockType> UnlockOnEntrance;
    std::vector<TutorialScript> ScriptsToRun;
    /// Authored but acted on by nothing.
    bool DisplayLeadingArrow = false;

    /// The dialog in the current language.
    std::string Dialog(const engine::Localization& texts) const;
    /// The instruction line; "Tap to continue" where the part names none.
    std::string TriggerInstruction(const engine::Localization& texts) const;
    /// Logs the first problem as an error and returns false.
    bool IsDefinitionValid() const;
};

class TutorialDefinition
{
public:
    /// The asset's name, named by validation messages.
    std::string Name;
    std::string TutorialId;
    std::vector<TutorialPart> Parts;
    /// Started as soon as this one ends; none for the last of a chain.
    const TutorialDefinition* FollowsWithTutorial = nullptr;
    /// The game is saved right after this tutorial starts.
    bool IsSaveCheckpoint = false;

    bool IsDefinitionValid() const;
};

} // namespace QMX::Guidance
