/*
 * Reads effect definitions and level-scaling groups from JSON files into maps keyed by id. The
 * local Read functions turn one JSON object into checked values, and r.Fail names the field that
 * broke a rule. An EffectDefinitions must be filled before the scaling library is built, because
 * the scaling reader resolves applicableEffect against it. A definition is unique both by id and
 * by its pair of property and value type, whereas a scaling group added later replaces one with
 * the same id.
 */
#include "economy/effects/EffectDefinitions.hpp"

#include "engine/assets/Definitions.hpp"

namespace QMX::Economy {

namespace {

// The id is derived from the file's path, not from a field in the JSON, so moving or renaming a
// file can change the id that scalings refer to.
EffectDefinition ReadDefinition(const engine::DefinitionReader& r, const std::string& path)
{
    const auto property = static_cast<Core::ApplicableGameProperty>(r.Required<int32_t>("applicableGameProperty"));
    if (!IsDefined(property)) r.Fail("applicableGameProperty", "is not a game property number");
    const auto valueType = static_cast<Core::EffectValueType>(r.Required<int32_t>("effectValueType"));
    if (!IsDefined(valueType)) r.Fail("effectValueType", "must be 0 (Percentage) or 1 (Flat)");
    std::string icon = r.Required<std::string>("effectIcon");
    if (icon.empty()) r.Fail("effectIcon", "must name an emoji");
    return EffectDefinition(engine::DefinitionId(path), property, valueType, std::move(icon));
}

EffectScalingFields ReadScaling(const engine::DefinitionReader& r, const EffectDefinitions& definitions)
{
    EffectScalingFields fields;
    fields.StartLevel = r.Optional<int>("startLevel", 1);
    if (fields.StartLevel < 1) r.Fail("startLevel", "must be at least 1");
    // A missing or null applicableEffect is accepted and leaves the field at its default; only an
    // id that is present has to be known.
    if (r.Has("applicableEffect") && !r.Json().at("applicableEffect").is_null()) {
        const std::string id = r.Required<std::string>("applicableEffect");
        const EffectDefinition* definition = definitions.Find(id);
        // Fail has to leave the function here, because the pointer is dereferenced on the next
        // line.
        if (!definition) r.Fail("applicableEffect", "names no effect definition \"" + id + "\"");
        fields.ApplicableEffect = *definition;
    }
    fields.EffectBaseValue = r.Optional<float>("effectBaseValue", 0.0f);
    const auto target = static_cast<Core::EffectTargetType>(r.Optional<int32_t>("appliedTo", 0));
    if (!IsDefined(target)) r.Fail("appliedTo", "must be 0 (Global) or 2 (SpecificObjectId)");
    fields.AppliedTo = target;
    fields.Name = r.Optional<std::string>("name", "Effect");
    return fields;
}

RepeatableScalingFields ReadRepeat(const engine::DefinitionReader& r)
{
    RepeatableScalingFields repeat;
    repeat.EveryXLevel = r.Optional<int>("everyXLevel", 1);
    // The step is used as a divisor when ticks are counted, so 0 must not get through.
    if (repeat.EveryXLevel < 1) r.Fail("everyXLevel", "must be at least 1");
    repeat.LimitedTickAmount = r.Optional<bool>("limitedTickAmount", false);
    repeat.TickCount = r.Optional<int>("tickCount", 0);
    // The count matters only when ticks are limited, so an unlimited scaling may leave it at 0.
    if (repeat.LimitedTickAmount && repeat.TickCount < 1) r.Fail("tickCount", "must be at least 1 when limited");
    // The default of 0 is not an accepted grade, so a file that leaves out effectGrade is refused.
    const int grade = r.Optional<int>("effectGrade", 0);
    if (grade != 10 && grade != 20 && grade != 30 && grade != 40)
        r.Fail("effectGrade", "must be 10 (Minor), 20 (Normal) or 30 (Major)");
    repeat.EffectGrade = static_cast<EffectGradeDisplay>(grade);
    return repeat;
}

} // namespace

EffectDefinitions::EffectDefinitions(const engine::AssetStore& store)
{
    for (const std::string& path : store.List(Folder, true, ".json")) {
        // The try block sits inside the loop so that one bad file is reported and the remaining
        // files still load.
        try {
            EffectDefinition definition = engine::LoadDefinition<EffectDefinition>(
                store, path, [&](const engine::DefinitionReader& r) { return ReadDefinition(r, path); });
            // Add would refuse a repeated pair too, but only with false. Checking it here first
            // lets the error name the earlier definition, and leaves a repeated id as the one
            // reason for Add to fail below.
            const auto pair = std::pair(definition.ApplicableGameProperty(), definition.EffectValueType());
            if (auto it = byPair_.find(pair); it != byPair_.end())
                throw engine::DefinitionError(path, "applicableGameProperty",
                                              "repeats the property and value type of \"" + it->second + "\"");
            if (!Add(std::move(definition)))
                throw engine::DefinitionError(path, {}, "another definition already has this id");
        } catch (const engine::DefinitionError& error) {
            engine::ReportDefinitionError(error);
        }
    }
}

bool EffectDefinitions::Add(EffectDefinition definition)
{
    const auto pair = std::pair(definition.ApplicableGameProperty(), definition.EffectValueType());
    // Both keys are tested before either map is touched, so a refused definition leaves no half
    // entry behind.
    if (byId_.contains(definition.Id()) || byPair_.contains(pair)) return false;
    byPair_.emplace(pair, definition.Id());
    // The id is copied out before the definition is moved, so the map key is not read from a
    // moved-from object.
    const std::string id = definition.Id();
    byId_.emplace(id, std::move(definition));
    return true;
}

const EffectDefinition* EffectDefinitions::Find(std::string_view id) const
{
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &it->second;
}

const EffectDefinition* EffectDefinitions::Find(Core::ApplicableGameProperty property,
                                                Core::EffectValueType valueType) const
{
    // The pair map holds only the id, so a second lookup by id fetches the definition itself.
    auto it = byPair_.find({property, valueType});
    return it == byPair_.end() ? nullptr : Find(it->second);
}

EffectLevelScalingLibrary::EffectLevelScalingLibrary(const engine::AssetStore& store,
                                                     const EffectDefinitions& definitions)
{
    const auto set =
        engine::LoadDefinitions<EffectLevelScalingModelGroup>(store, Folder, [&](const engine::DefinitionReader& r) {
            std::vector<UniqueEffectLevelScaling> uniques;
            // Both lists are optional; a missing one gives the group an empty list.
            if (r.Has("uniqueEffectList"))
                for (const engine::DefinitionReader& u : r.Array("uniqueEffectList"))
                    uniques.emplace_back(ReadScaling(u, definitions));
            std::vector<RepeatableEffectLevelScaling> repeatables;
            if (r.Has("repeatableEffectList"))
                for (const engine::DefinitionReader& e : r.Array("repeatableEffectList"))
                    repeatables.emplace_back(ReadScaling(e, definitions), ReadRepeat(e));
            return EffectLevelScalingModelGroup(engine::DefinitionId(r.File()), std::move(uniques),
                                                std::move(repeatables));
        });
    for (const auto& [id, group] : set.Items)
        Add(group);
}

void EffectLevelScalingLibrary::Add(EffectLevelScalingModelGroup group)
{
    const std::string id = group.Id();
    // A second group with the same id overwrites the first in place, so a pointer obtained earlier
    // from Find then sees the new content.
    groups_.insert_or_assign(id, std::move(group));
}

const EffectLevelScalingModelGroup* EffectLevelScalingLibrary::Find(std::string_view id) const
{
    auto it = groups_.find(id);
    return it == groups_.end() ? nullptr : &it->second;
}

} // namespace QMX::Economy
