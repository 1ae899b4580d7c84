#pragma once

/// Every tutorial the game can play, read once from "Definitions/Tutorials" (one file per tutorial).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Definitions.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"

namespace engine {
class AssetStore;
class Localization;
} // namespace engine

namespace QMX::Guidance {

class TutorialDefinitions
{
public:
    static constexpr std::string_view Folder = "Definitions/Tutorials";
    static constexpr std::string_view Kind = "TutorialDefinition";

    TutorialDefinitions() = default;
    /// A file that cannot be read (bad JSON, a wrong type, an unknown enumerator, a text the tables lack, a
    /// follow-up that names no loaded tutorial) is logged naming the file and the field, listed in Errors and
    /// left out; the others still load.
    TutorialDefinitions(const engine::AssetStore& store, const engine::Localization& texts);

    /// In path order; look-ups by id take the first match in this order.
    const std::vector<std::unique_ptr<TutorialDefinition>>& All() const { return tutorials_; }
    const std::vector<engine::DefinitionError>& Errors() const { return errors_; }
    /// The first tutorial with the id, or null.
    const TutorialDefinition* Find(std::string_view tutorialId) const;

    /// Adds a tutorial as it is (tests and tools); its follow-up must point into this list or be null.
    TutorialDefinition& Add(std::unique_ptr<TutorialDefinition> tutorial);

private:
    std::vector<std::unique_ptr<TutorialDefinition>> tutorials_;
    std::vector<engine::DefinitionError> errors_;
};

} // namespace QMX::Guidance
