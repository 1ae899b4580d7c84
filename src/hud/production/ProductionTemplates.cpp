#include "hud/production/ProductionTemplates.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "hud/production/PremiumBoostButton.hpp"
#include "hud/production/ProcessorViews.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;
using namespace ViewParts;

CraftingRecipeItemUI& RecipeItem(engine::UiBuilder& row, const char* name, const FeatureViewServices& services)
{
    engine::UiBuilder item = row.Child(name);
    item.LayoutSize(150, 150).Image(Card);
    engine::UiBuilder icon = item.Child("Icon");
    icon.Anchors({0, 0.35f}, {1, 1}).Label("", 64);
    engine::UiBuilder label = item.Child("Label");
    label.Anchors({0, 0}, {1, 0.35f}).Label("", 28, Ink);
    return item.Add<CraftingRecipeItemUI>(
        services.Tweens, CraftingRecipeItemUI::Parts{icon.Get<engine::Text>(), label.Get<engine::Text>()});
}

PremiumBoostButton& BoostButton(engine::UiBuilder& row, const FeatureViewServices& services, float width = 220)
{
    engine::UiBuilder b = row.AddButton("Boost", "", {}, Premium);
    b.LayoutSize(width, 90);
    return b.Add<PremiumBoostButton>(
        services,
        PremiumBoostButton::Parts{b.Get<engine::Button>(), b.Object().GetComponentInChildren<engine::Text>()});
}

struct BoostedProgress
{
    engine::SceneObject* Row = nullptr;
    ProgressParts Bar;
    PremiumBoostButton* Boost = nullptr;
};

/// A bar with its time label and the diamond boost beside it, in a row that fills `parent`.
BoostedProgress ProgressWithBoost(engine::UiBuilder& parent, const FeatureViewServices& services)
{
    engine::UiBuilder row = parent.Child("Row");
    row.Stretch().Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    BoostedProgress made;
    made.Row = &row.Object();
    made.Bar = ProgressRow(row, "Progress");
    engine::UiBuilder(*made.Bar.Container).LayoutSize(700, 90);
    made.Boost = &BoostButton(row, services);
    return made;
}

CraftingRecipeUI& Recipe(engine::UiBuilder& column, const FeatureViewServices& services)
{
    engine::UiBuilder row = Row(column, "Recipe", 160);
    CraftingRecipeItemUI& first = RecipeItem(row, "Input1", services);
    engine::UiBuilder plus = row.Child("Plus");
    plus.LayoutSize(60, 150).Label("➕", 40);
    CraftingRecipeItemUI& second = RecipeItem(row, "Input2", services);
    engine::UiBuilder arrow = row.Child("Arrow");
    arrow.LayoutSize(220, 150).Vertical(0, {}, engine::TextAnchor::MiddleCenter, true, false);
    engine::UiBuilder timeIcon = arrow.Child("TimeIcon");
    timeIcon.LayoutSize(-1, 60).Label("⏱️", 40);
    engine::UiBuilder time = arrow.Child("Time");
    time.LayoutSize(-1, 44).Label("", 28, Ink);
    engine::UiBuilder sign = arrow.Child("Sign");
    sign.LayoutSize(-1, 44).Label("➡️", 36);
    CraftingRecipeItemUI& output = RecipeItem(row, "Output", services);
    return row.Add<CraftingRecipeUI>(services, CraftingRecipeUI::Parts{&first, &second, &output, &plus.Object(),
                                                                       &timeIcon.Object(), time.Get<engine::Text>(),
                                                                       &arrow.Object()});
}

} // namespace

ProcessorJobQueueItemUI& QueueSlotTemplate(engine::SceneObject& host, const FeatureViewServices& services, int index)
{
    engine::UiBuilder slot = engine::UiBuilder(host).Child("Slot" + std::to_string(index));
    slot.LayoutSize(110, 110).Image(Card);
    engine::UiBuilder icon = slot.Child("Icon");
    icon.Stretch().Label("", 56);
    engine::UiBuilder cancel = slot.AddButton("Cancel", "✖", {}, Cancel);
    cancel.Anchors({0.65f, 0.65f}, {1, 1});
    return slot.Add<ProcessorJobQueueItemUI>(
        services, ProcessorJobQueueItemUI::Parts{icon.Get<engine::Text>(), cancel.Get<engine::Button>()});
}

void ProductionTemplates::ProcessorDetails(engine::UiBuilder& column, MapObjects::ProductProcessor& processor,
                                           const FeatureViewServices& services)
{
    CraftingRecipeUI& recipe = Recipe(column, services);
    recipe.Initialize(processor);

    engine::Text& status = Translatable(Line(column, "Status", 48, 32));
    status.Object().AddComponent<ProductProcessorStatusUI>(&status).Initialize(processor);

    // The row hides while no job runs; its watcher stays active above it.
    engine::UiBuilder progress = column.Child("ProductionProgress");
    progress.LayoutSize(-1, 90);
    const BoostedProgress row = ProgressWithBoost(progress, services);
    progress
        .Add<ProductProcessorProductionProgressUI>(
            services, ProductProcessorProductionProgressUI::Parts{row.Row, row.Bar.Progress, row.Bar.Time, row.Boost})
        .Initialize(processor);

    engine::UiBuilder actions = Row(column, "Actions", 110);
    engine::Button& make = ButtonIn(actions, "Make", Translator::GetTranslation(Translations::MakeLabel), Action, 260);
    engine::UiBuilder error = actions.Child("QueueFullError");
    error.LayoutSize(420, 100).Label(Translator::GetTranslation(Translations::ProductionQueueFullErrorLabel), 30,
                                     Cancel, engine::TextAnchor::MiddleLeft);
    auto& popable = error.Add<UI::PopableErrorLabel>();
    popable.SetLabel(error.Get<engine::Text>());
    popable.SetTweens(services.Tweens);
    actions.Add<QueueProductionButtonUI>(services, QueueProductionButtonUI::Parts{&make, &recipe, &popable})
        .Initialize(processor);
    engine::UiBuilder stored = actions.Child("StoredOutput");
    stored.LayoutSize(150, 110);
    stored.Add<ProductProcessorOutputStoredIconUI>(services, stored.Object()).Initialize(processor);

    engine::UiBuilder queue = Row(column, "JobQueue", 120, 12);
    engine::UiBuilder slots = queue.Child("Slots");
    slots.LayoutSize(6 * 122, 110).Horizontal(12, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder counter = queue.Child("Counter");
    counter.LayoutSize(140, 110).Label("", 32, Ink);
    engine::Button& addSlot = ButtonIn(queue, "AddSlot", "➕", Premium, 110);
    queue
        .Add<ProcessorJobQueueDisplayUI>(
            services, ProcessorJobQueueDisplayUI::Parts{&slots.Object(), counter.Get<engine::Text>(), &addSlot})
        .Initialize(processor);
}

ProductionTemplates::ExtractorWidgets ProductionTemplates::ExtractorProduction(engine::UiBuilder& column,
                                                                               const FeatureViewServices& services)
{
    ExtractorWidgets made;
    engine::UiBuilder info = column.Child("Production");
    info.LayoutSize(-1, 56).Label("", 36, Ink, engine::TextAnchor::MiddleLeft);
    made.ProductionInfo = &info.Add<ProductExtractorProductionInfoUI>(services, info.Get<engine::Text>());
    engine::UiBuilder status = column.Child("Status");
    status.LayoutSize(-1, 48).Label("", 32, Cancel, engine::TextAnchor::MiddleLeft);
    made.Status = &status.Add<ProductExtractorStatusUI>(&Translatable(*status.Get<engine::Text>()));
    engine::UiBuilder progress = column.Child("ExtractionProgress");
    progress.LayoutSize(-1, 90);
    const BoostedProgress row = ProgressWithBoost(progress, services);
    made.Progress = &progress.Add<ProductExtractorProgressUI>(
        ProductExtractorProgressUI::Parts{row.Row, row.Bar.Progress, row.Bar.Time, row.Boost});
    return made;
}

} // namespace QMX::Hud
