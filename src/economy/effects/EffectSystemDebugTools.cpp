/*
 * Turns typed console commands into calls on the effect factory and the registry, and answers with
 * text or through the clipboard. Initialize hands the console lambdas that capture the object, so
 * Dispose has to take them back before it goes, and the destructor sees to that. Both effectadd
 * and the presets create an ownerless global effect, make it timed if asked and then register it,
 * in that order. The preset table is built anew on demand by Presets, which serves the help text
 * as well as the lookup. The listing reads the registry without changing it and lays it out as
 * padded CSV.
 */
#include "economy/effects/EffectSystemDebugTools.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "core/random/DefaultRandomnessSource.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Economy {

namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;

std::string Upper(std::string_view text)
{
    std::string out(text);
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char above 127 can become.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string HelpLine(std::string_view name, std::string_view description)
{
    return "\n<b>" + std::string(name) + "</b> - " + std::string(description);
}

/// A cell of the CSV list: the text, a comma unless it ends the row, padded to the column's width.
void Cell(std::string& row, std::string_view text, size_t width, bool last = false)
{
    // The width covers the comma too: "Flat" in a column of 18 takes 5 characters with its comma
    // and gets 13 spaces. Text longer than the column is kept whole, which shifts the rest of that
    // row but loses no data.
    const size_t start = row.size();
    row += text;
    if (!last) row += ',';
    if (row.size() - start < width) row.append(width - (row.size() - start), ' ');
}

struct Column
{
    const char* Name;
    size_t Width;
};
// The order here is the order of the cells array in EffectsCsv, which is matched to it by index
// alone. A column added, moved or removed here needs the same change there.
constexpr Column Columns[] = {{"Id", 38},
                              {"ApplicableGameProperty", 35},
                              {"EffectValueType", 18},
                              {"EffectTargetType", 19},
                              {"TargetId", 38},
                              {"OwnerId", 38},
                              {"EffectValue", 13},
                              {"StartTime", 24},
                              {"IsExpirable", 13},
                              {"EndTime", 24},
                              {"IsExpired", 13},
                              {"Duration", 12}};

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

// One row of the preset table. Name is matched without regard to case, Help goes into the
// effectpreset help, and Apply registers the effects and returns the line shown in the console.
struct Preset
{
    const char* Name;
    const char* Help;
    std::function<std::string(EffectSystemDebugTools&)> Apply;
};

} // namespace

EffectSystemDebugTools::EffectSystemDebugTools(IEffectFactory& factory, EffectSystem& system,
                                               engine::ConsoleRegistry& console, engine::IClipboard& clipboard,
                                               Core::IRandomnessSource* random)
    : factory_(factory), system_(system), console_(console), clipboard_(clipboard), random_(random)
{
    // random_ is the pointer the presets use in either case; ownRandom_ is filled only when the
    // caller gave no source, and keeps that fallback alive. A source passed in stays the caller's
    // and has to outlive this object.
    if (!random_) {
        ownRandom_ = std::make_unique<Core::DefaultRandomnessSource>();
        random_ = ownRandom_.get();
    }
}

EffectSystemDebugTools::~EffectSystemDebugTools()
{
    Dispose();
}

void EffectSystemDebugTools::Dispose()
{
    // Makes a second call harmless, such as the destructor's after an explicit Dispose, and skips
    // the console when Initialize has not run. The names below must match those added in
    // Initialize, or a command would stay behind with a dangling object.
    if (!registered_) return;
    for (const char* name : {"effectadd", "effectclear", "effectremove", "effectlist", "effectpreset"})
        console_.Unregister(name);
    registered_ = false;
}

namespace {

/// A global ownerless effect, timed when the duration is above 0, registered without a fresh start.
EffectPtr AddGlobal(IEffectFactory& factory, P property, V type, float value, double duration)
{
    EffectPtr effect =
        factory.CreateEffect(IEffect::OwnerlessId, EffectAddress(property, type, EffectTargetType::Global, ""), value);
    // The duration is set before registration so that the registry already sees a timed effect
    // when it looks for a running one to merge with. A duration of 0 leaves the effect permanent.
    if (duration > 0) effect->MakeExpirable(duration);
    effect->RegisterEffect(false);
    return effect;
}

std::vector<Preset> Presets(IEffectFactory& factory, Core::IRandomnessSource& random)
{
    // Adds a group of effects that share one duration. The presets below capture this helper by
    // copy, since it is a local that ends when Presets returns; the factory and the random source
    // are captured by reference and must outlive the returned table.
    const auto timed = [&factory](std::vector<std::tuple<P, V, float>> effects, double duration) {
        for (const auto& [p, v, value] : effects)
            AddGlobal(factory, p, v, value, duration);
    };
    return {
        {"TestGroup", "registers permanent and timed test effects, one of them twice so that it merges.",
         [&factory](EffectSystemDebugTools&) {
             // Percentages are fractions and flat values are plain amounts: 0.15 is 15%, while the
             // flat 1 on the next line is one more queue slot.
             AddGlobal(factory, P::ExtractionSpeedIncrease, V::Percentage, 0.15f, 0);
             AddGlobal(factory, P::JobQueueSizeIncrease, V::Flat, 1, 0);
             AddGlobal(factory, P::VehiclesSpeedIncrease, V::Percentage, 0.25f, 0);
             AddGlobal(factory, P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f, 10);
             // Same address, value and duration as the line before, so it meets a running effect
             // whose value differs by 0, below the merge tolerance of 0.0001.
             AddGlobal(factory, P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f, 10);
             AddGlobal(factory, P::PlaneVehiclesSpeedIncrease, V::Percentage, 0.5f, 15);
             return std::string("TestGroup of effects registered.");
         }},
        {"TimedExtractorsBoost", "adds 100% extractor extraction speed boost for 5s.",
         [&factory](EffectSystemDebugTools&) {
             AddGlobal(factory, P::ExtractionSpeedIncrease, V::Percentage, 1, 5);
             return std::string("Added a 100% extractor extraction speed boosting effect for 5s.");
         }},
        {"TimedProcessorsBoost", "adds 100% processor production speed boost for 5s.",
         [&factory](EffectSystemDebugTools&) {
             AddGlobal(factory, P::ProductionSpeedIncrease, V::Percentage, 1, 5);
             return std::string("Added a 100% processor production speed boosting effect for 5s.");
         }},
        {"TimedVehiclesBoost", "adds 200% vehicles speed boost for 15s.",
         [&factory](EffectSystemDebugTools&) {
             AddGlobal(factory, P::VehiclesSpeedIncrease, V::Percentage, 2, 15);
             return std::string("Added a 200% vehicles speed boosting effect for 15s.");
         }},
        {"MultipleSpeedBoost", "applies 100 permanent fuel station speed boosts of random strength.",
         [&factory, &random](EffectSystemDebugTools&) {
             // A duration of 0 makes these permanent, so they stay until removed, for instance by
             // effectclear. Strengths run from 0.1% to 5%, so the 100 together add between 10% and
             // 500%.
             for (int i = 0; i < EffectSystemDebugTools::MultipleSpeedBoostCount; ++i)
                 AddGlobal(factory, P::VehicleSpeedBoostIncrease, V::Percentage, random.NextFloat(0.001f, 0.05f), 0);
             return "Applied " + std::to_string(EffectSystemDebugTools::MultipleSpeedBoostCount) +
                    " different vehicle speed boosts.";
         }},
        {"FewTimed", "adds a few +10% speed boosts and 2 more job queue slots for 20s.",
         [timed](EffectSystemDebugTools&) {
             timed({{P::ExtractionSpeedIncrease, V::Percentage, 0.1f},
                    {P::ProductionSpeedIncrease, V::Percentage, 0.1f},
                    {P::VehiclesSpeedIncrease, V::Percentage, 0.1f},
                    {P::CarVehiclesSpeedIncrease, V::Percentage, 0.1f},
                    {P::JobQueueSizeIncrease, V::Flat, 2}},
                   20);
             return std::string("Added few timed boosts.");
         }},
        {"LotTimed", "adds many speed, unloading, tap boost and luck boosts for 60s.",
         [timed](EffectSystemDebugTools&) {
             timed({{P::ExtractionSpeedIncrease, V::Percentage, 0.1f},
                    {P::ProductionSpeedIncrease, V::Percentage, 0.1f},
                    {P::VehiclesSpeedIncrease, V::Percentage, 0.1f},
                    {P::CarVehiclesSpeedIncrease, V::Percentage, 0.1f},
                    {P::JobQueueSizeIncrease, V::Flat, 2},
                    {P::PlaneVehiclesSpeedIncrease, V::Percentage, 0.2f},
                    {P::AutoUnloadSpeedIncrease, V::Percentage, 0.2f},
                    {P::AutoUnloadTickAmount, V::Flat, 2},
                    {P::FuelStationTapBoostDurationIncrease, V::Percentage, 0.2f},
                    {P::LuckyCollectionChance, V::Percentage, 0.2f}},
                   60);
             return std::string("Added a lof of timed boosts.");
         }},
        {"applicables", "adds a 60s effect for every defined game property and value type (Flat 1, Percentage 10%).",
         [&factory](EffectSystemDebugTools&) {
             int count = 0;
             // Only pairs the factory reports as existing are created, so a property adds no
             // effect, one or two, and count follows the additions actually made.
             for (P property : AllApplicableGameProperties) {
                 if (factory.ContainsValueTypeVariant(property, V::Flat)) {
                     AddGlobal(factory, property, V::Flat, 1, 60);
                     ++count;
                 }
                 if (factory.ContainsValueTypeVariant(property, V::Percentage)) {
                     AddGlobal(factory, property, V::Percentage, 0.1f, 60);
                     ++count;
                 }
             }
             return "Added " + std::to_string(count) +
                    " effects for 60s, one for every defined pair of game property and value type.";
         }},
        {"HugeCount", "adds 1000 random extractor speed boosts for 10s.",
         [&factory, &random](EffectSystemDebugTools&) {
             // The number reported below counts the effects created. Draws closer together than
             // the merge tolerance may merge, so the registry can grow by fewer entries.
             for (int i = 0; i < EffectSystemDebugTools::HugeCount; ++i)
                 AddGlobal(factory, P::ExtractionSpeedIncrease, V::Percentage, random.NextFloat(0.01f, 1.0f), 10);
             return "Added " + std::to_string(EffectSystemDebugTools::HugeCount) +
                    " random extractor speed boost effects for 10s.";
         }},
    };
}

} // namespace

void EffectSystemDebugTools::Initialize()
{
    // The lambdas added here hold a bare pointer to this object, which is why they must be
    // unregistered before it is destroyed. A command added here also needs its name in the list in
    // Dispose.
    console_.Add("effectadd",
                 HelpLine("effectadd",
                          "adds a global effect without owner. Template: effectadd <ApplicableGameProperty> "
                          "<EffectValueType> <EffectValue> <DurationSec>. ApplicableGameProperty: the property as the "
                          "enumeration names it (e.g. CarVehiclesSpeedIncrease). EffectValueType: Flat or Percentage. "
                          "EffectValue: percentages as fractions, 0.1 means 10%. DurationSec: seconds, -1 for a "
                          "permanent effect."),
                 [this](std::string property, std::string valueType, float value, float duration) {
                     return AddEffect(property, valueType, value, duration);
                 });
    console_.Add("effectclear",
                 HelpLine("effectclear", "clears all non-owned effects from the list (expirable and non-expirable). "),
                 [this] { ClearEffects(); });
    console_.Add("effectremove",
                 HelpLine("effectremove", "unregisters the active effect with the specified id. You received the id "
                                          "using effectadd command or you can get it by using the effectlist command."),
                 [this](std::string id) { RemoveEffect(id); });
    console_.Add("effectlist",
                 HelpLine("effectlist", "copies a list of all registered effects to the clipboard as a CSV data. Use "
                                        "any software to check the contents."),
                 [this] { return ListEffects(); });
    // The help is generated from the same table that ApplyPreset searches, so a new preset shows
    // up here without further edits. Building the table registers no effects; that happens only
    // when an Apply is called.
    std::string presetHelp = "applies a preset of effects with a single command. Preset names are case-insensitive. ";
    for (const Preset& preset : Presets(factory_, *random_))
        presetHelp += "\n" + std::string(preset.Name) + " - " + preset.Help;
    console_.Add("effectpreset", HelpLine("effectpreset", presetHelp),
                 [this](std::string name) { return ApplyPreset(name); });
    // From here on Dispose has something to undo; without this flag it would return early and
    // leave the commands in the console.
    registered_ = true;
}

std::string EffectSystemDebugTools::AddEffect(const std::string& property, const std::string& valueType, float value,
                                              float duration)
{
    const auto parsedProperty = ParseApplicableGameProperty(property);
    // Names must match the enumeration exactly, case included: "flat" is refused where "Flat"
    // works, unlike preset names. Both checks return before an effect is created, so a typing
    // error changes nothing.
    if (!parsedProperty) return "ApplicableGameProperty param is in a wrong format.";
    const auto parsedType = ParseEffectValueType(valueType);
    if (!parsedType) return "EffectValueType param is in a wrong format.";
    EffectPtr effect = factory_.CreateEffect(
        IEffect::OwnerlessId, EffectAddress(*parsedProperty, *parsedType, EffectTargetType::Global, ""), value);
    // The documented -1 and also 0 fail this test and leave the effect permanent; 20 makes it last
    // 20 seconds.
    if (duration > 0) effect->MakeExpirable(duration);
    // A repeat merges into the running effect: hand out the id that stays registered, so its remove works.
    const EffectPtr target = system_.FindMergeTarget(*effect);
    // The merge target has to be looked up before this call, while the registry does not yet hold
    // the new effect. If effect A is running and the new B merges into it, A's id is the one
    // handed out; with no target it is B's own.
    effect->RegisterEffect(false);
    const std::string& id = target ? target->Id() : effect->Id();
    clipboard_.SetText("effectremove " + id);
    return "Effect works with Id: " + id + ". Command to remove effect copied to clipboard.";
}

void EffectSystemDebugTools::ClearEffects()
{
    system_.ClearEffectList();
}

void EffectSystemDebugTools::RemoveEffect(const std::string& effectId)
{
    // The explicit view selects the overload that takes an id, not the one that takes an effect.
    // The command prints no answer of its own.
    system_.UnregisterEffect(std::string_view(effectId));
}

std::string EffectSystemDebugTools::ListEffects()
{
    // The list includes expired effects, which stay registered for up to seven days as history, so
    // the count can exceed the number of effects now in force.
    clipboard_.SetText(EffectsCsv(system_));
    return "List of effects (count: " + std::to_string(system_.RegisteredEffectsList().size()) +
           ") in CSV format copied to clipboard.";
}

std::string EffectSystemDebugTools::ApplyPreset(const std::string& presetName)
{
    const std::string wanted = Upper(presetName);
    // Both sides are upper-cased, so "fewtimed" finds FewTimed, but the whole name must match. The
    // temporary table lives until the loop ends, long enough for Apply to run and return its text
    // by value.
    for (const Preset& preset : Presets(factory_, *random_))
        if (Upper(preset.Name) == wanted) return preset.Apply(*this);
    return "No available preset with name " + presetName + ".";
}

std::string EffectSystemDebugTools::EffectsCsv(const EffectSystem& system)
{
    std::string csv;
    for (const Column& column : Columns)
        Cell(csv, std::string(column.Name) + ",", column.Width, true);
    csv += '\n';
    for (const EffectPtr& effect : system.RegisteredEffectsList()) {
        const EffectAddress& a = effect->EffectAddress();
        // One entry per column, in the order of Columns; the loop below takes its bound from
        // Columns, so a shorter array here would be read past its end.
        const std::string cells[] = {effect->Id(),
                                     NameOrNumber(a.ApplicableGameProperty()),
                                     NameOrNumber(a.EffectValueType()),
                                     NameOrNumber(a.EffectTargetType()),
                                     a.TargetId(),
                                     effect->OwnerId(),
                                     engine::FormatFloat(effect->EffectValue(), "0.00##"),
                                     engine::FormatNumber(effect->StartTime(), "0.00"),
                                     Flag(effect->IsExpirable()),
                                     engine::FormatNumber(effect->EndTime(), "0.00"),
                                     Flag(effect->IsExpired()),
                                     engine::FormatNumber(effect->Duration(), "0.00")};
        // The last cell gets no comma, since it ends the row; it is still padded to its width.
        for (size_t i = 0; i < std::size(Columns); ++i)
            Cell(csv, cells[i], Columns[i].Width, i + 1 == std::size(Columns));
        csv += '\n';
    }
    return csv;
}

} // namespace QMX::Economy
