/*
 * Separates what the sound code and menus use, IAudioSettings, from the stored implementation.
 * Getters read straight from the storage and setters write there before raising the event, so a
 * handler that reads back gets the new value.
 */
#pragma once

/// The player's two volumes and two sound switches, stored in the settings store; every set raises the
/// matching change event, also when the value did not change.

#include "core/config/SettingsStorage.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::Core {

class IAudioSettings
{
public:
    virtual ~IAudioSettings() = default;
    // Volume and switch of the music share this event, which carries no data; a handler has to
    // read both again. The effects work the same way through SfxChanged.
    virtual engine::Event<>& MusicChanged() = 0;
    virtual engine::Event<>& SfxChanged() = 0;
    virtual float MusicVolume() const = 0;
    // AudioSettings clamps volumes to 0..1 and takes a non-finite one as 0: 1.4 is stored as 1,
    // NaN as 0.
    virtual void SetMusicVolume(float value) = 0;
    virtual bool MusicToggle() const = 0;
    virtual void SetMusicToggle(bool value) = 0;
    virtual float SfxVolume() const = 0;
    virtual void SetSfxVolume(float value) = 0;
    virtual bool SfxToggle() const = 0;
    virtual void SetSfxToggle(bool value) = 0;
};

class AudioSettings final : public IAudioSettings
{
public:
    explicit AudioSettings(engine::ISettingsStore& store) : storage_(store) {}

    engine::Event<>& MusicChanged() override { return musicChanged_; }
    engine::Event<>& SfxChanged() override { return sfxChanged_; }
    float MusicVolume() const override { return storage_.MusicVolume(); }
    void SetMusicVolume(float value) override;
    bool MusicToggle() const override { return storage_.MusicToggle(); }
    void SetMusicToggle(bool value) override;
    float SfxVolume() const override { return storage_.SfxVolume(); }
    void SetSfxVolume(float value) override;
    bool SfxToggle() const override { return storage_.SfxToggle(); }
    void SetSfxToggle(bool value) override;

private:
    // The only holder of the values; nothing is cached beside it.
    SettingsStorage storage_;
    engine::Event<> musicChanged_;
    engine::Event<> sfxChanged_;
};

} // namespace QMX::Core
