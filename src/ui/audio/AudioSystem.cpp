/*
 * Plays the game's sounds and steers the mixer. The constructor gives each library sound its own
 * engine player and subscribes to the signals that start sounds, change snapshots or reapply the
 * volume settings. The Play methods choose a library entry and pass it to PlaySound, while Tick
 * runs what depends on time: music, delayed currency sounds and the crate limits of a minigame.
 * ConfigureMixer has to run on the engine before an AudioSystem is constructed.
 */
#include "ui/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/MapView.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::UI {

namespace {
// Used for map view changes and for leaving a minigame; entering one blends in a third of that
// time.
constexpr float GlobalTransition = 1.5f;
constexpr float MinigameTransition = 0.5f;
} // namespace

AudioSystem::AudioSystem(engine::AudioEngine& engine, AudioLibrary library, engine::SignalBus& bus,
                         Core::IAudioSettings& settings, const Core::IMapViewState& world,
                         const engine::IFrameClock& clock, Core::RandomGenerator& random)
    : engine_(engine), library_(std::move(library)), bus_(bus), settings_(settings), world_(world), clock_(clock),
      random_(random)
{
    // Checked before any player is created: a constructor that throws gets no destructor call, so
    // players made earlier would stay in the engine.
    engine::AudioMixer& mixer = engine_.Mixer();
    for (const char* snapshot : {GlobalViewVolume, DefaultVolume, MinigameVolume})
        if (!mixer.HasSnapshot(snapshot))
            throw std::logic_error(std::string("The audio mixer has no snapshot named ") + snapshot);

    // Walks the member library_, not the moved-from parameter, because the Source pointers must
    // end up in the entries that the Play methods read.
    for (SoundProperties* sound : library_.AllSounds()) {
        engine::AudioSource& source = engine_.CreateSource();
        source.Clip = sound->Clip;
        source.Volume = sound->Volume;
        source.Pitch = sound->Pitch;
        source.Loop = sound->Loop;
        source.Output = sound->Output;
        sound->Source = &source;
    }

    // The callbacks capture this, so their subscriptions are stored and must not outlive the
    // object.
    subscriptions_.push_back(bus_.Subscribe<Core::MapViewChanged>(
        [this](const Core::MapViewChanged& s) { OnMapViewChanged(s.MapViewState); }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::StartObjectDetailsViewSignal>([this](const Core::StartObjectDetailsViewSignal& s) {
            if (s.Intent.DetailedObject) PlayTabSelectionSfx();
        }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) { OnGameReady(); }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::BuildingSelectionChangedSignal>([this](const Core::BuildingSelectionChangedSignal& s) {
            if (s.SelectedBuildingView && s.PlaySfx) PlayTabSelectionSfx();
        }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::MinigameStateChangedSignal>([this](const Core::MinigameStateChangedSignal& s) {
            // Other minigame states change nothing here. The flag also decides whether Tick
            // advances the crate timers.
            if (s.NextState == Core::MinigameState::MinigameStarts) {
                isMinigameActive_ = true;
                engine_.Mixer().TransitionTo(MinigameVolume, MinigameTransition);
            } else if (s.NextState == Core::MinigameState::MinigameEnds) {
                isMinigameActive_ = false;
                engine_.Mixer().TransitionTo(DefaultVolume, GlobalTransition);
            }
        }));
    subscriptions_.push_back(settings_.MusicChanged().Subscribe([this] { ApplyVolumes(); }));
    subscriptions_.push_back(settings_.SfxChanged().Subscribe([this] { ApplyVolumes(); }));
}

AudioSystem::~AudioSystem()
{
    // Dropped first, so that no signal can reach a callback while the players are being destroyed.
    subscriptions_.clear();
    for (SoundProperties* sound : library_.AllSounds())
        if (sound->Source) {
            engine_.DestroySource(*sound->Source);
            sound->Source = nullptr;
        }
}

void AudioSystem::ConfigureMixer(engine::AudioEngine& engine, const engine::AssetStore& assets)
{
    const std::string file = "Definitions/DefaultAudioLibrary/DefaultAudioMixer.json";
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(assets.ReadText(file));
        engine::AudioMixer& mixer = engine.Mixer();
        // Groups come before the exposed parameters, which refer to them by name. A group the
        // mixer already has is left as it is.
        for (const auto& [group, parent] : doc.at("Groups").items())
            if (!mixer.HasGroup(group)) mixer.AddGroup(group, parent.get<std::string>());
        for (const auto& [parameter, group] : doc.at("ExposedParameters").items())
            mixer.ExposeVolume(parameter, group.get<std::string>());
        for (const auto& [name, levels] : doc.at("Snapshots").items())
            mixer.AddSnapshot(name, levels.get<std::map<std::string, float>>());
    } catch (const std::exception& ex) {
        // A missing section ends here as well, since at() throws for an absent key.
        throw engine::DefinitionError(file, "", ex.what());
    }
}

float AudioSystem::VolumeToDecibels(float level)
{
    // The logarithm of 0 is minus infinity, so silence gets a fixed level. Otherwise 1 gives 0 dB,
    // 0.5 about -6 dB and 0.1 gives -20 dB; levels above 1 count as 1.
    if (level <= 0) return -80.0f;
    return 20.0f * std::log10(std::min(level, 1.0f));
}

void AudioSystem::ApplyVolumes()
{
    engine_.Mixer().SetFloat(ExposedMusicVolume, VolumeToDecibels(settings_.MusicVolume()));
    engine_.Mixer().SetFloat(ExposedSfxVolume, VolumeToDecibels(settings_.SfxVolume()));
}

void AudioSystem::OnMapViewChanged(Core::MapViewState state)
{
    engine_.Mixer().TransitionTo(state == Core::MapViewState::Global ? GlobalViewVolume : DefaultVolume,
                                 GlobalTransition);
}

void AudioSystem::OnGameReady()
{
    // Volumes and snapshot are set before the ambience starts, so it is not first heard at levels
    // the player did not choose.
    ApplyVolumes();
    OnMapViewChanged(world_.CurrentMapViewState());
    for (SoundProperties* ambience : {&library_.Ambience1, &library_.Ambience2})
        if (ambience->Source) ambience->Source->Play();
}

// Does nothing for a sound that has no player or no clip.
void AudioSystem::PlaySound(const SoundProperties& sound)
{
    // A one-shot on the sound's own player: a play never cuts an earlier one.
    if (sound.Source && sound.Clip) sound.Source->PlayOneShot(sound.Clip, sound.Volume);
}

void AudioSystem::PlayDelayedCurrencyCollectSfx(float delay, float secondaryDelay)
{
    // Only queues the sound. Tick plays it once when delay has run out and again after
    // secondaryDelay, so even a delay of 0 is first heard at the next Tick.
    pendingCurrency_.push_back({delay, secondaryDelay});
}

void AudioSystem::PlayRewardCollectSfx(RewardSoundKind reward)
{
    switch (reward) {
    case RewardSoundKind::Effect:
        PlaySound(library_.StashItemCommonSFX);
        break;
    case RewardSoundKind::DropStash:
    case RewardSoundKind::DropStashPackage:
        PlaySound(library_.StashItemSpecialSFX);
        break;
    case RewardSoundKind::PremiumItem:
        PlaySound(library_.StashItemRareSFX);
        break;
    case RewardSoundKind::None:
    case RewardSoundKind::Other:
        break;
    }
}

void AudioSystem::PlayDropStashOpenSfx(Core::DropStashType type)
{
    using T = Core::DropStashType;
    switch (type) {
    case T::TierUpStash:
        PlaySound(library_.DropStashOpenEpicSFX);
        break;
    case T::StandardProductOrderStash:
    case T::TutorialStash:
    case T::ResourceCollectionCommonStash:
        PlaySound(library_.DropStashOpenCommonSFX);
        break;
    case T::LevelUpStash:
    case T::GreaterProductOrderStash:
    case T::ResourceCollectionRareStash:
    case T::DailyStash:
        PlaySound(library_.DropStashOpenRareSFX);
        break;
    default: // the task reward boxes open silently
        break;
    }
}

void AudioSystem::PlayTapBoostCarSfx()
{
    // Load insists on two or more sounds, but the constructor accepts any library, and an empty
    // list has no index to draw.
    if (library_.TapBoostCarSFXs.empty()) return;
    const auto count = static_cast<int32_t>(library_.TapBoostCarSFXs.size());
    // The upper bound is exclusive: three sounds give an index from 0 to 2.
    PlaySound(library_.TapBoostCarSFXs[static_cast<size_t>(random_.NextInt(0, count))]);
}

void AudioSystem::PlayMinigameAmbience(Core::MinigameType args)
{
    switch (args) {
    case Core::MinigameType::VegetableFarm:
    case Core::MinigameType::CropFarm:
        PlaySound(library_.FarmAmbience);
        break;
    case Core::MinigameType::Mine:
        PlaySound(library_.MineAmbience);
        break;
    case Core::MinigameType::WarehouseUnloading:
        PlaySound(library_.WarehouseAmbience);
        break;
    case Core::MinigameType::SkipMinigame:
        PlaySound(library_.MinigameSkipSFX);
        break;
    case Core::MinigameType::Workshop:
        break;
    }
}

void AudioSystem::PlayCratePickupSFX()
{
    // Drawn before the cooldown test, so a refused call uses up a random number too. Moving it
    // below the test would change what later draws from the shared generator return. The result is
    // 1 or 2.
    const int draw = random_.NextInt(1, 3);
    if (cratePickupTimer_ < CratePickupCooldown) return;
    cratePickupTimer_ = 0;
    PlaySound(draw == 1 ? library_.CrateSinglePickUp1SFX : library_.CrateSinglePickUp2SFX);
}

void AudioSystem::PlayCrateCollidingSFX()
{
    // Sounds play while the count is 0 to 5; the sixth raises it to 6, and further touches stay
    // silent until TickCrates lowers it.
    if (crateCollidingTouches_ > 5 || crateCollidingTimer_ < CrateCollidingCooldown) return;
    // Starting the timer below zero lengthens the cooldown by a random amount: 0.05 to 0.24 for
    // the first four sounds, 0.25 to 0.99 for the next two. With a count of 4 and a draw of 60 the
    // timer starts at -0.6 and has to climb from there to CrateCollidingCooldown.
    const int r = crateCollidingTouches_ <= 3 ? random_.NextInt(5, 25) : random_.NextInt(25, 100);
    crateCollidingTimer_ = -static_cast<float>(r) / 100.0f;
    PlaySound(library_.CrateCollidingSFX);
    ++crateCollidingTouches_;
}

void AudioSystem::Tick()
{
    // Unscaled time keeps music and delays running at their normal pace when game time is slowed
    // or sped up.
    const float dt = clock_.UnscaledDeltaTime();
    TickMusic(dt);
    // The loop header has no increment: the index moves on only past an entry that is still
    // waiting.
    for (size_t i = 0; i < pendingCurrency_.size();) {
        PendingCurrencySound& p = pendingCurrency_[i];
        p.Wait -= dt;
        if (p.Wait > 0) {
            ++i;
            continue;
        }
        PlaySound(library_.GoldCollectSFX);
        if (p.Second) {
            // The next entry slides into slot i, so the index stays. The reference p must not be
            // used after this.
            pendingCurrency_.erase(pendingCurrency_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            p.Second = true;
            // Added, not assigned, so that a late frame does not push the second sound back: a
            // Wait of -0.01 and a SecondWait of 0.2 leave 0.19.
            p.Wait += p.SecondWait;
        }
    }
    // Outside a minigame the crate timers and the touch count stand still.
    if (isMinigameActive_) TickCrates(dt);
}

void AudioSystem::TickMusic(float dt)
{
    // The flag stays true through the pause after a track, not just while it is heard. Once it
    // clears, the following Tick picks the next track.
    if (!isMusicPlaying_) {
        isMusicPlaying_ = true;
        SoundProperties& track = random_.NextInt(0, 2) == 0 ? library_.BackgroundMusic1 : library_.BackgroundMusic2;
        if (track.Source) track.Source->Play();
        // Length in whole seconds: 5,000,000 samples at 44,100 Hz give 113. A missing clip or a
        // frequency of 0 counts as 0 and avoids the division.
        const double length = track.Clip && track.Clip->Frequency() > 0
                                  ? std::floor(static_cast<double>(track.Clip->Samples()) / track.Clip->Frequency())
                                  : 0.0;
        // Counted from the start of the track, so the fixed and random parts are the pause after
        // it. With a length of 113 and a draw of 0.5 the next track is due after 113 + 300 + 150 =
        // 563 seconds.
        musicWait_ = length + 300.0 + 300.0 * random_.Value();
        return;
    }
    musicWait_ -= dt;
    if (musicWait_ <= 0) isMusicPlaying_ = false;
}

void AudioSystem::TickCrates(float dt)
{
    // Both cooldown timers only ever grow here; the Play methods set them back when a sound is let
    // through.
    crateCollidingTimer_ += dt;
    cratePickupTimer_ += dt;
    crateCollidingRateIndependentTracker_ += dt;
    crateCollidingRateReset_ += dt;
    // Each decay counter starts again from 0 after its step, so each decay runs once per period rather than in
    // every frame once the period first passed.
    if (crateCollidingRateIndependentTracker_ >= SingleTouchDecay) {
        // Takes one touch off per period, whether or not crates still collide, and stops at 0.
        if (crateCollidingTouches_ > 0) --crateCollidingTouches_;
        crateCollidingRateIndependentTracker_ = 0;
    }
    if (crateCollidingRateReset_ >= BatchTouchDecay) {
        // The second, independent decay removes 2 to 4 touches at once. The floor matters when the
        // draw exceeds the count: 3 touches less 4 become 0, not -1.
        crateCollidingTouches_ = std::max(0, crateCollidingTouches_ - random_.NextInt(2, 5));
        crateCollidingRateReset_ = 0;
    }
}

} // namespace QMX::UI
