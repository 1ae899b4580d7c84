#include "minigames/warehouse/WarehouseSystem.hpp"

#include <algorithm>

#include "core/util/Cultures.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/text/NetFormat.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/stage3d/Stage3D.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "minigames/warehouse/WarehouseDropZone.hpp"
#include "minigames/warehouse/WarehouseSpawnZone.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

void WarehouseSystem::Init(const WarehouseMinigameInput& input)
{
    MinigameBase::Init(input);
    cratesToDeliver_ = parts_.Spawner ? parts_.Spawner->SpawnStack(input.ProductsToTransfer) : 0;
    Object().GetComponentsInChildren<WarehouseCrate>(crates_, true);
    SetHeaderText(UI::Translator::Get(UI::Translations::MinigameDragCrates));
    UpdateExplainerAnchors();
    if (parts_.Highlighter && parts_.Explainer) parts_.Highlighter->InitWithExplainer(*parts_.Explainer);
    // Nothing to unload (no positive amount): done at once, with nothing moved.
    if (cratesToDeliver_ == 0) ExitDelayed().Forget();
}

void WarehouseSystem::OnCrateDelivered(WarehouseCrate& crate)
{
    AddCrateAsDelivered(crate);
    SpawnFloater(FloaterPoint(crate.Transform().Position()), crate.ProductIcon(),
                 "+" + engine::FormatInteger(crate.ContainedProduct().Amount, "N0", Core::Cultures::Current()), 0, 0);
    if (GetEngineContext().AudioSystem) GetEngineContext().AudioSystem->PlayCrateProductDeliveredSFX();
    if (parts_.DeliveredCrateStack) crate.Object().SetParent(parts_.DeliveredCrateStack, true);
    if (parts_.Highlighter) parts_.Highlighter->IsDirty = true;
    SetHeaderText(UI::Translator::Get(UI::Translations::MiniGameNLeft, cratesToDeliver_));
    if (cratesToDeliver_ > 0)
        UpdateExplainerAnchors();
    else
        ExitDelayed().Forget();
}

void WarehouseSystem::AddCrateAsDelivered(WarehouseCrate& crate)
{
    --cratesToDeliver_;
    const ProductTransfer& p = crate.ContainedProduct();
    const auto it = std::find_if(transferredProducts_.begin(), transferredProducts_.end(),
                                 [&](const ProductTransfer& t) { return t.ProductId == p.ProductId; });
    if (it == transferredProducts_.end())
        transferredProducts_.push_back(p);
    else
        it->Amount += p.Amount;
}

void WarehouseSystem::UpdateExplainerAnchors()
{
    // The hint drags from the first crate still to deliver (nearest the stack's centre) to the zone.
    const auto next =
        std::find_if(crates_.begin(), crates_.end(), [](const WarehouseCrate* c) { return !c->IsDelivered(); });
    if (next == crates_.end() || !parts_.DropZone || !parts_.Explainer) return;
    parts_.Explainer->SetAnchorsWorldPositions((*next)->Transform().Position(),
                                               parts_.DropZone->Transform().Position());
}

engine::Task<> WarehouseSystem::ExitDelayed()
{
    SetHeaderText(UI::Translator::Get(UI::Translations::MiniGameYouDidIt));
    if (parts_.Explainer) parts_.Explainer->SetFinished();
    if (parts_.DropZone) parts_.DropZone->SetFinished();
    const engine::Ref<WarehouseSystem> self(this);
    co_await WaitForExit();
    if (!self) co_return;
    ExitWithResult(Output());
}

WarehouseMinigameOutput WarehouseSystem::GetResultForUserCancel()
{
    return Output();
}

WarehouseMinigameOutput WarehouseSystem::Output() const
{
    return WarehouseMinigameOutput{transferredProducts_};
}

engine::Vec3 WarehouseSystem::FloaterPoint(engine::Vec3 stagePoint) const
{
    return Stage3D::FloaterPoint(parts_.StageCamera, MainCamera(), stagePoint);
}

} // namespace QMX::Minigames
