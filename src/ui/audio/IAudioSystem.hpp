/*
 * Splits the sound service into roles a caller can depend on separately. Code that wants a sound
 * holds an `IAudioEmission` and calls the operation named for the event, leaving the choice of
 * sound to the implementer; `PlaySound` is the way to play a particular one. `IAudioSystem` joins
 * this with the minigame sounds, and `AudioSystem` implements the whole.
 */
#pragma once

/// The game's sound interfaces: one operation per kind of event, the library behind them, the minigame sounds.

#include "core/contracts/Minigames.hpp"
#include "core/shared/SharedEnums.hpp"
#include "ui/audio/AudioLibrary.hpp"

namespace QMX::UI {

/// What a collected reward is, as far as its sound goes.
enum class RewardSoundKind
{
    None,
    Effect,
    DropStash,
    DropStashPackage,
    PremiumItem,
    Other,
};

class IAudioInformation
{
public:
    virtual ~IAudioInformation() = default;
    virtual AudioLibrary& Library() = 0;
};

// The virtual base keeps a single `IAudioInformation` in a class that reaches it by several
// virtual paths, so `Library()` stays unambiguous there. In return, a reference to that base can't
// be `static_cast` down to this type.
class IAudioEmission : public virtual IAudioInformation
{
public:
    virtual void PlaySound(const SoundProperties& sound) = 0;
    virtual void PlayConstructionSfx() = 0;
    virtual void PlayConfirmButtonSfx() = 0;
    virtual void PlayCancelButtonSfx() = 0;
    virtual void PlayTabSelectionSfx() = 0;
    virtual void PlayButtonListMenuSfx() = 0;
    virtual void PlayGenericCardItemSelectionSfx() = 0;
    virtual void PlayPremiumShopPurchaseNotSuccessfulSfx() = 0;
    virtual void PlayPremiumShopPurchaseSuccessfulSfx() = 0;
    virtual void PlayCardRevealSfx() = 0;
    virtual void PlayFortuneTellerSelectionSfx() = 0;
    virtual void PlayFortuneSpawnSfx() = 0;
    virtual void PlayDelayedCurrencyCollectSfx(float delay, float secondaryDelay) = 0;
    virtual void PlayRewardCollectSfx(RewardSoundKind reward) = 0;
    virtual void PlayOrderStarted() = 0;
    virtual void PlayCityOrderFinished() = 0;
    virtual void PlayHqOrderFinished() = 0;
    virtual void PlayAddVehicleToOrder() = 0;
    virtual void PlayAddVehicleToOrderError() = 0;
    virtual void PlayVehiclePurchase() = 0;
    virtual void PlayBuildingUpgradeSfx() = 0;
    virtual void PlayDropStashOpenSfx(Core::DropStashType type) = 0;
    virtual void PlayPremiumStashOpenSfx() = 0;
    virtual void PlayPremiumShopOpenSfx() = 0;
    virtual void PlayTapBoostCarSfx() = 0;
    virtual void PlayPremiumButtonVehicleBoostSfx() = 0;
    virtual void PlayLevelUpSfx() = 0;
    virtual void PlayMinigameAmbience(Core::MinigameType args) = 0;
    virtual void PlayGasStationBoostProjectileFlightSfx() = 0;
    virtual void PlayGasStationBoostProjectileChargingSfx() = 0;
    virtual void PlayGasStationBoostProjectileHitSfx() = 0;
    virtual void PlayTutorialStepSfx() = 0;
};

// Adds no operations of its own. One object can be handed out whole or as either base, as the
// button attachments do by asking for `IAudioEmission` alone.
class IAudioSystem : public IAudioEmission, public Core::IMinigameAudioSystem
{};

} // namespace QMX::UI
