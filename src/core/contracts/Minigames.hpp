#pragma once

/// What the UI needs of the minigames before they exist: their kinds, their start and end, and their sounds.

#include <cstdint>

namespace QMX::Core {

enum class MinigameType : int32_t
{
    VegetableFarm = 0,
    CropFarm = 1,
    Mine = 2,
    WarehouseUnloading = 3,
    Workshop = 4,
    SkipMinigame = 5,
};

enum class MinigameState : int32_t
{
    GameScreenshot = 0,
    MinigameStarts = 1,
    MinigameEnds = 2,
};

/// The minigame scene draws its interface at this canvas order: what must show over a minigame draws above it.
inline constexpr int MinigameCanvasSortingOrder = 3000;

/// Fired around a minigame.
struct MinigameStateChangedSignal
{
    MinigameState NextState = MinigameState::GameScreenshot;
};

/// The sounds a running minigame asks for.
class IMinigameAudioSystem
{
public:
    virtual ~IMinigameAudioSystem() = default;
    virtual void PlayCratePickupSFX() = 0;
    virtual void PlayCrateCollidingSFX() = 0;
    virtual void PlayCrateProductDeliveredSFX() = 0;
    virtual void PlayMinigameCollectSFX() = 0;
    virtual void PlayMinigameLuckyCollectSFX() = 0;
    virtual void PlayMinigameRareCollectSFX() = 0;
};

} // namespace QMX::Core
