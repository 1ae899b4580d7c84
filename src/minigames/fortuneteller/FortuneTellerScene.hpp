#pragma once
/// The scene "FortuneTellerMinigame": the row of cards on their glowing pedestal, the draws and instruction
/// labels, the buy, advert and confirm buttons, and a dialog host of its own over them (the game's canvases are
/// off while a minigame shows).

#include "minigames/core/MinigameScene.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Minigames {

struct FortuneTellerContent;

struct FortuneTellerSceneServices
{
    MinigameSceneServices Scene;
    const engine::IFrameClock& Clock;
    Core::IPremiumShopSystem& PremiumShop;
    Economy::RewardFactory& Rewards;
    Economy::IGameStatsSystem& Stats;
    Economy::IAdGate& AdGate;
    UI::DialogSystem::Services Dialogs;
    UI::RewardTileServices Tiles;
    const FortuneTellerContent& Content;
};

struct FortuneTellerScene
{
    static constexpr float CardWidth = 340, CardHeight = 460, CardSpacing = 50;

    /// Builds the minigame's root (inactive until the host starts it) in `scene`.
    static FortuneTellerMinigame& Build(engine::Scene& scene, const FortuneTellerSceneServices& services);
};

} // namespace QMX::Minigames
