/*
 * Stamps, signs and checks saves on behalf of the unpacked wrapper, and turns one into a short
 * text for logs. Packing goes through StampMetaData and then the SaveWrapperPacked constructor;
 * checking hands the packed bytes and the header's signature to SaveParser. The description
 * functions build on each other: the short tag hashes the full description.
 */
#include "persistence/container/SavePacking.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/log/EngineLog.hpp"
#include "engine/log/Log.hpp"
#include "persistence/container/SaveParser.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

// FNV-1a over the UTF-8 bytes: stable across runs and builds, which a description hash must be.
std::uint32_t Hash32(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::int32_t HighestLevel(const SaveModel& model)
{
    std::int32_t level = 1;
    bool any = false;
    if (model.World && model.World->StrategicRegions)
        for (const auto& [id, region] : *model.World->StrategicRegions) {
            if (!region || !region->LevelData) continue;
            // The first level found replaces the initial 1, so 1 is returned only as a real level
            // or when no region has level data.
            level = any ? std::max(level, region->LevelData->Level) : region->LevelData->Level;
            any = true;
        }
    return level;
}

std::string Lower(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

void StampMetaData(SaveWrapper& save, const Core::AppVersionInfo& versionInfo)
{
    if (!save.MetaData) save.MetaData.Emplace();
    // Without a game clock the previously stored play time is kept, while the version fields are
    // still overwritten.
    if (const SaveModel* model = save.Model(); model && model->Time)
        save.MetaData->LastPlayedServerUtc = model->Time->LastUpdatedServerUTC;
    save.MetaData->AppVersionCode = versionInfo.VersionCodeString;
    save.MetaData->AppVersionName = versionInfo.VersionName;
}

SaveWrapperPacked ToPackedSave(SaveWrapper& save, std::string_view signingKey, const Core::AppVersionInfo& versionInfo)
{
    // Stamping must come first, because the constructor copies the metadata and serialises the
    // wrapper as it stands.
    StampMetaData(save, versionInfo);
    return SaveWrapperPacked(save, signingKey);
}

bool IsSignatureValid(const SaveWrapperPacked& packed, std::string_view key, bool reportErrors)
{
    bool valid = false;
    try {
        // A failure while computing the signature counts as invalid, so callers get false and no
        // exception. With reportErrors set it is logged here and then reported below like a
        // mismatch.
        valid = SaveParser::VerifySignature(packed.GameDataPacked(), key, packed.Header().HMAC);
    } catch (const std::exception& ex) {
        if (reportErrors) kLog.Error(ex, "Failed to verify save signature");
    }
    if (!valid && reportErrors) engine::EngineLog::Exception(NONFATAL_SaveIntegrityException{});
    return valid;
}

std::string DebugDescription(const SaveWrapper& save)
{
    const SaveModel* model = save.Model();
    if (!model || !model->Time) return "NULL save";
    std::string text;
    if (model->World)
        if (auto name = model->World->FindMainRegionName()) text += *name + "\n";
    text += "Level: " + std::to_string(HighestLevel(*model)) + ", \n";
    text += "Last played: " + ToDeviceLocalTime(model->Time->LastUpdatedServerUTC).ToString() +
            " (rev: " + std::to_string(save.MetaData ? save.MetaData->Revision : 0) + "), \n";
    text += "GameId: " + (save.MetaData ? save.MetaData->GameId.value_or("") : std::string()) + "\n";
    return text;
}

std::string GetDebugDescription(const SaveWrapper* save)
{
    if (!save || !save->MetaData || !save->MetaData->GameId) return "NULL";
    const std::string description = DebugDescription(*save);
    // Eight hex digits and the terminator. A game id "AB12CD" with hash 9F3C0A71 gives the tag
    // "[ab12/9f3c] "; a shorter id is used whole.
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08X", Hash32(description));
    const std::string& gameId = *save->MetaData->GameId;
    return "[" + Lower(gameId.substr(0, 4) + "/" + std::string(hash, 4)) + "] " + description;
}

} // namespace QMX::Persistence
