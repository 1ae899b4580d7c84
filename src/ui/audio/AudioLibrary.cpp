/*
 * Builds the sound library from its JSON asset and lists its sounds for the audio service. One
 * table pairs JSON keys with member pointers, and both Load and AllSounds walk it, so a sound in
 * the table is read and listed without code of its own. ReadSound checks a single entry and loads
 * its clip. The tap boost sounds form a list of free length, which both methods handle after the
 * table. Bad input ends in an engine::DefinitionError, so a caller gets a complete library or
 * none.
 */
#include "ui/audio/AudioLibrary.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/audio/AudioClip.hpp"

namespace QMX::UI {

namespace {

using L = AudioLibrary;

// The strings are the exact keys of the asset, so renaming one means changing the JSON too. A new
// sound needs a field, a row here and a higher count in each place that spells out 55. A row too
// many does not compile, but a row too few does, and leaves a last entry with a null member
// pointer.
const std::array<L::Member, 55> kMembers{{
    {"RandomEventPopupSFX", &L::RandomEventPopupSFX},
    {"RandomEventInstantRewardSFX", &L::RandomEventInstantRewardSFX},
    {"StartBuildingConstructionSFX", &L::StartBuildingConstructionSFX},
    {"StartBuildingConstructionSFX2", &L::StartBuildingConstructionSFX2},
    {"StartBuildingConstructionSFX3", &L::StartBuildingConstructionSFX3},
    {"BuildingConstructionFinishedSFX", &L::BuildingConstructionFinishedSFX},
    {"ClaimBuildingUpgradeSFX", &L::ClaimBuildingUpgradeSFX},
    {"ObjectSelectionSFX", &L::ObjectSelectionSFX},
    {"ButtonConfirmationSFX", &L::ButtonConfirmationSFX},
    {"ButtonCancelationSFX", &L::ButtonCancelationSFX},
    {"FortuneTellerSpawnSFX", &L::FortuneTellerSpawnSFX},
    {"FortuneCardSelectionSFX", &L::FortuneCardSelectionSFX},
    {"FortuneTellerSelectionSFX", &L::FortuneTellerSelectionSFX},
    {"GoldCollectSFX", &L::GoldCollectSFX},
    {"PlayerLevelUpSFX", &L::PlayerLevelUpSFX},
    {"GasStationBoostProjectileChargeSFX", &L::GasStationBoostProjectileChargeSFX},
    {"GasStationBoostProjectileFlightSFX", &L::GasStationBoostProjectileFlightSFX},
    {"GasStationBoostProjectileHitSFX", &L::GasStationBoostProjectileHitSFX},
    {"ButtonListMenuSFX", &L::ButtonListMenuSFX},
    {"TabSelectionSFX", &L::TabSelectionSFX},
    {"GenericCardItemSelectionSFX", &L::GenericCardItemSelectionSFX},
    {"PremiumShopPurchaseSuccessfulSFX", &L::PremiumShopPurchaseSuccessfulSFX},
    {"PremiumShopPurchaseNotSuccessfulSFX", &L::PremiumShopPurchaseNotSuccessfulSFX},
    {"PremiumShopOpenSFX", &L::PremiumShopOpenSFX},
    {"DropStashOpenCommonSFX", &L::DropStashOpenCommonSFX},
    {"DropStashOpenRareSFX", &L::DropStashOpenRareSFX},
    {"DropStashOpenEpicSFX", &L::DropStashOpenEpicSFX},
    {"PremiumStashOpenSFX", &L::PremiumStashOpenSFX},
    {"StashItemSpecialSFX", &L::StashItemSpecialSFX},
    {"StashItemCommonSFX", &L::StashItemCommonSFX},
    {"StashItemRareSFX", &L::StashItemRareSFX},
    {"StashItemBonusSFX", &L::StashItemBonusSFX},
    {"PremiumButtonVehicleBoostSFX", &L::PremiumButtonVehicleBoostSFX},
    {"TutorialStepSFX", &L::TutorialStepSFX},
    {"OrderStartedSFX", &L::OrderStartedSFX},
    {"AddVehicleToOrderSFX", &L::AddVehicleToOrderSFX},
    {"AddVehicleToOrderErrorSFX", &L::AddVehicleToOrderErrorSFX},
    {"CityOrderCompletedSFX", &L::CityOrderCompletedSFX},
    {"HqOrderCompletedSFX", &L::HqOrderCompletedSFX},
    {"PurchaseVehicleSFX", &L::PurchaseVehicleSFX},
    {"CrateSinglePickUp1SFX", &L::CrateSinglePickUp1SFX},
    {"CrateSinglePickUp2SFX", &L::CrateSinglePickUp2SFX},
    {"CrateCollidingSFX", &L::CrateCollidingSFX},
    {"CrateProductDeliveredSFX", &L::CrateProductDeliveredSFX},
    {"WarehouseAmbience", &L::WarehouseAmbience},
    {"FarmAmbience", &L::FarmAmbience},
    {"MineAmbience", &L::MineAmbience},
    {"MinigameCollectSFX", &L::MinigameCollectSFX},
    {"MinigameLuckyCollectSFX", &L::MinigameLuckyCollectSFX},
    {"MinigameRareCollectSFX", &L::MinigameRareCollectSFX},
    {"MinigameSkipSFX", &L::MinigameSkipSFX},
    {"BackgroundMusic1", &L::BackgroundMusic1},
    {"BackgroundMusic2", &L::BackgroundMusic2},
    {"Ambience1", &L::Ambience1},
    {"Ambience2", &L::Ambience2},
}};

// Clip is the one required key; the others fall back to the defaults given here. Source stays null
// until the audio service makes a player.
SoundProperties ReadSound(const engine::AssetStore& assets, const std::string& file, const std::string& field,
                          const nlohmann::json& node)
{
    // Returns the error instead of throwing it, so that each use reads as a throw and visibly ends
    // the path.
    auto fail = [&](const std::string& problem) { return engine::DefinitionError(file, field, problem); };
    if (!node.is_object()) throw fail("needs an object with Clip, Volume, Pitch, Loop, Priority and Output");
    SoundProperties sound;
    try {
        const std::string clip = node.at("Clip").get<std::string>();
        // The default covers a missing key only: a value of the wrong type, such as a string for
        // Volume, throws and is reported through the last handler.
        sound.Volume = node.value("Volume", 1.0f);
        sound.Pitch = node.value("Pitch", 1.0f);
        sound.Loop = node.value("Loop", false);
        sound.Priority = node.value("Priority", 128);
        sound.Output = node.value("Output", std::string("SFX"));
        if (sound.Volume < 0 || sound.Volume > 1) throw fail("Volume must lie from 0 to 1");
        // Volume may be 0, which is a silent sound, but a pitch of 0 is refused.
        if (sound.Pitch <= 0 || sound.Pitch > 3) throw fail("Pitch must lie above 0 and at most 3");
        if (sound.Priority < 0 || sound.Priority > 255) throw fail("Priority must lie from 0 to 255");
        // Loaded after the range checks, so an entry with a bad number fails before its clip is
        // read.
        sound.Clip = engine::AudioClip::Load(assets.Resolve(clip));
        if (sound.Clip->Samples() == 0) throw fail("clip " + clip + " holds no sound");
    } catch (const engine::DefinitionError&) {
        // Passes on the errors made by fail as they are; the general handler below would wrap them
        // again and repeat the file and field.
        throw;
    } catch (const std::exception& ex) {
        throw fail(ex.what());
    }
    return sound;
}

} // namespace

const std::array<AudioLibrary::Member, 55>& AudioLibrary::Members()
{
    return kMembers;
}

std::vector<SoundProperties*> AudioLibrary::AllSounds()
{
    // The pointers lead into this library object. Moving or copying the library, or growing
    // TapBoostCarSFXs, leaves them pointing at the wrong place, so ask again afterwards.
    std::vector<SoundProperties*> all;
    all.reserve(kMembers.size() + TapBoostCarSFXs.size());
    for (const Member& m : kMembers)
        all.push_back(&(this->*m.Field));
    for (SoundProperties& s : TapBoostCarSFXs)
        all.push_back(&s);
    return all;
}

AudioLibrary AudioLibrary::Load(const engine::AssetStore& assets, std::string_view path)
{
    const std::string file(path);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(assets.ReadText(file));
    } catch (const std::exception& ex) {
        // Covers both a file that cannot be read and text that is not JSON; no member is named
        // because the fault concerns the whole file.
        throw engine::DefinitionError(file, "", ex.what());
    }
    if (!doc.is_object()) throw engine::DefinitionError(file, "", "needs one object of sounds");
    AudioLibrary library;
    for (const Member& m : kMembers) {
        const std::string field(m.Name);
        // Checked before the lookup because operator[] on a non-const JSON object inserts a null
        // for an absent key, which would then be reported as a malformed entry.
        if (!doc.contains(field)) throw engine::DefinitionError(file, field, "is missing");
        library.*m.Field = ReadSound(assets, file, field, doc[field]);
    }
    const auto taps = doc.find("TapBoostCarSFXs");
    // The order of the tests matters: the end iterator must not be dereferenced, and size is
    // meaningful here only for an array.
    if (taps == doc.end() || !taps->is_array() || taps->size() < 2)
        throw engine::DefinitionError(file, "TapBoostCarSFXs", "needs a list of two or more sounds");
    // The index goes into the field name, so a fault in the second sound is reported as
    // "TapBoostCarSFXs[1]".
    for (size_t i = 0; i < taps->size(); ++i)
        library.TapBoostCarSFXs.push_back(
            ReadSound(assets, file, "TapBoostCarSFXs[" + std::to_string(i) + "]", (*taps)[i]));
    return library;
}

} // namespace QMX::UI
