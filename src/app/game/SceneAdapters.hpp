#pragma once
/// The game scene's view of services around its systems: the map view over the world, the map's tap sounds over
/// the audio, the economy's reminders over the local notifications, the premium box over the account, and the
/// scene object that runs the daily boxes and the ad-stack buff.

#include <memory>
#include <optional>
#include <string>

#include "core/contracts/MapObjectPresentation.hpp"
#include "core/contracts/MapView.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/reminders/EconomyReminders.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "engine/scene/Component.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace engine {
class Container;
}
namespace QMX::Guidance {
class ITutorialGameLookup;
}
namespace QMX::Transport {
class VehicleLibrary;
}
namespace QMX::Online {
class IAccountPlatform;
class INotificationSystem;
} // namespace QMX::Online
namespace QMX::World {
struct WorldSlot;
}

namespace QMX::App {

/// The world's map view once the world is built; the strategic map before.
class WorldMapViewState final : public Core::IMapViewState
{
public:
    explicit WorldMapViewState(World::WorldSlot& slot) : slot_(slot) {}
    Core::MapViewState CurrentMapViewState() const override;

private:
    World::WorldSlot& slot_;
};

/// The map's tap sounds as the game's audio plays them.
class AudioTapSounds final : public World::ITapSounds
{
public:
    explicit AudioTapSounds(UI::IAudioEmission& audio) : audio_(audio) {}
    void PlayTapBoostCarSfx() override { audio_.PlayTapBoostCarSfx(); }
    void PlayFortuneTellerSelectionSfx() override { audio_.PlayFortuneTellerSelectionSfx(); }

private:
    UI::IAudioEmission& audio_;
};

/// The map objects' sounds, played by the scene's audio.
class AudioMapObjectSounds final : public Core::IMapObjectSounds
{
public:
    explicit AudioMapObjectSounds(UI::IAudioEmission& audio) : audio_(audio) {}
    void PlayConstructionSfx() override { audio_.PlayConstructionSfx(); }
    void PlayConstructionFinishedSfx() override { audio_.PlaySound(audio_.Library().BuildingConstructionFinishedSFX); }
    void PlayBuildingUpgradeSfx() override { audio_.PlayBuildingUpgradeSfx(); }
    void PlayFuelStationProjectileChargingSfx() override { audio_.PlayGasStationBoostProjectileChargingSfx(); }
    void PlayFuelStationProjectileFlightSfx() override { audio_.PlayGasStationBoostProjectileFlightSfx(); }
    void PlayFuelStationProjectileHitSfx() override { audio_.PlayGasStationBoostProjectileHitSfx(); }

private:
    UI::IAudioEmission& audio_;
};

/// The emoji atlas of the UI, for the pictures map objects show in the world.
class UiEmojiSprites final : public Core::IEmojiSprites
{
public:
    std::optional<engine::Sprite> Get(const std::string& emoji) const override { return UI::EmojiSprites::Get(emoji); }
    int PixelSize() const override { return UI::EmojiSprites::PixelSize; }
};

/// The economy's reminders as the notification system's templates.
class NotificationReminders final : public Economy::IEconomyReminders
{
public:
    explicit NotificationReminders(Online::INotificationSystem& notifications) : notifications_(notifications) {}
    void ScheduleNotification(Economy::EconomyReminder reminder, Persistence::DateTimeOffset displayTimeLocal,
                              const std::string& uniqueKey, int64_t perUniqueKeyPriority) override;

private:
    Online::INotificationSystem& notifications_;
};

/// The account's lifetime value, as the premium daily box asks for it.
class AccountPremiumBoxAccess final : public Economy::IPremiumBoxAccess
{
public:
    explicit AccountPremiumBoxAccess(Online::IAccountPlatform& account) : account_(account) {}
    std::optional<uint32_t> LtvCents() const override;

private:
    Online::IAccountPlatform& account_;
};

/// The daily boxes and the ad-stack buff, scene systems that start with the scene and run each frame.
class EconomySceneSystems final : public engine::Component
{
public:
    explicit EconomySceneSystems(engine::Container& context);
    void Start() override;
    void Update() override;

    Economy::DailyBoxesSystem& DailyBoxes() { return *dailyBoxes_; }
    Economy::AdStackBuffSystem& AdStackBuff() { return *adStack_; }

private:
    std::unique_ptr<NotificationReminders> reminders_;
    std::unique_ptr<AccountPremiumBoxAccess> account_;
    std::unique_ptr<Economy::DailyBoxesSystem> dailyBoxes_;
    std::unique_ptr<Economy::AdStackBuffSystem> adStack_;
};

/// Vehicle rewards as the game grants them: the vehicle library's facts, planes to the world's vehicle system,
/// cars to the built region's.
class GameVehicleRewards final : public Economy::IVehicleRewardServices
{
public:
    GameVehicleRewards(const Transport::VehicleLibrary& library, const Guidance::ITutorialGameLookup& lookup)
        : library_(library), lookup_(lookup)
    {}
    Economy::TransporterRewardInfo GetTransporter(const std::string& vehicleTypeId) const override;
    /// Throws InvalidOperationError while the world's vehicle system is not made.
    void GrantPlane(const std::string& vehicleTypeId) override;
    /// Throws InvalidOperationError unless that region is the current one and its map is built.
    void GrantCar(int32_t regionId, const std::string& vehicleTypeId) override;

private:
    const Transport::VehicleLibrary& library_;
    const Guidance::ITutorialGameLookup& lookup_;
};

/// Binds the shared resources, the map view and the map's tap sounds into the game scene's context.
void BindSceneAdapters(engine::Container& context);

} // namespace QMX::App
