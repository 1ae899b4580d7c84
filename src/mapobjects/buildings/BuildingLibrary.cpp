/*
 * Sorts building definitions by type id and by kind at construction, then answers from the
 * regions' production chains where a building can be made and whether it is still locked. The
 * library keeps plain pointers, so the definitions must outlive it.
 */
#include "mapobjects/buildings/BuildingLibrary.hpp"

#include "economy/products/IProductDefinitions.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/log/Log.hpp"

namespace QMX::MapObjects {

namespace {

// Adds the definition to the list when it is of this kind and reports whether it was, which lets
// the caller chain the attempts.
template <class Kind> bool Sort(const BuildingDefinition* d, std::vector<const Kind*>& into)
{
    auto* kind = dynamic_cast<const Kind*>(d);
    if (kind) into.push_back(kind);
    return kind != nullptr;
}

} // namespace

namespace {

std::vector<const BuildingDefinition*> Listed(const Core::DefinitionLibrary<BuildingDefinition>& definitions)
{
    std::vector<const BuildingDefinition*> out;
    for (const auto& [id, definition] : definitions.Definitions())
        out.push_back(definition.get());
    return out;
}

} // namespace

BuildingLibrary::BuildingLibrary(const Core::DefinitionLibrary<BuildingDefinition>& definitions)
    : BuildingLibrary(Listed(definitions))
{}

BuildingLibrary::BuildingLibrary(const std::vector<const BuildingDefinition*>& definitions)
{
    engine::Log::Information("Loading building definitions.");
    for (const BuildingDefinition* d : definitions) {
        if (!d) continue;
        const std::string& id = d->BuildingTypeId();
        // The chain stops at the first kind that fits, so a definition lands in one kind list at
        // most.
        const bool kind = Sort(d, extractors_) || Sort(d, processors_) || Sort(d, stations_) || Sort(d, hqs_) ||
                          Sort(d, wholesalers_) || Sort(d, tradeCenters_);
        if (!kind) {
            engine::Log::Error("Building definition {Id} is of no building kind; it is left out.", id);
            continue;
        }
        // With a repeated type id the later definition replaces the earlier one here, while the
        // kind lists keep both.
        all_[id] = d;
    }
    engine::Log::Information("Finished loading building definitions.");
}

const BuildingDefinition* BuildingLibrary::GetBuildingDefinitionOfTypeId(const std::string& typeId) const
{
    auto it = all_.find(typeId);
    return it == all_.end() ? nullptr : it->second;
}

std::vector<BuildingLibrary::ChainRegion>
BuildingLibrary::GetRegionsForBuilding(const BuildingDefinition& definition, const std::vector<ChainRegion>& regions)
{
    std::vector<ChainRegion> out;
    const std::string& type = definition.BuildingTypeId();
    for (const ChainRegion& region : regions) {
        if (!region.Chain) continue;
        // One flag covers both lists, so a region whose chain names the type twice is still
        // returned once.
        bool listed = false;
        for (const auto* e : region.Chain->ExtractorBuildingsList())
            listed = listed || (e && e->BuildingTypeId() == type);
        for (const auto* p : region.Chain->ProcessorBuildingsList())
            listed = listed || (p && p->BuildingTypeId() == type);
        if (listed) out.push_back(region);
    }
    return out;
}

bool BuildingLibrary::IsBuildingLocked(const BuildingDefinition& definition, const std::vector<ChainRegion>& regions,
                                       const Economy::IProgressSystem& progress)
{
    // One unlocked region is enough. If regions 3 and 7 list the building and just 7 has the flag,
    // the result is false. When no region lists it the loop never runs and the building counts as
    // locked.
    for (const ChainRegion& region : GetRegionsForBuilding(definition, regions))
        if (progress.IsUnlocked(definition.UnlockedWith(), region.RegionId)) return false;
    return true;
}

} // namespace QMX::MapObjects
