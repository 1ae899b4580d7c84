#pragma once

#include <string>
#include <string_view>

#include "core/shared/AppVersionInfo.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"

/// What the unpacked save does with the container: stamp, pack, verify and describe itself.

namespace QMX::Persistence {

/// Copies the game clock's last server time and the build's version into the metadata.
void StampMetaData(SaveWrapper& save, const Core::AppVersionInfo& versionInfo);
/// Stamps the metadata, then packs and signs.
SaveWrapperPacked ToPackedSave(SaveWrapper& save, std::string_view signingKey, const Core::AppVersionInfo& versionInfo);
/// Recomputes the signature of the packed game data with the key. A mismatch is reported to the engine log as
/// a NONFATAL_SaveIntegrityException when reportErrors is set; the save itself stays readable.
bool IsSignatureValid(const SaveWrapperPacked& packed, std::string_view key, bool reportErrors);
/// "NULL save" without game data or time, else lines of region, level, last play and game id.
std::string DebugDescription(const SaveWrapper& save);
/// "NULL" without a save or game id, else "[gameid/hash] " and the debug description.
std::string GetDebugDescription(const SaveWrapper* save);

/// A signature mismatch: reported, never fatal (the crash handling ignores texts with this prefix).
class NONFATAL_SaveIntegrityException : public std::exception
{
public:
    const char* what() const noexcept override { return "NONFATAL_SaveIntegrityException"; }
};

} // namespace QMX::Persistence
