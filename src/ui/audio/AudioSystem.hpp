#pragma once

/// All sound of the game: a player per library sound, two music tracks in rotation with long silences, two
/// ambience loops, the mixer's volumes and snapshots, a few HUD signals answered with sounds, and the throttled
/// crate sounds of the warehouse minigame.

#include <string>
#include <vector>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace engine {
class AssetStore;
class AudioEngine;
class IFrameClock;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class IMapViewState;
} // namespace QMX::Core

namespace QMX::Core {
class IAudioSettings;
}

namespace QMX::UI {

class AudioSystem final : public IAudioSystem, public engine::ITickable
{
public:
    static constexpr const char* ExposedMusicVolume = "MusicVolume";
    static constexpr const char* ExposedSfxVolume = "SFXVolume";
    static constexpr const char* GlobalViewVolume = "GlobalViewVolume";
    static constexpr const char* DefaultVolume = "DefaultVolume";
    static constexpr const char* MinigameVolume = "MinigameVolume";
    static constexpr float CrateCollidingCooldown = 0.1f;
    static constexpr float CratePickupCooldown = 0.3f;
    static constexpr float SingleTouchDecay = 0.33f;
    static constexpr float BatchTouchDecay = 1.5f;

    /// Gives every sound its player; the mixer must already hold the three snapshots (else std::logic_error).
    AudioSystem(engine::AudioEngine& engine, AudioLibrary library, engine::SignalBus& bus,
                Core::IAudioSettings& settings, const Core::IMapViewState& world, const engine::IFrameClock& clock,
                Core::RandomGenerator& random);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Reads the mixer's groups, exposed volumes and snapshots from "Definitions/DefaultAudioLibrary/
    /// DefaultAudioMixer.json" into the engine's mixer.
    static void ConfigureMixer(engine::AudioEngine& engine, const engine::AssetStore& assets);

    AudioLibrary& Library() override { return library_; }

    void PlaySound(const SoundProperties& sound) override;
    void PlayConstructionSfx() override { PlaySound(library_.StartBuildingConstructionSFX); }
    void PlayConfirmButtonSfx() override { PlaySound(library_.ButtonConfirmationSFX); }
    void PlayCancelButtonSfx() override { PlaySound(library_.ButtonCancelationSFX); }
    void PlayTabSelectionSfx() override { PlaySound(library_.TabSelectionSFX); }
    void PlayButtonListMenuSfx() override { PlaySound(library_.ButtonListMenuSFX); }
    void PlayGenericCardItemSelectionSfx() override { PlaySound(library_.GenericCardItemSelectionSFX); }
    void PlayPremiumShopPurchaseNotSuccessfulSfx() override { PlaySound(library_.PremiumShopPurchaseNotSuccessfulSFX); }
    void PlayPremiumShopPurchaseSuccessfulSfx() override { PlaySound(library_.PremiumShopPurchaseSuccessfulSFX); }
    void PlayCardRevealSfx() override { PlaySound(library_.FortuneCardSelectionSFX); }
    void PlayFortuneTellerSelectionSfx() override { PlaySound(library_.FortuneTellerSelectionSFX); }
    void PlayFortuneSpawnSfx() override { PlaySound(library_.FortuneTellerSpawnSFX); }
    void PlayDelayedCurrencyCollectSfx(float delay, float secondaryDelay) override;
    void PlayRewardCollectSfx(RewardSoundKind reward) override;
    void PlayOrderStarted() override { PlaySound(library_.OrderStartedSFX); }
    void PlayCityOrderFinished() override { PlaySound(library_.CityOrderCompletedSFX); }
    void PlayHqOrderFinished() override { PlaySound(library_.HqOrderCompletedSFX); }
    void PlayAddVehicleToOrder() override { PlaySound(library_.AddVehicleToOrderSFX); }
    void PlayAddVehicleToOrderError() override { PlaySound(library_.AddVehicleToOrderErrorSFX); }
    void PlayVehiclePurchase() override { PlaySound(library_.PurchaseVehicleSFX); }
    void PlayBuildingUpgradeSfx() override { PlaySound(library_.ClaimBuildingUpgradeSFX); }
    void PlayDropStashOpenSfx(Core::DropStashType type) override;
    void PlayPremiumStashOpenSfx() override { PlaySound(library_.PremiumStashOpenSFX); }
    void PlayPremiumShopOpenSfx() override { PlaySound(library_.PremiumShopOpenSFX); }
    void PlayTapBoostCarSfx() override;
    void PlayPremiumButtonVehicleBoostSfx() override { PlaySound(library_.PremiumButtonVehicleBoostSFX); }
    void PlayLevelUpSfx() override { PlaySound(library_.PlayerLevelUpSFX); }
    void PlayMinigameAmbience(Core::MinigameType args) override;
    void PlayGasStationBoostProjectileFlightSfx() override { PlaySound(library_.GasStationBoostProjectileFlightSFX); }
    void PlayGasStationBoostProjectileChargingSfx() override { PlaySound(library_.GasStationBoostProjectileChargeSFX); }
    void PlayGasStationBoostProjectileHitSfx() override { PlaySound(library_.GasStationBoostProjectileHitSFX); }
    void PlayTutorialStepSfx() override { PlaySound(library_.TutorialStepSFX); }

    void PlayCratePickupSFX() override;
    void PlayCrateCollidingSFX() override;
    void PlayCrateProductDeliveredSFX() override { PlaySound(library_.CrateProductDeliveredSFX); }
    void PlayMinigameCollectSFX() override { PlaySound(library_.MinigameCollectSFX); }
    void PlayMinigameLuckyCollectSFX() override { PlaySound(library_.MinigameLuckyCollectSFX); }
    void PlayMinigameRareCollectSFX() override { PlaySound(library_.MinigameRareCollectSFX); }

    /// Once a frame: the music cycle, the delayed currency sounds, and the crate timers while a minigame runs.
    void Tick() override;

    // What the service is doing, for the debug overlay and tests.
    bool IsMusicPlaying() const { return isMusicPlaying_; }
    bool IsMinigameActive() const { return isMinigameActive_; }
    /// Seconds until the next music track starts (the rest of this one plus the silence after it).
    double MusicWaitLeft() const { return musicWait_; }
    int CrateCollidingTouches() const { return crateCollidingTouches_; }

    /// A settings level 0..1 as mixer decibels: 20 log10(v), exactly -80 at 0.
    static float VolumeToDecibels(float level);

private:
    void ApplyVolumes();
    void OnMapViewChanged(Core::MapViewState state);
    void OnGameReady();
    void TickMusic(float dt);
    void TickCrates(float dt);

    engine::AudioEngine& engine_;
    AudioLibrary library_;
    engine::SignalBus& bus_;
    Core::IAudioSettings& settings_;
    const Core::IMapViewState& world_;
    const engine::IFrameClock& clock_;
    Core::RandomGenerator& random_;

    bool isMusicPlaying_ = false;
    double musicWait_ = 0;
    bool isMinigameActive_ = false;
    float crateCollidingTimer_ = 0;
    int crateCollidingTouches_ = 0;
    float crateCollidingRateIndependentTracker_ = 0;
    float crateCollidingRateReset_ = 0;
    float cratePickupTimer_ = 0;

    struct PendingCurrencySound
    {
        double Wait;
        double SecondWait;
        bool Second = false;
    };
    std::vector<PendingCurrencySound> pendingCurrency_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::UI
