#pragma once

/// Every sound of the game: one named entry each (clip, volume, pitch, loop, mixer group), read from the
/// designer asset "Definitions/DefaultAudioLibrary/DefaultAudioLibrary.json".

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetStore;
class AudioClip;
class AudioSource;
} // namespace engine

namespace QMX::UI {

struct SoundProperties
{
    std::shared_ptr<engine::AudioClip> Clip;
    float Volume = 1;
    float Pitch = 1;
    bool Loop = false;
    int Priority = 128; // kept from the asset; not applied to the player
    std::string Output = "SFX";
    /// The sound's own player, made by the audio service; not part of the asset.
    engine::AudioSource* Source = nullptr;
};

struct AudioLibrary
{
    // SFX
    SoundProperties RandomEventPopupSFX, RandomEventInstantRewardSFX, StartBuildingConstructionSFX,
        StartBuildingConstructionSFX2, StartBuildingConstructionSFX3, BuildingConstructionFinishedSFX,
        ClaimBuildingUpgradeSFX, ObjectSelectionSFX, ButtonConfirmationSFX, ButtonCancelationSFX, FortuneTellerSpawnSFX,
        FortuneCardSelectionSFX, FortuneTellerSelectionSFX, GoldCollectSFX, PlayerLevelUpSFX,
        GasStationBoostProjectileChargeSFX, GasStationBoostProjectileFlightSFX, GasStationBoostProjectileHitSFX;
    // UI
    SoundProperties ButtonListMenuSFX, TabSelectionSFX, GenericCardItemSelectionSFX, PremiumShopPurchaseSuccessfulSFX,
        PremiumShopPurchaseNotSuccessfulSFX, PremiumShopOpenSFX, DropStashOpenCommonSFX, DropStashOpenRareSFX,
        DropStashOpenEpicSFX, PremiumStashOpenSFX, StashItemSpecialSFX, StashItemCommonSFX, StashItemRareSFX,
        StashItemBonusSFX, PremiumButtonVehicleBoostSFX, TutorialStepSFX;
    // Vehicles
    SoundProperties OrderStartedSFX, AddVehicleToOrderSFX, AddVehicleToOrderErrorSFX, CityOrderCompletedSFX,
        HqOrderCompletedSFX, PurchaseVehicleSFX;
    std::vector<SoundProperties> TapBoostCarSFXs;
    // Minigame
    SoundProperties CrateSinglePickUp1SFX, CrateSinglePickUp2SFX, CrateCollidingSFX, CrateProductDeliveredSFX,
        WarehouseAmbience, FarmAmbience, MineAmbience, MinigameCollectSFX, MinigameLuckyCollectSFX,
        MinigameRareCollectSFX, MinigameSkipSFX;
    // Music
    SoundProperties BackgroundMusic1, BackgroundMusic2;
    // Ambience
    SoundProperties Ambience1, Ambience2;

    struct Member
    {
        std::string_view Name;
        SoundProperties AudioLibrary::*Field;
    };
    /// The single-sound members in member order.
    static const std::array<Member, 55>& Members();

    /// Every single sound in member order, then the elements of the list members.
    std::vector<SoundProperties*> AllSounds();

    /// The default asset path, relative to the asset root.
    static constexpr std::string_view DefaultPath = "Definitions/DefaultAudioLibrary/DefaultAudioLibrary.json";
    /// Reads the asset and decodes every clip; a missing member, a bad field or a clip that does not decode is an
    /// engine::DefinitionError naming the file and the member.
    static AudioLibrary Load(const engine::AssetStore& assets, std::string_view path = DefaultPath);
};

} // namespace QMX::UI
