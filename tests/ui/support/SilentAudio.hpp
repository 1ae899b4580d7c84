/*
 * Implements the audio interface for UI tests with empty play methods, so a widget can ask for a
 * sound and carry on without leaving a trace to check. The only call that returns something is the
 * library accessor, which hands out the object stored in the struct itself.
 */
#pragma once

/// The scene's sounds where a test does not listen to them: every call plays nothing.

#include "ui/audio/AudioLibrary.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::UI::test {

// A pure virtual method added to the interface needs an empty override here too, otherwise the
// struct becomes abstract and tests that create it no longer compile.
struct SilentAudio final : IAudioEmission
{
    // Held by value, so the reference from Library() is valid only while this object lives. It is
    // not const: a change made through it is seen by later callers.
    AudioLibrary library;
    AudioLibrary& Library() override { return library; }
    void PlaySound(const SoundProperties&) override {}
    void PlayConstructionSfx() override {}
    void PlayConfirmButtonSfx() override {}
    void PlayCancelButtonSfx() override {}
    void PlayTabSelectionSfx() override {}
    void PlayButtonListMenuSfx() override {}
    void PlayGenericCardItemSelectionSfx() override {}
    void PlayPremiumShopPurchaseNotSuccessfulSfx() override {}
    void PlayPremiumShopPurchaseSuccessfulSfx() override {}
    void PlayCardRevealSfx() override {}
    void PlayFortuneTellerSelectionSfx() override {}
    void PlayFortuneSpawnSfx() override {}
    void PlayDelayedCurrencyCollectSfx(float, float) override {}
    void PlayRewardCollectSfx(RewardSoundKind) override {}
    void PlayOrderStarted() override {}
    void PlayCityOrderFinished() override {}
    void PlayHqOrderFinished() override {}
    void PlayAddVehicleToOrder() override {}
    void PlayAddVehicleToOrderError() override {}
    void PlayVehiclePurchase() override {}
    void PlayBuildingUpgradeSfx() override {}
    void PlayDropStashOpenSfx(Core::DropStashType) override {}
    void PlayPremiumStashOpenSfx() override {}
    void PlayPremiumShopOpenSfx() override {}
    void PlayTapBoostCarSfx() override {}
    void PlayPremiumButtonVehicleBoostSfx() override {}
    void PlayLevelUpSfx() override {}
    void PlayMinigameAmbience(Core::MinigameType) override {}
    void PlayGasStationBoostProjectileFlightSfx() override {}
    void PlayGasStationBoostProjectileChargingSfx() override {}
    void PlayGasStationBoostProjectileHitSfx() override {}
    void PlayTutorialStepSfx() override {}
};

} // namespace QMX::UI::test
