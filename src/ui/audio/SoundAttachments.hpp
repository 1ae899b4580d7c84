#pragma once

/// Click sounds of buttons: a small component beside a button that plays one sound of the audio service on
/// every click.

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::UI {

class IAudioEmission;

/// The shared part: finds the button on its object and the audio service in its container.
class ButtonAudioAttachment : public engine::Component
{
public:
    /// For objects made outside a container (tests, tools).
    void SetAudioSystem(IAudioEmission* audio) { audio_ = audio; }

protected:
    enum class HookUp
    {
        OnStart,
        OnCreate,
    };
    explicit ButtonAudioAttachment(HookUp when) : when_(when) {}

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    /// The sound of this attachment.
    virtual void Play(IAudioEmission& audio) = 0;

private:
    void Hook();

    HookUp when_;
    IAudioEmission* audio_ = nullptr;
    bool hooked_ = false;
    engine::Subscription click_;
};

#define QMX_BUTTON_AUDIO_ATTACHMENT(Name, When)                                                                        \
    class Name final : public ButtonAudioAttachment                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        Name() : ButtonAudioAttachment(HookUp::When) {}                                                                \
                                                                                                                       \
    protected:                                                                                                         \
        void Play(IAudioEmission& audio) override;                                                                     \
    };

QMX_BUTTON_AUDIO_ATTACHMENT(ButtonListMenuAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(GenericCardItemSelectionAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(PremiumButtonVehicleBoostAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(PremiumShopButtonAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(ConfirmButtonAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(CancelButtonAudioAttachement, OnStart)
QMX_BUTTON_AUDIO_ATTACHMENT(TabSelectionAudioAttachement, OnCreate)

#undef QMX_BUTTON_AUDIO_ATTACHMENT

/// The card-reveal sound, only while `Enabled` (false until set).
class CardRevealAudioAttachement final : public ButtonAudioAttachment
{
public:
    CardRevealAudioAttachement() : ButtonAudioAttachment(HookUp::OnCreate) {}
    bool RevealEnabled() const { return enabled_; }
    void SetRevealEnabled(bool enabled) { enabled_ = enabled; }

protected:
    void Play(IAudioEmission& audio) override;

private:
    bool enabled_ = false;
};

} // namespace QMX::UI
