/*
 * Ties a button's click to one sound. `Inject` fetches the audio service, then `Awake` or `Start`,
 * whichever the subclass chose, calls `Hook`, which subscribes to the button beside it; a click
 * then runs the subclass's `Play`. The service must be in place before the hook runs.
 */
#include "ui/audio/SoundAttachments.hpp"

#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::UI {

namespace {
const engine::Logger& Log()
{
    static const engine::Logger log{"Audio"};
    return log;
}
} // namespace

void ButtonAudioAttachment::Inject(engine::Container& container)
{
    // A service already set through `SetAudioSystem` wins over the container's.
    if (!audio_) audio_ = container.TryGet<IAudioEmission>(); // the HUD's own tests compose views without it
}

void ButtonAudioAttachment::Awake()
{
    if (when_ == HookUp::OnCreate) Hook();
}

void ButtonAudioAttachment::Start()
{
    if (when_ == HookUp::OnStart) Hook();
}

void ButtonAudioAttachment::Hook()
{
    if (hooked_) return;
    // Set before the checks, so a failed attempt is final too: it warns once and isn't repeated if
    // a service or button turns up later.
    hooked_ = true;
    if (!audio_) {
        Log().Warning("Audio attachment on {Object} has no audio service; its button stays silent", Object().Name());
        return;
    }
    auto* button = GetComponent<engine::Button>();
    if (!button) {
        Log().Warning("Audio attachment on {Object} has no button beside it", Object().Name());
        return;
    }
    // `audio_` is read at click time, so a later `SetAudioSystem` redirects the sound.
    click_ = button->OnClick.Subscribe([this] { Play(*audio_); });
}

void ButtonListMenuAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayButtonListMenuSfx();
}
void GenericCardItemSelectionAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayGenericCardItemSelectionSfx();
}
void PremiumButtonVehicleBoostAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayPremiumButtonVehicleBoostSfx();
}
void PremiumShopButtonAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayPremiumShopOpenSfx();
}
void ConfirmButtonAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayConfirmButtonSfx();
}
void CancelButtonAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayCancelButtonSfx();
}
void TabSelectionAudioAttachement::Play(IAudioEmission& audio)
{
    audio.PlayTabSelectionSfx();
}
void CardRevealAudioAttachement::Play(IAudioEmission& audio)
{
    // Tested on each click, so `SetRevealEnabled` takes effect without hooking up again.
    if (enabled_) audio.PlayCardRevealSfx();
}

} // namespace QMX::UI
