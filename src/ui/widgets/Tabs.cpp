/*
 * Builds tab headers and moves the selection between them. A click or a call of SelectHeader or
 * ResetToDefaultSelection ends in DorVaneTabUI::ChangeHeader, which records the choice, passes it
 * to each header found below the strip and then raises the event if asked to. The header hands it
 * on to its visuals, which fade or set the colours. Apart from that, the visuals watch their place
 * among their siblings every frame and pick the background shape from it.
 */
#include "ui/widgets/Tabs.hpp"

#include <stdexcept>

#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "ui/widgets/SpriteAssets.hpp"

namespace QMX::UI {

namespace {
const engine::Logger& Log()
{
    static const engine::Logger log{"Tabs"};
    return log;
}

// Depth first, a parent before its children, so the first entry is the topmost header in tree
// order. An object being destroyed is skipped with all below it; inactive ones are included.
void Descendants(engine::SceneObject& o, std::vector<DorVaneTabHeaderUI*>& out)
{
    for (engine::SceneObject& c : o.Children()) {
        if (c.IsDestroying()) continue;
        if (auto* h = c.GetComponent<DorVaneTabHeaderUI>()) out.push_back(h);
        Descendants(c, out);
    }
}
} // namespace

void DorVaneTabUI::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

// The new object must end up below a DorVaneTabUI, because the header's Awake throws when it finds
// none above it. The tween manager may be null; colours then change at once.
DorVaneTabHeaderUI& DorVaneTabUI::HeaderTemplate(engine::SceneObject& parent, engine::TweenManager* tweens)
{
    engine::SceneObject& object = parent.AddChild("TabHeader");
    object.SetActive(false); // filled in before it wakes
    engine::UiBuilder b(object);
    b.Size({320, 110}).LayoutSize(320, 110).Image(engine::Color::White());
    auto& button = b.Add<engine::Button>();
    button.SetTargetGraphic(b.Get<engine::Image>());
    auto& flip = b.Add<engine::FlipMeshModifier>();
    // Off until UpdateBackgroundShapes finds that this header is the last of several.
    flip.SetEnabled(false);
    engine::UiBuilder label = b.Child("Label").Stretch().Label("", 40);
    auto& visuals = b.Add<DorVaneTabHeaderVisualsUI>();
    visuals.BackgroundImage = b.Get<engine::Image>();
    visuals.TabLabel = label.Get<engine::Text>();
    visuals.CornerSprite = SpriteAssets::Shape("tabcorner");
    visuals.NormalSprite = SpriteAssets::Shape("tab");
    visuals.DoubleCornerSprite = SpriteAssets::Shape("tabdoublecorner");
    visuals.BackgroundFlippable = &flip;
    visuals.SetTweens(tweens);
    auto& header = b.Add<DorVaneTabHeaderUI>();
    header.SetParts(&button, label.Get<engine::Text>(), &visuals);
    // Waking comes last: the visuals' OnEnable throws if the image, label, flip modifier or the
    // corner or normal sprite is not set yet, and the header's Awake subscribes to the button
    // given by SetParts.
    object.SetActive(true);
    return header;
}

// Does nothing for null or for the header already selected, so a second click on the same tab
// raises no event.
void DorVaneTabUI::ChangeHeader(DorVaneTabHeaderUI* value, bool raiseEvents, bool animate)
{
    if (!value || value == selected_) return;
    // Stored before the headers and listeners are told, so a listener that asks for SelectedHeader
    // gets the new one.
    selected_ = value;
    selectedIndex_ = value->Object().SiblingIndex();
    std::vector<DorVaneTabHeaderUI*> headers;
    Descendants(Object(), headers);
    // Each header is told, not just the old and the new one: after OnDisable the strip no longer
    // knows which header was highlighted, and this still clears it.
    for (DorVaneTabHeaderUI* h : headers)
        h->Select(h == selected_, animate);
    if (raiseEvents) OnHeaderChanged.Invoke(*this, *selected_);
    Log().Verbose("Tab: {Tab}. Tab changed to value: {Value}", Object().Name(), selected_->TabValue());
}

// Looks only at direct children of the headers' host that are active, and takes the first match
// when two share a value. An unknown value, or a strip without a host, leaves the selection as it
// is.
void DorVaneTabUI::SelectHeader(const std::string& tabValue, bool raiseEvents, bool animate)
{
    if (!tabHeadersTransform_) return;
    for (engine::SceneObject& c : tabHeadersTransform_->Children())
        if (auto* h = c.GetComponent<DorVaneTabHeaderUI>();
            h && c.ActiveInHierarchy() && !c.IsDestroying() && h->TabValue() == tabValue) {
            ChangeHeader(h, raiseEvents, animate);
            return;
        }
}

// Without a set default the first header in tree order is taken, even an inactive one. With no
// header at all null goes to ChangeHeader, which ignores it. Listeners are not told.
void DorVaneTabUI::ResetToDefaultSelection()
{
    DorVaneTabHeaderUI* header = defaultSelectedHeader_;
    if (!header) {
        std::vector<DorVaneTabHeaderUI*> headers;
        Descendants(Object(), headers);
        if (!headers.empty()) header = headers.front();
    }
    ChangeHeader(header, false, false);
}

DorVaneTabHeaderUI& DorVaneTabUI::AddHeader(const std::string& tabValue, const std::string& name)
{
    // A strip without a host gets the header directly under its own object.
    DorVaneTabHeaderUI& header = HeaderTemplate(tabHeadersTransform_ ? *tabHeadersTransform_ : Object(), tweens_);
    header.Initialize(tabValue, name);
    return header;
}

void DorVaneTabUI::ClearHeaders()
{
    // Empties the host of all its children, whether they are headers or not. The loop ends because
    // DestroyImmediate lowers the child count on each pass.
    if (tabHeadersTransform_)
        while (tabHeadersTransform_->ChildCount() > 0)
            tabHeadersTransform_->Child(tabHeadersTransform_->ChildCount() - 1).DestroyImmediate();
    if (defaultSelectedHeader_ && !tabHeadersTransform_) defaultSelectedHeader_ = nullptr;
    defaultSelectedHeader_ = nullptr;
    // These pointers may refer to headers destroyed just above.
    selected_ = nullptr;
    selectedIndex_ = -1;
}

// The headers keep their own selected flag, so the old choice is still highlighted when the strip
// is shown again, until another is made.
void DorVaneTabUI::OnDisable()
{
    // So the next selection after coming back always counts as a change.
    selected_ = nullptr;
    selectedIndex_ = -1;
}

void DorVaneTabHeaderUI::SetParts(engine::Button* button, engine::Text* label, DorVaneTabHeaderVisualsUI* visuals)
{
    headerButton_ = button;
    headerLabel_ = label;
    visualsUI_ = visuals;
}

void DorVaneTabHeaderUI::Awake()
{
    dorvaneTab_ = GetComponentInParent<DorVaneTabUI>(true);
    if (!dorvaneTab_)
        throw std::logic_error("DorVaneTabHeaderUI on object " + Object().Name() +
                               " could not find DorVaneTabUI in any of its parent.");
    if (headerButton_)
        click_ = headerButton_->OnClick.Subscribe([this] {
            // A click takes the same way as a selection from code, with event and animation.
            if (dorvaneTab_) dorvaneTab_->ChangeHeader(this, true, true);
        });
}

// The value is the key that SelectHeader compares; the name is only the text shown.
void DorVaneTabHeaderUI::Initialize(const std::string& tabValue, const std::string& tabName)
{
    tabValue_ = tabValue;
    if (headerLabel_) headerLabel_->SetText(tabName);
}

void DorVaneTabHeaderUI::Select(bool isSelected, bool animate)
{
    // Kept even without visuals, and read back by the visuals' OnEnable when the header is shown
    // again.
    isSelected_ = isSelected;
    if (visualsUI_) visualsUI_->Select(isSelected, animate);
}

void DorVaneTabHeaderVisualsUI::Select(bool isSelected, bool animate)
{
    if (!BackgroundImage || !TabLabel) return;
    const engine::Color bg = isSelected ? BackgroundSelectedColor : BackgroundNormalColor;
    const engine::Color text = isSelected ? TextSelectedColor : engine::Color::White();
    // Stopped before either way of colouring, as an old fade would otherwise overwrite the colour
    // set directly below or compete with the new fade.
    bgColorTween_.Kill();
    tabLabelColorTween_.Kill();
    if (!animate || !tweens_) {
        BackgroundImage->SetColor(bg);
        TabLabel->SetColor(text);
        return;
    }
    engine::UiTweens ui(*tweens_);
    bgColorTween_ = ui.Colour(*BackgroundImage, bg, ColorSeconds);
    bgColorTween_.SetId("DorVaneTabHeader.BackgroundColor");
    tabLabelColorTween_ = ui.Colour(*TabLabel, text, ColorSeconds);
    tabLabelColorTween_.SetId("DorVaneTabHeader.LabelColor");
}

// UpdateBackgroundShapes dereferences the corner and normal sprites unchecked, so their absence is
// an error here. The double corner sprite is optional: a lone header without it takes the corner
// sprite.
void DorVaneTabHeaderVisualsUI::OnEnable()
{
    if (!BackgroundImage || !TabLabel || !CornerSprite || !NormalSprite || !BackgroundFlippable)
        throw std::logic_error("DorVaneTabHeaderVisualsUI on " + Object().Name() + " misses a part of its template");
    const auto* header = GetComponent<DorVaneTabHeaderUI>();
    // Takes the colours from the header's flag at once, so a header shown again does not fade in
    // from a stale colour.
    Select(header && header->IsSelected(), false);
    if (Object().Parent())
        UpdateBackgroundShapes(Object().SiblingIndex(), static_cast<int>(Object().Parent()->ChildCount()));
}

void DorVaneTabHeaderVisualsUI::Update()
{
    if (!Object().Parent()) return;
    // A header is not told when others are added or removed beside it, so it compares its index
    // and the count each frame. Siblings being destroyed are left out of the count.
    const int index = Object().SiblingIndex();
    int count = 0;
    for (engine::SceneObject& c : Object().Parent()->Children())
        if (!c.IsDestroying()) ++count;
    if (index == previousSiblingIndex_ && count == previousChildrenCount_) return;
    UpdateBackgroundShapes(index, count);
    previousSiblingIndex_ = index;
    previousChildrenCount_ = count;
}

// A lone header gets the double corner. Of three headers, index 0 gets the corner as drawn, index
// 1 the normal shape and index 2 the corner mirrored by the flip modifier.
void DorVaneTabHeaderVisualsUI::UpdateBackgroundShapes(int siblingIndex, int childrenCount)
{
    if (!BackgroundImage) return;
    // Only the last header mirrors its corner; one that was last before more headers came is not mirrored any more.
    const bool last = childrenCount > 1 && siblingIndex == childrenCount - 1;
    if (childrenCount == 1 && DoubleCornerSprite)
        BackgroundImage->SetSprite(*DoubleCornerSprite);
    else if (siblingIndex == 0 || last)
        BackgroundImage->SetSprite(*CornerSprite);
    else
        BackgroundImage->SetSprite(*NormalSprite);
    if (BackgroundFlippable) BackgroundFlippable->SetEnabled(last);
    // The flip works on the mesh, so the mesh must be rebuilt even when the sprite stays the same.
    BackgroundImage->SetVerticesDirty();
}

// The tweens write to the image and label and must not outlive them.
void DorVaneTabHeaderVisualsUI::OnDestroy()
{
    bgColorTween_.Kill();
    tabLabelColorTween_.Kill();
}

} // namespace QMX::UI
