#include "guidance/tutorial/TutorialDefinition.hpp"

#include "engine/l10n/Localization.hpp"

namespace QMX::Guidance {

// The dialog window's texts; the definitions' loading and validation grow beside them.

std::string TutorialPart::Dialog(const engine::Localization& texts) const
{
    return DialogString.GetLocalizedString(texts);
}

std::string TutorialPart::TriggerInstruction(const engine::Localization& texts) const
{
    if (InstructionString.IsEmpty())
        return UI::LocalizedStringReference("QMXLang", "TapToContinueText").GetLocalizedString(texts);
    return InstructionString.GetLocalizedString(texts);
}

} // namespace QMX::Guidance
