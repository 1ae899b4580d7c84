/*
 * Checks that a click on a button carrying an audio attachment asks the audio service for the
 * matching sound. The fixture binds a recorder as IAudioEmission in a container and gives that
 * container to the active scene, so the attachments find the recorder without being handed it. A
 * tap then travels through injected input, the event system and the scene update, and the recorder
 * notes a short name for the method that was called. The tests compare the whole list of names, or
 * look for a warning when the scene has no container.
 */
#include "ui/audio/SoundAttachments.hpp"

#include <gtest/gtest.h>

#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiFixture.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"

using namespace QMX::UI;

namespace {

/// Records which sound each click asked for.
struct Recorder final : IAudioEmission
{
    // Names in call order. Comparing the whole vector catches a sound played twice as well as a
    // wrong one.
    std::vector<std::string> played;
    AudioLibrary library;
    AudioLibrary& Library() override { return library; }
    void PlaySound(const SoundProperties&) override { played.push_back("sound"); }
    // The empty overrides leave no record, so an attachment that called one of them would show up
    // as a missing name.
    void PlayConstructionSfx() override {}
    void PlayConfirmButtonSfx() override { played.push_back("confirm"); }
    void PlayCancelButtonSfx() override { played.push_back("cancel"); }
    void PlayTabSelectionSfx() override { played.push_back("tab"); }
    void PlayButtonListMenuSfx() override { played.push_back("list"); }
    void PlayGenericCardItemSelectionSfx() override { played.push_back("card"); }
    void PlayPremiumShopPurchaseNotSuccessfulSfx() override {}
    void PlayPremiumShopPurchaseSuccessfulSfx() override {}
    void PlayCardRevealSfx() override { played.push_back("reveal"); }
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
    void PlayDropStashOpenSfx(QMX::Core::DropStashType) override {}
    void PlayPremiumStashOpenSfx() override {}
    void PlayPremiumShopOpenSfx() override { played.push_back("shop"); }
    void PlayTapBoostCarSfx() override {}
    void PlayPremiumButtonVehicleBoostSfx() override { played.push_back("boost"); }
    void PlayLevelUpSfx() override {}
    void PlayMinigameAmbience(QMX::Core::MinigameType) override {}
    void PlayGasStationBoostProjectileFlightSfx() override {}
    void PlayGasStationBoostProjectileChargingSfx() override {}
    void PlayGasStationBoostProjectileHitSfx() override {}
    void PlayTutorialStepSfx() override {}
};

struct AttachmentTest : engine::test::UiFixture
{
    // Declared ahead of the injector and the event system, which are constructed from it; members
    // are initialised in declaration order.
    engine::Input input;
    engine::InputInjector inject{input};
    engine::EventSystem events{input};
    engine::Container container;
    Recorder audio;

    AttachmentTest()
    {
        input.SetScreenSize(2560, 1440);
        container.BindInstance<IAudioEmission>(audio);
        scenes.ActiveScene().SetContainer(&container);
    }
    template <class A> engine::SceneObject& ButtonWith(const std::string& name, float x)
    {
        engine::UiBuilder b = engine::UiBuilder(*canvasObject).AddButton(name, name, {});
        b.Position({x, 0});
        b.Add<A>();
        return b.Object();
    }
    void Click(engine::SceneObject& o)
    {
        // A pass with no elapsed time, so that a button made just now is laid out before its
        // rectangle is read.
        ui.Update(0);
        const engine::Rect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        // Aims at the centre: a rectangle at X 100 with a width of 200 is tapped at X 200.
        inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
        for (int f = 0; f < 3; ++f) {
            // Input comes first in each frame, so the event system works on this frame's state and
            // the scene updates after the events.
            input.BeginFrame();
            ui.Update(1.0f / 60);
            events.Process();
            scenes.Update();
            scenes.LateUpdate();
            scenes.EndOfFrame();
        }
    }
};

TEST_F(AttachmentTest, EachAttachmentPlaysItsSoundOnAClick)
{
    // Building the array creates all seven buttons, so they stand on the canvas together. Their
    // differing x offsets keep them apart, and each click must reach its own button alone.
    struct Case
    {
        engine::SceneObject* button;
        const char* sound;
    } const cases[] = {
        {&ButtonWith<ButtonListMenuAudioAttachement>("List", -1000), "list"},
        {&ButtonWith<GenericCardItemSelectionAudioAttachement>("Card", -600), "card"},
        {&ButtonWith<PremiumButtonVehicleBoostAudioAttachement>("Boost", -200), "boost"},
        {&ButtonWith<PremiumShopButtonAudioAttachement>("Shop", 200), "shop"},
        {&ButtonWith<ConfirmButtonAudioAttachement>("Confirm", 600), "confirm"},
        {&ButtonWith<CancelButtonAudioAttachement>("Cancel", 1000), "cancel"},
        {&ButtonWith<TabSelectionAudioAttachement>("Tab", 0), "tab"},
    };
    for (const auto& c : cases) {
        audio.played.clear();
        Click(*c.button);
        EXPECT_EQ(audio.played, std::vector<std::string>{c.sound}) << c.button->Name();
    }
}

TEST_F(AttachmentTest, TheCardRevealSoundPlaysOnlyWhileEnabled)
{
    // The component is left as created for the first click, which shows that the reveal sound is
    // off until it is enabled.
    engine::SceneObject& card = ButtonWith<CardRevealAudioAttachement>("Fortune", 0);
    Click(card);
    EXPECT_TRUE(audio.played.empty());
    card.GetComponent<CardRevealAudioAttachement>()->SetRevealEnabled(true);
    Click(card);
    EXPECT_EQ(audio.played, std::vector<std::string>{"reveal"});
}

TEST_F(AttachmentTest, WithoutAnAudioServiceTheButtonStaysSilentAndSaysSo)
{
    // Taken away before the button exists, so the attachment has no moment at which it could have
    // found the recorder.
    scenes.ActiveScene().SetContainer(nullptr);
    // Opened before the button is made, so a warning is caught whether it comes at creation or at
    // the click.
    engine::ScopedMemorySink log;
    engine::SceneObject& b = ButtonWith<ConfirmButtonAudioAttachement>("Lonely", 0);
    Click(b);
    EXPECT_TRUE(audio.played.empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Audio attachment on Lonely has no audio service"));
}

} // namespace
