/*
 * Loads the tutorials from their JSON files and links them into chains. A file passes through
 * ReadFile, which builds the tutorial and hands its parts to ReadPart, while the follow-up is kept
 * as an id. Once the files are read, the constructor drops tutorials whose follow-up isn't loaded,
 * moves the rest into the owned list and turns the ids into pointers. Problems in a file are
 * reported and collected as errors, and the remaining files still load.
 */
#include "guidance/tutorial/TutorialDefinitions.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "economy/shared/EnumNames.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "ui/localisation/DefinitionText.hpp"

namespace QMX::Guidance {

namespace {

using engine::DefinitionReader;

/// The flags are numbered with gaps; every member lies below this.
constexpr int32_t ProgressUnlockTypeLimit = 256;

// Finds the flag by trying the values from 0 to 255 and comparing names. Values in the gaps have
// an empty name and are skipped, so an empty string in a file can't match one of them.
std::optional<Core::ProgressUnlockType> ParseProgressUnlockType(std::string_view name)
{
    for (int32_t v = 0; v < ProgressUnlockTypeLimit; ++v) {
        const auto type = static_cast<Core::ProgressUnlockType>(v);
        if (!Economy::EnumName(type).empty() && Economy::EnumName(type) == name) return type;
    }
    return std::nullopt;
}

/// A list element: must be the name of a member.
template <class E, class Parse> E ElementEnum(const DefinitionReader& element, Parse parse, const char* what)
{
    // The type is tested before the value is read, so a number in the list is reported as a
    // definition error at this element and not as an error of the JSON library.
    if (!element.Json().is_string()) element.Fail({}, std::string("must be a name, not ") + element.Json().type_name());
    const std::string name = element.Json().get<std::string>();
    const std::optional<E> parsed = parse(name);
    // Fail must not return, since the next line dereferences the parsed value.
    if (!parsed) element.Fail({}, "\"" + name + "\" is not " + what);
    return *parsed;
}

template <class E, class Parse>
E RequiredEnum(const DefinitionReader& r, std::string_view field, Parse parse, const char* what)
{
    const std::string name = r.Required<std::string>(field);
    const std::optional<E> parsed = parse(name);
    if (!parsed) r.Fail(field, "\"" + name + "\" is not " + what);
    return *parsed;
}

// A missing field and an explicit null both give the fallback. A name that is present but unknown
// still fails, so a typing error doesn't silently become the default.
template <class E, class Parse>
E OptionalEnum(const DefinitionReader& r, std::string_view field, E fallback, Parse parse, const char* what)
{
    if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return fallback;
    return RequiredEnum<E>(r, field, parse, what);
}

// A missing or null list reads as empty. One bad element fails the whole list, and with it the
// file.
template <class E, class Parse>
std::vector<E> OptionalEnumList(const DefinitionReader& r, std::string_view field, Parse parse, const char* what)
{
    std::vector<E> out;
    if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return out;
    for (const DefinitionReader& element : r.Array(field))
        out.push_back(ElementEnum<E>(element, parse, what));
    return out;
}

// Name, dialog, character and trigger have to be present; the other fields fall back to the same
// defaults that TutorialPart declares.
TutorialPart ReadPart(const DefinitionReader& r, const engine::Localization& texts)
{
    TutorialPart part;
    part.Name = r.Required<std::string>("name");
    part.DialogString = UI::ReadDefinitionText(r, "dialogString", texts);
    if (r.Has("instructionString") && !r.Json().at("instructionString").is_null())
        part.InstructionString = UI::ReadDefinitionText(r, "instructionString", texts);
    part.DebugDialogText = r.Optional<std::string>("debugDialogText", "");
    part.DebugTriggerInstruction = r.Optional<std::string>("debugTriggerInstruction", "");
    part.Character = r.Required<std::string>("character");
    part.WindowPosition = OptionalEnum(r, "windowPosition", Core::TutorialWindowPosition::Right,
                                       Core::ParseTutorialWindowPosition, "a window position (Left or Right)");
    part.Trigger = RequiredEnum<Core::TutorialTrigger>(r, "trigger", Core::ParseTutorialTrigger, "a tutorial trigger");
    part.DisableAllSelectables = r.Optional<bool>("disableAllSelectables", false);
    part.UnmaskElementId = OptionalEnum(r, "unmaskElementId", Core::PointableObjectId::Undefined,
                                        Core::ParsePointableObjectId, "a pointable element");
    part.AnimateUnmasking = r.Optional<bool>("animateUnmasking", false);
    part.PointableElements = OptionalEnumList<Core::PointableObjectId>(
        r, "pointableElements", Core::ParsePointableObjectId, "a pointable element");
    part.UnlockOnEntrance =
        OptionalEnumList<Core::ProgressUnlockType>(r, "unlockOnEntrance", ParseProgressUnlockType, "an unlock flag");
    part.ScriptsToRun = OptionalEnumList<TutorialScript>(r, "scriptsToRun", ParseTutorialScript, "a tutorial script");
    part.DisplayLeadingArrow = r.Optional<bool>("displayLeadingArrow", false);
    return part;
}

} // namespace

namespace {

/// A tutorial as read, with the id of its follow-up until the follow-ups are resolved.
struct ReadTutorial
{
    // Kept so that an unresolved follow-up, found after the file was read, can still be reported
    // against its file.
    std::string Path;
    std::unique_ptr<TutorialDefinition> Tutorial;
    std::optional<std::string> FollowUpId;
};

// Checks the kind before anything else, so a file of another sort is reported as such and not by
// some field it lacks.
ReadTutorial ReadFile(const engine::AssetStore& store, const std::string& path, const engine::Localization& texts)
{
    return engine::LoadDefinition<ReadTutorial>(store, path, [&](const DefinitionReader& r) {
        const std::string kind = r.Required<std::string>("kind");
        if (kind != TutorialDefinitions::Kind)
            r.Fail("kind", "must be \"" + std::string(TutorialDefinitions::Kind) + "\", not \"" + kind + "\"");
        ReadTutorial read{path, std::make_unique<TutorialDefinition>(), std::nullopt};
        TutorialDefinition& tutorial = *read.Tutorial;
        // The name comes from the path, while the id that follow-ups refer to is written in the
        // file.
        tutorial.Name = engine::DefinitionId(path);
        tutorial.TutorialId = r.Required<std::string>("tutorialId");
        tutorial.IsSaveCheckpoint = r.Optional<bool>("isSaveCheckpoint", false);
        if (r.Has("followsWithTutorial") && !r.Json().at("followsWithTutorial").is_null())
            read.FollowUpId = r.Required<std::string>("followsWithTutorial");
        for (const DefinitionReader& part : r.Array("parts")) {
            if (!part.Json().is_object())
                part.Fail({}, std::string("must be an object, not ") + part.Json().type_name());
            tutorial.Parts.push_back(ReadPart(part, texts));
        }
        return read;
    });
}

} // namespace

TutorialDefinitions::TutorialDefinitions(const engine::AssetStore& store, const engine::Localization& texts)
{
    std::vector<ReadTutorial> read;
    for (const std::string& path : store.List(Folder, true, ".json")) {
        // The try block covers one file, so a definition error costs that tutorial and the loop
        // goes on to the next path.
        try {
            read.push_back(ReadFile(store, path, texts));
        } catch (const engine::DefinitionError& error) {
            engine::ReportDefinitionError(error);
            errors_.push_back(error);
        }
    }
    // A tutorial left out takes with it every one that follows with it, so look again until none goes.
    for (bool dropped = true; dropped;) {
        // If A is followed by B and B by C, and C failed to load, a scan in that order keeps A and
        // drops B. The next scan finds B gone and drops A, and a last one changes nothing and ends
        // the loop.
        dropped = false;
        for (auto it = read.begin(); it != read.end(); ++it) {
            if (!it->FollowUpId) continue;
            const bool found = std::any_of(read.begin(), read.end(), [&](const ReadTutorial& other) {
                return other.Tutorial->TutorialId == *it->FollowUpId;
            });
            if (found) continue;
            // The error is built before the erase because it copies the path and id out of the
            // entry about to go.
            engine::DefinitionError error(it->Path, "followsWithTutorial",
                                          "names no loaded tutorial \"" + *it->FollowUpId + "\"");
            engine::ReportDefinitionError(error);
            errors_.push_back(std::move(error));
            read.erase(it);
            dropped = true;
            // Erasing from the vector invalidates the iterator, so the scan is left here and begun
            // again from the start.
            break;
        }
    }
    // The tutorials are moved in the order they were read, so index i means the same tutorial in
    // both vectors below. The moved entries still hold their follow-up ids.
    for (ReadTutorial& tutorial : read)
        tutorials_.push_back(std::move(tutorial.Tutorial));
    // Links are made after all the moves because Find searches the owned list, and a follow-up may
    // stand later in it than the tutorial that names it. The pointers survive growth of the
    // vector, which holds owning pointers and not the definitions themselves.
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].FollowUpId) tutorials_[i]->FollowsWithTutorial = Find(*read[i].FollowUpId);
    engine::Log::Information("Loaded {Count} tutorials.", static_cast<int64_t>(tutorials_.size()));
}

// Searches in list order and returns the first match, so with a duplicate id the earlier tutorial
// wins. An unknown id gives null.
const TutorialDefinition* TutorialDefinitions::Find(std::string_view tutorialId) const
{
    for (const auto& tutorial : tutorials_)
        if (tutorial->TutorialId == tutorialId) return tutorial.get();
    return nullptr;
}

// Takes ownership and appends the tutorial as it is: its id isn't compared with those present, and
// its follow-up pointer is left as the caller set it. The returned reference stays valid when more
// are added.
TutorialDefinition& TutorialDefinitions::Add(std::unique_ptr<TutorialDefinition> tutorial)
{
    tutorials_.push_back(std::move(tutorial));
    return *tutorials_.back();
}

} // namespace QMX::Guidance
