/*
 * Lays out the widget trees for a processor's details and for an extractor's production, then
 * attaches the view components that drive them. The helpers build scene objects with a
 * `UiBuilder`, gather pointers to them in a `Parts` struct and pass that to the component, so the
 * children must exist before the component that refers to them. Processor components are bound to
 * their processor on the spot through `Initialize`, while extractor components go back to the
 * caller unbound. The processor views keep `services` by reference, so it has to outlive the
 * widgets built with it.
 */
#include "hud/production/ProductionTemplates.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ProcessorViews.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;
using namespace ViewParts;

constexpr engine::Color ArrowTrack{0.82f, 0.84f, 0.88f, 1};
// The same green as `Action`, but a separate constant: a change to one does not reach the other.
constexpr engine::Color ArrowFill{0.16f, 0.62f, 0.38f, 1};

// Builds a 120 by 120 card split by anchors: the icon gets the upper 70% (84 high), the amount the
// lower 30% (36 high). Both texts start empty and are handed to the component as its parts.
CraftingRecipeItemUI& RecipeItem(engine::UiBuilder& row, const char* name, const FeatureViewServices& services)
{
    engine::UiBuilder item = row.Child(name);
    item.LayoutSize(120, 120).Size({120, 120}).Image(Card);
    engine::UiBuilder icon = item.Child("Icon");
    icon.Anchors({0, 0.3f}, {1, 1}).Size({0, 0}).Label("", 56);
    engine::UiBuilder label = item.Child("Label");
    label.Anchors({0, 0}, {1, 0.3f}).Size({0, 0}).Label("", 26, Ink);
    return item.Add<CraftingRecipeItemUI>(
        services.Tweens, CraftingRecipeItemUI::Parts{icon.Get<engine::Text>(), label.Get<engine::Text>()});
}

// The processor's and the extractor's progress both come through here, so both boost buttons
// register under the same tutorial id.
PremiumPurchaseButton& BoostButton(engine::UiBuilder& row, const FeatureViewServices& services, float width = 220)
{
    PremiumPurchaseButton& button = PremiumPurchaseButton::Build(row, "Boost", services, width, 70);
    UI::MarkForTutorial(button.Object(), Core::PointableObjectId::PremiumTimeBoostButton,
                        Core::PointablePointerType::Tap, services.Bus);
    return button;
}

// Carries what `ProgressWithBoost` made to the caller, which copies the pointers into its own
// component's parts. `Row` encloses both the bar and the button, so it serves as the one container
// to show or hide.
struct BoostedProgress
{
    engine::SceneObject* Row = nullptr;
    ProgressParts Bar;
    PremiumPurchaseButton* Boost = nullptr;
};

/// A bar with its time label and the diamond boost beside it, in a row that fills `parent`.
BoostedProgress ProgressWithBoost(engine::UiBuilder& parent, const FeatureViewServices& services)
{
    // The row is a child of `parent` because callers attach the progress component to `parent`
    // itself: hiding the row then leaves the component's own object alone.
    engine::UiBuilder row = parent.Child("Row");
    row.Stretch().Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    BoostedProgress made;
    made.Row = &row.Object();
    made.Bar = ProgressRow(row, "Progress");
    // `ProgressRow` leaves the width open and asks for a height of 90; beside a button the bar
    // needs a fixed size. 620 for the bar, 20 of spacing and 220 for the button make 860, which
    // fits the 900 and 920 wide hosts below.
    engine::UiBuilder(*made.Bar.Container).LayoutSize(620, 70);
    made.Boost = &BoostButton(row, services);
    return made;
}

// Creation order is the order on screen: first input, plus, second input, arrow, output. Their
// widths of 120, 60, 120, 220 and 120 with four gaps of 20 come to 720. The component is added
// last, once there is a pointer for each of its parts.
CraftingRecipeUI& Recipe(engine::UiBuilder& column, const FeatureViewServices& services)
{
    engine::UiBuilder row = Row(column, "Recipe", 120);
    CraftingRecipeItemUI& first = RecipeItem(row, "Input1", services);
    engine::UiBuilder plus = row.Child("Plus");
    plus.LayoutSize(60, 120).Size({60, 120}).Label("➕", 40);
    CraftingRecipeItemUI& second = RecipeItem(row, "Input2", services);
    engine::UiBuilder arrow = row.Child("Arrow");
    arrow.LayoutSize(220, 120).Size({220, 120}).Vertical(0, {}, engine::TextAnchor::MiddleCenter, true, true);
    engine::UiBuilder timeIcon = arrow.Child("TimeIcon");
    timeIcon.LayoutSize(-1, 40).Label("⏱️", 32);
    engine::UiBuilder time = arrow.Child("Time");
    time.LayoutSize(-1, 40).Label("", 26, Ink);
    engine::UiBuilder sign = arrow.Child("Sign");
    sign.LayoutSize(-1, 40).Label("➡️", 32);
    // Under the arrow, the running job's share of its time fills in from the inputs' side.
    engine::UiBuilder track = arrow.Child("Track");
    track.LayoutSize(-1, 12).Image(ArrowTrack);
    engine::UiBuilder fill = track.Child("Fill");
    fill.Stretch().Image(ArrowFill);
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    fill.Get<engine::Image>()->SetFillMethod(engine::FillMethod::Horizontal);
    // Starts empty, so a recipe shown without a running job does not open with a full track.
    fill.Get<engine::Image>()->SetFillAmount(0);
    auto& progress = track.Add<UI::ProgressArrow>();
    progress.SetFill(fill.Get<engine::Image>());
    CraftingRecipeItemUI& output = RecipeItem(row, "Output", services);
    return row.Add<CraftingRecipeUI>(services, CraftingRecipeUI::Parts{&first, &second, &output, &plus.Object(),
                                                                       &timeIcon.Object(), time.Get<engine::Text>(),
                                                                       &arrow.Object(), &progress});
}

} // namespace

// `index` goes into the object's name alone, so 2 gives "Slot2"; it does not choose a job or a
// position. The slot comes back unbound, and the caller still has to call `Initialize` with an
// icon and a processor.
ProcessorJobQueueItemUI& QueueSlotTemplate(engine::SceneObject& host, const FeatureViewServices& services, int index)
{
    engine::UiBuilder slot = engine::UiBuilder(host).Child("Slot" + std::to_string(index));
    slot.LayoutSize(96, 96).Size({96, 96}).Image(Card);
    engine::UiBuilder icon = slot.Child("Icon");
    icon.Stretch().Label("", 52);
    engine::UiBuilder cancel = slot.AddButton("Cancel", "✖", {}, Cancel);
    // Anchor and pivot both at (1, 1) pin the button's top right corner to the slot's, so it
    // covers part of the icon instead of taking space beside it.
    cancel.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Size({40, 40});
    // Relies on `AddButton` naming its caption child "Label"; the size is set to suit a button of
    // only 40 by 40.
    cancel.Object().FindChild("Label")->GetComponent<engine::Text>()->SetFontSize(24);
    return slot.Add<ProcessorJobQueueItemUI>(
        services, ProcessorJobQueueItemUI::Parts{icon.Get<engine::Text>(), cancel.Get<engine::Button>()});
}

// Fills `column` from top to bottom with the recipe, state and actions rows. The order matters
// beyond looks: the make button's component needs the recipe view and the queue error label, so
// both are built before it.
void ProductionTemplates::ProcessorDetails(engine::UiBuilder& column, MapObjects::ProductProcessor& processor,
                                           const FeatureViewServices& services)
{
    CraftingRecipeUI& recipe = Recipe(column, services);
    recipe.Initialize(processor);

    // The status shows while no job runs, the running job's progress while one does: they share a row.
    engine::UiBuilder state = Row(column, "State", 70);
    engine::Text& status = Translatable(Line(state, "Status", 70, 32));
    // `Line` leaves the width open, which suits a column; in this horizontal row the label needs a
    // width of its own.
    engine::UiBuilder(status.Object()).LayoutSize(500, 70).Size({500, 70});
    status.Object().AddComponent<ProductProcessorStatusUI>(&status).Initialize(processor);
    engine::UiBuilder progress = state.Child("ProductionProgress");
    progress.LayoutSize(900, 70).Size({900, 70});
    UI::MarkForTutorial(progress.Object(), Core::PointableObjectId::ProcessorProductionProgress,
                        Core::PointablePointerType::LookAt, services.Bus);
    const BoostedProgress row = ProgressWithBoost(progress, services);
    progress
        .Add<ProductProcessorProductionProgressUI>(
            services, ProductProcessorProductionProgressUI::Parts{row.Row, row.Bar.Progress, row.Bar.Time, row.Boost})
        .Initialize(processor);
    // Popped over the row's right end, outside its layout.
    engine::UiBuilder error = state.Child("QueueFullError");
    // Anchored to the row's right edge over its full height, with the pivot on that edge, so the
    // label reaches 480 to the left.
    error.LayoutSize(480, 70)
        .Anchors({1, 0}, {1, 1})
        .Pivot({1, 0.5f})
        .Size({480, 0})
        .Label(Translator::GetTranslation(Translations::ProductionQueueFullErrorLabel), 30, Cancel,
               engine::TextAnchor::MiddleLeft);
    // Without this the horizontal layout would place the label after the progress and reserve its
    // width, overriding the anchors above.
    error.Get<engine::LayoutElement>()->SetIgnoreLayout(true);
    auto& popable = error.Add<UI::PopableErrorLabel>();
    popable.SetLabel(error.Get<engine::Text>());
    popable.SetTweens(services.Tweens);

    engine::UiBuilder actions = Row(column, "Actions", 100, 12);
    engine::Button& make = ButtonIn(actions, "Make", Translator::GetTranslation(Translations::MakeLabel), Action, 220);
    UI::MarkForTutorial(make.Object(), Core::PointableObjectId::ProcessorMakeButton, Core::PointablePointerType::Tap,
                        services.Bus);
    UI::KeepUsableForTutorial(make, Core::TutorialTrigger::ProcessorCraftQueued);
    // Shares the recipe view and error label built above, so a refused press gives its feedback
    // there: missing stock on the input amounts, a full queue over the state row.
    actions.Add<QueueProductionButtonUI>(services, QueueProductionButtonUI::Parts{&make, &recipe, &popable})
        .Initialize(processor);
    engine::UiBuilder stored = actions.Child("StoredOutput");
    stored.LayoutSize(100, 100).Size({100, 100});
    stored.Add<ProductProcessorOutputStoredIconUI>(services, stored.Object()).Initialize(processor);

    engine::UiBuilder queue = actions.Child("JobQueue");
    // The contents add up to 878 of the 900: slots 648, counter 110, button 96 and two gaps of 12.
    queue.LayoutSize(900, 100).Size({900, 100}).Horizontal(12, {}, engine::TextAnchor::MiddleLeft, true, false);
    engine::UiBuilder slots = queue.Child("Slots");
    // Room for six slots, the default `MaxIcons` of 5 plus one. Each counts as 96 plus a gap of
    // 12, giving 648, while six slots with five gaps use 636. Raising `MaxIcons` or the slot size
    // means widening this and the queue around it.
    slots.LayoutSize(6 * 108, 96).Size({6 * 108, 96}).Horizontal(12, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder counter = queue.Child("Counter");
    counter.LayoutSize(110, 96).Size({110, 96}).Label("", 30, Ink);
    engine::Button& addSlot = ButtonIn(queue, "AddSlot", "➕", Premium, 96);
    queue
        .Add<ProcessorJobQueueDisplayUI>(
            services, ProcessorJobQueueDisplayUI::Parts{&slots.Object(), counter.Get<engine::Text>(), &addSlot})
        .Initialize(processor);
}

// Nothing here knows the extractor: the caller gets pointers to the three components and must bind
// them itself. The pointers do not own the widgets, which live under `column`.
ProductionTemplates::ExtractorWidgets ProductionTemplates::ExtractorProduction(engine::UiBuilder& column,
                                                                               const FeatureViewServices& services)
{
    ExtractorWidgets made;
    engine::UiBuilder info = column.Child("Production");
    info.LayoutSize(-1, 50).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    UI::MarkForTutorial(info.Object(), Core::PointableObjectId::ExtractorProduction, Core::PointablePointerType::LookAt,
                        services.Bus);
    made.ProductionInfo = &info.Add<ProductExtractorProductionInfoUI>(services, info.Get<engine::Text>());
    // A full buffer's notice shows while the cycle stands still, the cycle's progress while it runs.
    engine::UiBuilder state = Row(column, "State", 70);
    engine::UiBuilder status = state.Child("Status");
    status.LayoutSize(900, 70).Size({900, 70}).Label("", 32, Cancel, engine::TextAnchor::MiddleLeft);
    made.Status = &status.Add<ProductExtractorStatusUI>(&Translatable(*status.Get<engine::Text>()));
    engine::UiBuilder progress = state.Child("ExtractionProgress");
    progress.LayoutSize(920, 70).Size({920, 70});
    UI::MarkForTutorial(progress.Object(), Core::PointableObjectId::ExtractorProductionProgress,
                        Core::PointablePointerType::LookAt, services.Bus);
    const BoostedProgress row = ProgressWithBoost(progress, services);
    // The bar alone, for the step that explains the wait before it offers the boost.
    UI::MarkForTutorial(*row.Bar.Container, Core::PointableObjectId::ExtractorProductionProgressNoBoostButton,
                        Core::PointablePointerType::LookAt, services.Bus);
    // Attached to the outer object and given the inner row as its container, the same split as for
    // the processor.
    made.Progress = &progress.Add<ProductExtractorProgressUI>(
        ProductExtractorProgressUI::Parts{row.Row, row.Bar.Progress, row.Bar.Time, row.Boost});
    return made;
}

} // namespace QMX::Hud
