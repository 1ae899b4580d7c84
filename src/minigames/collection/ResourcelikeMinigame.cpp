/*
 * Runs the swipe game: the spawner shares the offered amount among items placed at tagged points,
 * and the minigame waits until each of them has been swiped. An item reports itself once through
 * its Collected event; the minigame then takes it off resourcesLeft_, books its amount and updates
 * the header. When the list runs empty a short delayed task reports success. The same list feeds
 * the swipe explainer, whose anchors are moved to items that still exist.
 */
#include "minigames/collection/ResourcelikeMinigame.hpp"

#include <algorithm>
#include <utility>

#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/core/QmxInput.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

namespace {

const engine::Logger kLog{"ResourcelikeMinigame"};

// Walks the object and its whole subtree, parents before children, so the points come out in a
// fixed scene order that the shuffle later starts from.
void CollectSpawnPoints(engine::SceneObject& object, std::vector<engine::Vec3>& out)
{
    if (object.CompareTag(MinigameResourceSpawner::SpawnLocationTag)) out.push_back(object.Transform().Position());
    for (engine::SceneObject& child : object.Children())
        CollectSpawnPoints(child, out);
}

/// The index of the point nearest to `to`; the earlier one among equals.
template <class T, class F> std::size_t Nearest(const std::vector<T>& items, engine::Vec3 to, F position)
{
    std::size_t best = 0;
    // A negative value marks that nothing has been measured yet, as a squared distance cannot be
    // below zero. An empty list yields index 0, so callers must rule that case out first.
    float bestDistance = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const float d = (position(items[i]) - to).SqrLength();
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

// --- item

void MinigameSwipableResource::Init(int64_t amount, const engine::Sprite& model, int turnDegrees)
{
    if (parts_.WorldModel) {
        if (auto* picture = parts_.WorldModel->GetComponent<engine::SpriteRenderer>()) picture->SetSprite(model);
        parts_.WorldModel->Transform().SetLocalEulerAngles({0, 0, static_cast<float>(turnDegrees)});
    }
    representedAmount_ = amount;
}

void MinigameSwipableResource::OnPointerMove(engine::PointerEventData&)
{
    // A move counts only while the primary button or finger is held, so merely hovering over an
    // item leaves it in place.
    if (!collected_ && QmxInput::PrimaryHeld(input_)) CollectResource();
}

void MinigameSwipableResource::CollectResource()
{
    if (collected_) return;
    // Set before the event is raised, so a handler or a further pointer move cannot collect the
    // item twice.
    collected_ = true;
    if (parts_.WorldModel) parts_.WorldModel->Destroy();
    if (parts_.ResourceCollider) parts_.ResourceCollider->Destroy();
    // Cleared after the destruction so that no later call reaches the removed parts. The item
    // keeps its amount, which the handler of Collected reads next.
    parts_.WorldModel = nullptr;
    parts_.ResourceCollider = nullptr;
    Collected.Invoke(*this);
}

// --- spawner

std::vector<engine::Vec3> MinigameResourceSpawner::GetRandomizedLocations()
{
    std::vector<engine::Vec3> points;
    CollectSpawnPoints(Object(), points);
    if (points.empty()) {
        kLog.Error("No valid locations found to spawn resources.");
        return points;
    }
    std::vector<std::pair<float, engine::Vec3>> keyed;
    keyed.reserve(points.size());
    // Shuffles by giving each point a random key and sorting by it. Without a random function all
    // keys are 0, and the stable sort then keeps the scene order.
    for (const engine::Vec3& p : points)
        keyed.emplace_back(random_ ? random_() : 0.0f, p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        points[i] = keyed[i].second;
    return points;
}

std::vector<int64_t> MinigameResourceSpawner::DivideEvenly(int64_t numerator, int64_t denominator)
{
    std::vector<int64_t> parts;
    if (denominator <= 0) return parts;
    // The remainder goes to the first parts, one each: 10 over 4 gives 3, 3, 2, 2, which adds up
    // to 10 again.
    const int64_t q = numerator / denominator, r = numerator % denominator;
    parts.reserve(static_cast<std::size_t>(denominator));
    for (int64_t i = 0; i < denominator; ++i)
        parts.push_back(i < r ? q + 1 : q);
    return parts;
}

std::vector<MinigameSwipableResource*>
MinigameResourceSpawner::SpawnResource(int32_t amount, const std::optional<engine::Sprite>& model)
{
    std::vector<MinigameSwipableResource*> items;
    if (amount <= 0 || !parts_.ResourceTemplate || !parts_.SpawnAnchor) return items;
    std::vector<engine::Vec3> points = GetRandomizedLocations();
    // Never more items than units, so each item stands for at least one: 3 units on 8 points make
    // 3 items of 1. As the points are already shuffled, the cut picks random places.
    if (points.size() > static_cast<std::size_t>(amount)) points.resize(static_cast<std::size_t>(amount));
    const std::vector<int64_t> shares = DivideEvenly(amount, static_cast<int64_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        MinigameSwipableResource& item = parts_.ResourceTemplate(*parts_.SpawnAnchor);
        engine::Transform& t = item.Object().Transform();
        // The position the template gave the new item is kept as an offset from the spawn point.
        t.SetPosition(t.LocalPosition() + points[i]);
        // A roll of 0.25 turns the picture by 90 degrees; the remainder turns a full 360 back into
        // 0.
        const int turn = static_cast<int>((random_ ? random_() : 0.0f) * 360) % 360;
        item.Init(shares[i], model ? *model : parts_.DefaultModel, turn);
        items.push_back(&item);
    }
    return items;
}

// --- minigame

void ResourcelikeMinigame::Init(const ResourcelikeMinigameInput& input)
{
    CollectionMinigameBase::Init(input);
    if (parts_.Spawner)
        resourcesLeft_ =
            parts_.Spawner->SpawnResource(static_cast<int32_t>(input.ProductToCollect.Amount), input.ResourceModel);
    // Subscribed only after all items exist, so resourcesLeft_ is complete before the first of
    // them can report.
    for (MinigameSwipableResource* item : resourcesLeft_)
        onCollected_.push_back(item->Collected.Subscribe([this](MinigameSwipableResource& i) { OnItemCollected(i); }));
    SetHeaderText(UI::Translator::GetTranslation(UI::Translations::MiniGameSwipeToExtract));
    if (parts_.Explainer) {
        // The anchors are chosen again before each display, because the items they pointed at may
        // have been swiped since.
        onWillDisplay_ = parts_.Explainer->OnWillDisplay.Subscribe([this] { UpdateExplainerAnchors(); });
        UpdateExplainerAnchors();
    }
    isInitialized_ = true;
    if (parts_.Highlighter && parts_.Explainer) parts_.Highlighter->InitWithExplainer(*parts_.Explainer);
}

void ResourcelikeMinigame::OnItemCollected(MinigameSwipableResource& item)
{
    // Removed first, so the count in the header and the test for the end no longer include this
    // item: the first swipe of five shows four left.
    std::erase(resourcesLeft_, &item);
    if (parts_.Highlighter) parts_.Highlighter->IsDirty = true;
    HandleResourceCollected(item.RepresentedAmount(), item.Object().Transform().Position());
    if (!resourcesLeft_.empty())
        SetHeaderText(UI::Translator::GetTranslation(
            UI::Translations::MiniGameNLeft, {engine::LogValue::From(static_cast<int64_t>(resourcesLeft_.size()))}));
    else
        exiting_ = ExitDelayed();
}

engine::Task<> ResourcelikeMinigame::ExitDelayed()
{
    // The handle tells after the wait whether the game still exists; members must not be touched
    // before that test.
    const engine::Ref<ResourcelikeMinigame> self(this);
    SetHeaderText(UI::Translator::GetTranslation(UI::Translations::MiniGameYouDidIt));
    if (parts_.Explainer) parts_.Explainer->SetFinished();
    co_await WaitForExit(1.0f);
    // Unloaded meanwhile (the game closed the scene): nothing is left to report to.
    if (!self) co_return;
    ExitWithResult(GetResultForGameSuccess());
}

void ResourcelikeMinigame::UpdateExplainerAnchors()
{
    // Both searches below need at least one item. With a single item left, start and end fall on
    // the same place.
    if (resourcesLeft_.empty() || !parts_.Explainer) return;
    const auto at = [](const MinigameSwipableResource* item) { return item->Object().Transform().Position(); };
    const std::size_t start = Nearest(resourcesLeft_, parts_.ExplainerDragStartPreferred, at);
    const std::size_t end = Nearest(resourcesLeft_, parts_.ExplainerDragEndPreferred, at);
    parts_.Explainer->SetAnchorsWorldPositions(at(resourcesLeft_[start]), at(resourcesLeft_[end]));
}

void ResourcelikeMinigame::OnDestroy()
{
    // The handlers capture this object, so they are dropped before the base class tears down.
    onCollected_.clear();
    onWillDisplay_ = {};
    CollectionMinigameBase::OnDestroy();
}

} // namespace QMX::Minigames
