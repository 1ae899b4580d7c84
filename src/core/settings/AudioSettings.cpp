#include "core/settings/AudioSettings.hpp"

#include <algorithm>
#include <cmath>

namespace QMX::Core {

namespace {
// A volume from a slider or the console stays within what the mixer takes.
float Volume(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void AudioSettings::SetMusicVolume(float value)
{
    storage_.SetMusicVolume(Volume(value));
    musicChanged_.Invoke();
}

void AudioSettings::SetMusicToggle(bool value)
{
    storage_.SetMusicToggle(value);
    musicChanged_.Invoke();
}

void AudioSettings::SetSfxVolume(float value)
{
    storage_.SetSfxVolume(Volume(value));
    sfxChanged_.Invoke();
}

void AudioSettings::SetSfxToggle(bool value)
{
    storage_.SetSfxToggle(value);
    sfxChanged_.Invoke();
}

} // namespace QMX::Core
