/*
 * Backs small view widgets that work in two ways: the job bar, the time label and the fill arrow
 * read their source again on each Update, while the fading panel, the error label and the tier
 * switch act when called or when an event arrives. Running tweens are kept as handles, so a new
 * call or OnDestroy can stop them before they touch the same label or group again. Bars, labels,
 * images and groups are handed in through setters beforehand. The recipe signs and the listing
 * window instead build their own nodes under a given parent.
 */
#include "ui/shared/SharedWidgets.hpp"

#include <algorithm>

#include "core/shared/Progressable.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "ui/widgets/ShapeElements.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::UI {

// ---- fading panel ----

void FadeVisibilityUI::Show(bool show, bool animate)
{
    // The state starts as hidden, so without the first-call flag an opening Show(false) would
    // count as no change and leave the panel visible. The state is recorded even when no group is
    // set, so SetGroup belongs before the first Show.
    if (show == currentShowState_ && !isFirstCall_) return;
    isFirstCall_ = false;
    currentShowState_ = show;
    fade_.Kill(); // stopped where it is
    if (!group_) return;
    engine::Ref<FadeVisibilityUI> self(*this);
    if (show) {
        Object().SetActive(true);
        // A fade-in starts from zero, even when it interrupts a fade-out at, say, 0.6; a fade-out
        // starts from whatever alpha the group has.
        group_->SetAlpha(0);
        if (!animate || !tweens_) {
            group_->SetAlpha(1);
            return;
        }
        fade_ = engine::UiTweens(*tweens_).Fade(*group_, 1, FadeSeconds);
        fade_.SetId("FadeVisibilityUI.FadeIn");
        return;
    }
    if (!animate || !tweens_) {
        group_->SetAlpha(0);
        Object().SetActive(false);
        return;
    }
    // The object stays active until the fade ends, otherwise the panel would vanish at once. A
    // Show(true) in between kills this tween before activating the object.
    fade_ = engine::UiTweens(*tweens_).Fade(*group_, 0, FadeSeconds);
    fade_.SetId("FadeVisibilityUI.FadeOut").OnComplete([self] {
        if (self) self->Object().SetActive(false);
    });
}

void FadeVisibilityUI::OnDestroy()
{
    fade_.Kill();
}

// ---- job progress and time ----

void ProgressableDisplayUI::Initialize(Core::IProgressable& progress)
{
    // Only the address is kept, so the job must live as long as this component tracks it. The
    // immediate refresh makes the bar right before the first Update.
    tracked_ = &progress;
    Refresh();
}

void ProgressableDisplayUI::Update()
{
    Refresh();
}

void ProgressableDisplayUI::Refresh()
{
    if (!tracked_ || !bar_) return;
    bar_->Object().SetActive(tracked_->ProgressStatus() != Core::ProgressionStatus::Paused);
    bar_->SetProgress(tracked_->Progress());
    const std::string done = Translator::GetTranslation(Translations::DoneLabel);
    if (bar_->IsHighlightPlaying()) {
        // Runs each frame of the highlight, but saves the text only while it differs from the done
        // label. If the bar says "Bread", the first frame saves "Bread" and later frames leave it
        // alone; without the test the second frame would save the done label over it.
        if (bar_->Label() != done) {
            labelBeforeDone_ = bar_->Label();
            bar_->SetLabel(done);
        }
    } else if (labelBeforeDone_) {
        // The job started again (the next of a queue, a new cycle): its bar no longer says it is done.
        if (bar_->Label() == done) bar_->SetLabel(*labelBeforeDone_);
        // Dropped even when the bar's text was changed elsewhere meanwhile; that newer text then
        // stays, as only a bar still showing the done label gets its old text back.
        labelBeforeDone_.reset();
    }
}

void TimeableDisplayUI::Initialize(Core::ITimeProgressable& time, std::string messageWhenFinished)
{
    tracked_ = &time;
    messageWhenFinished_ = std::move(messageWhenFinished);
    Refresh();
}

void TimeableDisplayUI::Update()
{
    Refresh();
}

void TimeableDisplayUI::Refresh()
{
    if (!tracked_ || !label_) return;
    const double remaining = tracked_->RemainingProgressTime();
    if (remaining <= 0) {
        // The comparison avoids setting the same finished message again every frame. Zero and
        // negative remaining times both count as finished.
        if (label_->GetText() != messageWhenFinished_) label_->SetText(messageWhenFinished_);
        return;
    }
    label_->SetText(Core::TimeFormatter::SecondsToTimeString(remaining));
}

// ---- error label ----

void PopableErrorLabel::Start()
{
    if (label_) label_->Object().SetActive(false);
}

void PopableErrorLabel::PopError()
{
    if (!label_ || !tweens_) return;
    // A fade-out still running would switch the label off when it completes, so it is stopped
    // before the label is shown again.
    fade_.Kill();
    label_->Object().SetActive(true);
    fade_ = engine::UiTweens(*tweens_).Fade(*label_, 1, FadeSeconds);
    fade_.SetId("PopableErrorLabelAnim.FadeIn");
    // A second error while the first is displayed reuses the running sequence. With errors at 0 s
    // and 1 s, the kick starts over at 1 s and the 1.5 s wait follows that kick, so the label does
    // not fade on the first error's schedule.
    if (kick_.IsActive()) {
        kick_.Restart(); // another full display time after the new kick
        return;
    }
    engine::Ref<PopableErrorLabel> self(*this);
    kick_ = tweens_->NewSequence();
    kick_.Append(Core::TweenLibrary(*tweens_).KickLabelScaleAnim(*label_, "PopableErrorLabelAnim.KickScale"))
        .AppendInterval(DisplayTime)
        .AppendCallback([self] {
            if (self) self->FadeOut();
        });
    kick_.SetId("PopableErrorLabelAnim");
}

// Called from the end of the sequence in PopError, which has already checked the label and tween
// manager; hence no null checks here. The label is deactivated only once it is fully faded.
void PopableErrorLabel::FadeOut()
{
    fade_.Kill();
    engine::Ref<PopableErrorLabel> self(*this);
    fade_ = engine::UiTweens(*tweens_).Fade(*label_, 0, FadeSeconds);
    fade_.SetId("PopableErrorLabelAnim.FadeOut").OnComplete([self] {
        if (self && self->label_) self->label_->Object().SetActive(false);
    });
}

void PopableErrorLabel::OnDestroy()
{
    kick_.Kill();
    fade_.Kill();
}

// ---- arrow, signs, tier, icon ----

void ProgressArrow::Update()
{
    // SetProgress only stores the value, so a change reaches the image with the next Update.
    if (fill_) fill_->SetFillAmount(progress_);
}

// Takes the tile's size before changing it, since the width comes from the old proportions. A 200
// x 400 tile in a view 1000 high with a margin of 50 gets min(900, 1000) = 900 as height and 200 /
// 400 * 900 = 450 as width. A tile without height is left alone, which also avoids dividing by
// zero.
void FitTileToScrollViewHeight::Fit()
{
    auto* tile = GetComponent<engine::RectTransform>();
    auto* view = Object().Parent() ? Object().Parent()->GetComponentInParent<engine::ScrollRect>(true) : nullptr;
    if (!tile || !view) return;
    auto* viewRect = view->GetComponent<engine::RectTransform>();
    const engine::Vec2 size = tile->Size();
    if (!viewRect || size.y <= 0) return;
    const float height = std::min(viewRect->Size().y - 2 * VerticalMargin, MaxHeight);
    tile->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, height);
    tile->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, size.x / size.y * height);
}

namespace {
engine::SceneObject& Sign(engine::SceneObject& parent, const char* name, const engine::Sprite& sprite,
                          engine::Color colour, engine::Vec2 size)
{
    engine::UiBuilder b(parent.AddChild(name));
    // The size is given to the rect and to the layout alike, so a layout group reserves the same
    // space the sign draws in.
    b.Size(size).LayoutSize(size.x, size.y).Image(colour, sprite);
    b.Get<engine::Image>()->RaycastTarget = false;
    return b.Object();
}
} // namespace

engine::SceneObject& ProductionRecipeDecors::SpawnRecipePlusSign(engine::SceneObject& parent,
                                                                 const engine::AssetStore& assets,
                                                                 engine::FontLibrary& fonts)
{
    engine::Sprite sprite;
    try {
        // Any standard exception from loading is replaced by a logic_error that names the path;
        // the first message is not carried over.
        sprite = SpriteAssets::Load(assets, fonts, PlusSpritePath);
    } catch (const std::exception&) {
        throw std::logic_error(std::string("Could not find plus icon for ProductionRecipeDecors under path: ") +
                               PlusSpritePath);
    }
    return Sign(parent, "PlusSign", sprite, {0.239f, 0.839f, 0.988f, 1}, {20, 20});
}

engine::SceneObject& ProductionRecipeDecors::SpawnConversionArrowSign(engine::SceneObject& parent,
                                                                      const engine::AssetStore& assets,
                                                                      engine::FontLibrary& fonts)
{
    engine::Sprite sprite;
    try {
        sprite = SpriteAssets::Load(assets, fonts, ConversionArrowSpritePath);
    } catch (const std::exception&) {
        throw std::logic_error(std::string("Could not find conversion icon for ProductionRecipeDecors under path: ") +
                               ConversionArrowSpritePath);
    }
    engine::SceneObject& sign = Sign(parent, "ConversionArrow", sprite, {0.862f, 0.486f, 0.745f, 1}, {35, 25});
    // The quarter turn comes after sizing, so the 35 x 25 sign appears 25 wide and 35 high while
    // its layout size remains 35 x 25.
    sign.Transform().SetLocalEulerAngles({0, 0, 90});
    return sign;
}

void ShowWithTierUI::Initialize(ITieredLevel& level)
{
    // The event reports changes only, so the current tier is applied first. With TierToShow 2 the
    // object is hidden at tier 1 and shown from tier 2 upwards.
    Object().SetActive(level.Tier() >= TierToShow);
    onTier_ = level.OnTierChanged().Subscribe([this](int32_t tier) { Object().SetActive(tier >= TierToShow); });
}

void IconUI::Initialize(const std::string& emoji)
{
    if (!image_) return;
    // An emoji without a sprite leaves the image as it was.
    if (auto sprite = EmojiSprites::Get(emoji)) image_->SetSprite(*sprite);
}

GenericItemsListingWindowUI& GenericItemsListingWindowUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder root(parent.AddChild("ListingWindow"));
    root.Stretch().Image({0, 0, 0, 0.55f});
    engine::UiBuilder panel = root.Child("Panel").Size({1100, 900}).Image({0.12f, 0.15f, 0.24f, 1});
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder title = panel.Child("Title");
    title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({-80, 90}).Label("", 56);
    engine::UiBuilder items = panel.AddScrollList("Items", 12);
    // The list builder holds the node the rows go into; the ScrollRect sits two levels above it,
    // and both the margins and the scrollbar need that node.
    engine::UiBuilder view(*items.Object().Parent()->Parent());
    view.Stretch({40, 90, 140, 170});
    engine::UiBuilder bar = panel.Child("Scrollbar");
    bar.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({-40, 15}).Size({36, -310}).Image({0, 0, 0, 0.3f});
    MakeDorVaneScrollbar(*view.Get<engine::ScrollRect>(), bar.Object());
    engine::UiBuilder close = panel.AddButton("Close", Translator::GetTranslation(Translations::CloseLabel), {});
    close.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30});
    auto& window = root.Add<GenericItemsListingWindowUI>();
    window.title_ = title.Get<engine::Text>();
    window.itemsHost_ = &items.Object();
    window.close_ = close.Get<engine::Button>();
    // The component sits on the root, so closing destroys the dimmed background together with the
    // panel.
    window.closeClick_ = window.close_->OnClick.Subscribe([&window] { window.Object().Destroy(); });
    return window;
}

void GenericItemsListingWindowUI::Initialize(const std::string& title, const std::vector<Entry>& items)
{
    title_->SetText(title);
    // Rows of an earlier call are removed first. Destruction has to be immediate, because the loop
    // ends only when ChildCount falls.
    while (itemsHost_->ChildCount() > 0)
        itemsHost_->Child(itemsHost_->ChildCount() - 1).DestroyImmediate();
    for (const Entry& entry : items) {
        engine::UiBuilder row(itemsHost_->AddChild("Item"));
        // Icon, gap and text take 64 + 16 + 900 = 980 of the row's 1000 units.
        row.LayoutSize(1000, 80).Horizontal(16, {}, engine::TextAnchor::MiddleLeft, false, false);
        engine::UiBuilder icon = row.Child("Icon").Size({64, 64}).LayoutSize(64, 64).Image(engine::Color::White());
        engine::UiBuilder text =
            row.Child("Text").LayoutSize(900, 80).Label("", 36, engine::Color::White(), engine::TextAnchor::MiddleLeft);
        auto& line = row.Add<IconWithTextUI>();
        line.SetParts(icon.Get<engine::Image>(), text.Get<engine::Text>());
        line.Initialize(entry.Icon, entry.Text, engine::Color::White());
    }
}

} // namespace QMX::UI
