/*
 * Supplies the texts of a tutorial part and checks that definitions are complete enough to show. A
 * tutorial is checked from the outside in: its own id and part list first, then its parts in
 * order.
 */
#include "guidance/tutorial/TutorialDefinition.hpp"

#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "ui/localisation/Translations.hpp"

namespace QMX::Guidance {

std::string TutorialPart::Dialog(const engine::Localization& texts) const
{
    return DialogString.GetLocalizedString(texts);
}

std::string TutorialPart::TriggerInstruction(const engine::Localization& texts) const
{
    // An instruction is optional, so an empty one falls back to the shared translation, whereas an
    // empty dialog makes the part invalid.
    if (InstructionString.IsEmpty())
        return UI::LocalizedStringReference(UI::Translations::TapToContinueText).GetLocalizedString(texts);
    return InstructionString.GetLocalizedString(texts);
}

bool TutorialPart::IsDefinitionValid() const
{
    if (DialogString.IsEmpty()) {
        engine::Log::Error("Tutorial part {PartName} name needs translated dialog phrase.", Name);
        return false;
    }
    if (Character.empty()) {
        engine::Log::Error("Tutorial part {PartName} name needs a character definition that speaks the dialog.", Name);
        return false;
    }
    return true;
}

bool TutorialDefinition::IsDefinitionValid() const
{
    if (TutorialId.empty()) {
        engine::Log::Error("Tutorial {TutorialName} needs unique tutorialId.", Name);
        return false;
    }
    if (Parts.empty()) {
        engine::Log::Error("Tutorial {TutorialName} needs has no tutorial parts specified.", Name);
        return false;
    }
    // Stops at the first invalid part, so a tutorial with three bad parts logs one error per
    // check.
    for (const TutorialPart& part : Parts)
        if (!part.IsDefinitionValid()) return false;
    return true;
}

} // namespace QMX::Guidance
