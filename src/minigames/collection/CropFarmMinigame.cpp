/*
 * Runs the crop field game: the units are split into shares, a drag clears cells, and each cleared
 * cell hands the front share to the minigame, which counts it and finishes once no shares remain.
 * SetAmount has to come before the first touch, or cells are cleared without yielding. Pointer
 * moves feed TouchAt, and Update ends the trail when the press ends.
 */
#include "minigames/collection/CropFarmMinigame.hpp"

#include <cmath>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/core/QmxInput.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

namespace {

/// Steps of a fast swipe between two frames' points, so that no cell on the way is skipped.
constexpr float SwipeStep = 0.25f;

// A negative best distance means that nothing has been compared yet. On a tie the earlier point
// wins; an empty list gives 0, so callers must rule that out before indexing.
std::size_t NearestIndex(const std::vector<engine::Vec3>& points, engine::Vec3 to)
{
    std::size_t best = 0;
    float bestDistance = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d = (points[i] - to).SqrLength();
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool IsZero(engine::Vec3 v)
{
    return v.SqrLength() < 1e-10f;
}

} // namespace

// --- field

void CropsAreaInteractions::SetAmount(int32_t n)
{
    amountsToRemove_.clear();
    int cells = renderer_.FieldMapSize().Cells();
    if (n < cells) {
        // With 7 units on 50 cells, 43 cells are disabled and the remaining 7 carry one unit each.
        renderer_.DisableCells(cells - std::max(n, 0));
        cells = std::max(n, 0);
    }
    if (cells <= 0) return;
    // The remainder goes to the end of the queue: 120 units on 50 cells give q = 2 and r = 20, so
    // 30 shares of 2 are followed by 20 shares of 3.
    const int q = n / cells, r = n - q * cells;
    for (int i = 0; i < cells; ++i)
        amountsToRemove_.push_back(i < cells - r ? q : q + 1);
}

void CropsAreaInteractions::Clear(engine::Vec3 worldPoint)
{
    if (!renderer_.RemoveCrop(worldPoint)) return;
    if (OnCollected.SubscriberCount() == 0 || amountsToRemove_.empty()) return;
    // The share leaves the queue before the event, because the handler reads ResourcesLeft to
    // decide whether the game is over.
    const int amount = amountsToRemove_.front();
    amountsToRemove_.pop_front();
    OnCollected.Invoke(CropsCollectedArgs{worldPoint, amount});
}

void CropsAreaInteractions::TouchAt(engine::Vec3 worldPoint)
{
    if (lastTouch_) {
        const engine::Vec3 from = *lastTouch_;
        const float length = std::sqrt((worldPoint - from).SqrLength());
        // The points lie strictly between the two touches, as the end is cleared below. A move of
        // 1 unit gives 4 steps at fifths of the way, 0.2 apart; a move under 0.25 gives none.
        const int steps = static_cast<int>(length / SwipeStep);
        for (int i = 1; i <= steps; ++i)
            Clear(engine::Vec3::Lerp(from, worldPoint, static_cast<float>(i) / (steps + 1)));
    }
    lastTouch_ = worldPoint;
    Clear(worldPoint);
}

void CropsAreaInteractions::OnPointerMove(engine::PointerEventData& e)
{
    if (!QmxInput::PrimaryHeld(input_)) return;
    // Leaving the field while pressed keeps the last point, so on return the straight line between
    // is cleared too.
    if (e.PointerCurrentRaycast.Object.Get() != &Object()) return;
    TouchAt(e.PointerCurrentRaycast.WorldPosition);
}

void CropsAreaInteractions::Update()
{
    // A lifted finger starts the next swipe afresh.
    if (!QmxInput::PrimaryHeld(input_)) lastTouch_.reset();
}

// --- minigame

void CropFarmMinigame::Init(const ResourcelikeMinigameInput& input)
{
    CollectionMinigameBase::Init(input);
    if (parts_.CropsAreaInteractions) {
        parts_.CropsAreaInteractions->SetAmount(static_cast<int32_t>(input.ProductToCollect.Amount));
        onCollected_ = parts_.CropsAreaInteractions->OnCollected.Subscribe(
            [this](const CropsCollectedArgs& a) { OnCollected(a); });
    }
    SetHeaderText(UI::Translator::GetTranslation(UI::Translations::MiniGameSwipeToExtract));
    if (parts_.Explainer) {
        // The ends are taken afresh each time the hint is about to show, as the field may have
        // changed since.
        onWillDisplay_ = parts_.Explainer->OnWillDisplay.Subscribe([this] { UpdateExplainerAnchors(); });
        UpdateExplainerAnchors();
    }
    isInitialized_ = true;
}

void CropFarmMinigame::OnCollected(const CropsCollectedArgs& args)
{
    // Counted first, so that the last share is in the result. The number left below is of shares
    // still queued, not of units.
    HandleResourceCollected(args.Amount, args.Position);
    const int left = parts_.CropsAreaInteractions ? parts_.CropsAreaInteractions->ResourcesLeft() : 0;
    if (left > 0) {
        SetHeaderText(UI::Translator::GetTranslation(UI::Translations::MiniGameNLeft,
                                                     {engine::LogValue::From(static_cast<int64_t>(left))}));
        return;
    }
    onCollected_ = {};
    exiting_ = ExitDelayed();
}

engine::Task<> CropFarmMinigame::ExitDelayed()
{
    // The component may be destroyed during the wait, so its members are not touched afterwards
    // until this reference has been checked.
    const engine::Ref<CropFarmMinigame> self(this);
    SetHeaderText(UI::Translator::GetTranslation(UI::Translations::MiniGameYouDidIt));
    if (parts_.Explainer) parts_.Explainer->SetFinished();
    if (parts_.CropsRenderer) parts_.CropsRenderer->StopRendering();
    co_await WaitForExit(1.0f);
    if (!self) co_return;
    ExitWithResult(GetResultForGameSuccess());
}

void CropFarmMinigame::UpdateExplainerAnchors()
{
    if (!parts_.CropsRenderer || !parts_.Explainer) return;
    const std::vector<engine::Vec3> centres = parts_.CropsRenderer->GetResourcesPositions();
    // With no centres to choose from, the hint keeps the ends it had.
    if (centres.empty()) return;
    const engine::Vec3 start = centres[NearestIndex(centres, parts_.ExplainerDragStartPreferred)];
    const engine::Vec3 end = centres[NearestIndex(centres, parts_.ExplainerDragEndPreferred)];
    if (IsZero(start) || IsZero(end)) return;
    parts_.Explainer->SetAnchorsWorldPositions(start, end);
}

void CropFarmMinigame::OnDestroy()
{
    // The handlers capture this component, so they are dropped before it goes.
    onCollected_ = {};
    onWillDisplay_ = {};
    CollectionMinigameBase::OnDestroy();
}

} // namespace QMX::Minigames
