/*
 * Counts the reveals left and tells listeners after each change. A bought draw goes through the
 * same AddDraw as any other change, so listeners need no separate case for it.
 */
#include "minigames/fortuneteller/FortuneTellerDraws.hpp"

#include "economy/stats/GameStatsSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Button.hpp"

namespace QMX::Minigames {

FortuneTellerDraws::FortuneTellerDraws(Economy::IGameStatsSystem* stats, engine::Button* buyButton,
                                       engine::SceneObject* buyDoneIcon)
    : stats_(stats), buyButton_(buyButton), buyDoneIcon_(buyDoneIcon)
{}

void FortuneTellerDraws::AddDraw(int32_t draws)
{
    countLeft_ += draws;
    OnDrawsCountChanged.Invoke();
}

bool FortuneTellerDraws::BoostWithPremium()
{
    // Without statistics, or without their premium part, the purchase goes uncounted but the draw
    // is still given.
    if (stats_ && stats_->Global().Premium) stats_->Global().Premium->DrawsPurchased += 1;
    AddDraw(1);
    if (engine::Button* button = buyButton_.Get()) button->SetInteractable(false);
    if (engine::SceneObject* icon = buyDoneIcon_.Get()) icon->SetActive(true);
    return true;
}

} // namespace QMX::Minigames
