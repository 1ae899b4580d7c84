#pragma once

/// The widgets through which a player watches and drives a processor: its recipe with the stock of each input,
/// the make button, the strip of queued jobs with its slot purchase, its status and the running job's progress.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/CooldownedAction.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine
namespace QMX::Economy {
class IProductProcessorDefinition;
class IRecipeDefinition;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class ProductProcessor;
class Storage;
} // namespace QMX::MapObjects
namespace QMX::UI {
class PopableErrorLabel;
class ProgressArrow;
class ProgressableDisplayUI;
class TimeableDisplayUI;
} // namespace QMX::UI

namespace QMX::Hud {

class PremiumPurchaseButton;

/// An input or the output of a recipe: its icon and its amount, whose label kicks red when it falls short.
class CraftingRecipeItemUI final : public engine::Component
{
public:
    static constexpr const char* RedKickId = "CraftingRecipeItemUI.TopLabelRedColorKick";
    static constexpr const char* ScaleKickId = "CraftingRecipeItemUI.TopLabelScaleKick";
    struct Parts
    {
        engine::Text* ItemIcon = nullptr;
        engine::Text* ItemLabel = nullptr;
    };
    CraftingRecipeItemUI(engine::TweenManager* tweens, Parts parts) : tweens_(tweens), parts_(parts) {}
    std::string Icon() const;
    void SetIcon(const std::string& icon);
    std::string ItemLabel() const;
    void SetItemLabel(const std::string& text);
    void KickLabelNegative();
    bool IsKicking() const { return labelKickAnim_.IsActive(); }

protected:
    void OnDestroy() override { labelKickAnim_.Kill(); }

private:
    engine::TweenManager* tweens_;
    Parts parts_;
    engine::SequenceHandle labelKickAnim_;
};

/// The recipe of a running processor (with the region's stock of each input), of a definition (construction
/// cards) or a bare recipe (no time, no stock).
class CraftingRecipeUI final : public engine::Component
{
public:
    static constexpr float RefreshSeconds = 1.0f;
    struct Parts
    {
        CraftingRecipeItemUI* InputItem1 = nullptr;
        CraftingRecipeItemUI* InputItem2 = nullptr;
        CraftingRecipeItemUI* OutputItem = nullptr;
        engine::SceneObject* PlusSign = nullptr;
        engine::SceneObject* TimeIcon = nullptr;
        engine::Text* ProductionTimeLabel = nullptr;
        engine::SceneObject* ArrowContainer = nullptr;
        UI::ProgressArrow* Arrow = nullptr;
    };
    CraftingRecipeUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::ProductProcessor& processor);
    void Initialize(const Economy::IProductProcessorDefinition& definition);
    void Initialize(const Economy::IRecipeDefinition& recipe);
    void KickInputLabel(int inputIndex);

    void Update() override;

protected:
    void OnDestroy() override { onProduction_ = {}; }

private:
    void UpdateOutput();
    void UpdateInputs();
    void UpdateProductionTime();

    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::ProductProcessor> processor_;
    const Economy::IProductProcessorDefinition* definition_ = nullptr;
    const Economy::IRecipeDefinition* recipe_ = nullptr;
    engine::Ref<MapObjects::Storage> sourcingStorage_;
    std::optional<Core::CooldownedAction> refresh_;
    engine::Subscription onProduction_;
};

/// Queues one job: every input must be in the region's storage (the short ones kick), then the queue must
/// have room (else its error pops).
class QueueProductionButtonUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* MakeButton = nullptr;
        CraftingRecipeUI* Recipe = nullptr;
        UI::PopableErrorLabel* QueueFullErrorLabel = nullptr;
    };
    QueueProductionButtonUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::ProductProcessor& processor);
    void OnMakePressed();

protected:
    void OnDestroy() override { onClick_ = {}; }

private:
    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::ProductProcessor> processor_;
    engine::Subscription onClick_;
};

class ProcessorJobQueueItemUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* IconImage = nullptr;
        engine::Button* CancelButton = nullptr;
    };
    ProcessorJobQueueItemUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    ProcessorJobQueueItemUI& Initialize(const std::string& producedProductIcon,
                                        MapObjects::ProductProcessor& processor);
    ProcessorJobQueueItemUI& SetProducing(bool producing);
    bool ShowsIcon() const;
    void OnCancelPressed();

protected:
    void OnDestroy() override { onClick_ = {}; }

private:
    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::ProductProcessor> processor_;
    engine::Subscription onClick_;
};

/// The queued jobs: one slot each up to `MaxIcons` + 1, the rest counted as "+waiting/slots".
class ProcessorJobQueueDisplayUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* IconsHost = nullptr;
        engine::Text* NonIconProductionQueueLabel = nullptr;
        engine::Button* AddSlotButton = nullptr;
    };
    int MaxIcons = 5;
    ProcessorJobQueueDisplayUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::ProductProcessor& processor);
    void OnAddSlotPressed();
    const std::vector<ProcessorJobQueueItemUI*>& Slots() const { return slots_; }

    void Update() override;

protected:
    void OnDestroy() override;

private:
    void Respawn();
    void UpdateFilledSlots();

    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::ProductProcessor> processor_;
    std::vector<ProcessorJobQueueItemUI*> slots_;
    engine::Subscription onSlots_, onQueued_, onClick_;
};

class ProductProcessorStatusUI final : public engine::Component
{
public:
    explicit ProductProcessorStatusUI(engine::Text* statusLabel) : statusLabel_(statusLabel) {}
    void Initialize(MapObjects::ProductProcessor& processor);

protected:
    void OnDestroy() override { onState_ = {}; }

private:
    void Evaluate();
    engine::Text* statusLabel_;
    engine::Ref<MapObjects::ProductProcessor> trackedProcessor_;
    engine::Subscription onState_;
};

/// The running job's bar, its time left and its diamond boost, shown only while the job progresses.
class ProductProcessorProductionProgressUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* ProductionProgressContainer = nullptr;
        UI::ProgressableDisplayUI* ProductionProgress = nullptr;
        UI::TimeableDisplayUI* ProductionTimeDisplay = nullptr;
        PremiumPurchaseButton* BoostProductionButton = nullptr;
    };
    ProductProcessorProductionProgressUI(const FeatureViewServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}
    void Initialize(MapObjects::ProductProcessor& processor);
    void Update() override;

private:
    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::ProductProcessor> processor_;
    bool isInitialized_ = false;
};

} // namespace QMX::Hud
