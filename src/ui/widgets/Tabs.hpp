/*
 * Splits a tab strip into three components. DorVaneTabUI holds the one selection,
 * DorVaneTabHeaderUI a header's value and its selected flag, and DorVaneTabHeaderVisualsUI its
 * colours and shape. Clicks go up from a header to the strip, and the choice comes back down
 * through the two Select methods. The strip keeps no list of headers but searches the objects
 * below it each time, so headers can be added without registering them.
 */
#pragma once

/// The tab strip: headers named by string values, one selected, an event on change, and header backgrounds
/// whose outer corners are rounded on the first and last header.

#include <optional>
#include <string>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class FlipMeshModifier;
class Graphic;
class Image;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVaneTabHeaderUI;

class DorVaneTabUI final : public engine::Component
{
public:
    // Raised after all headers have been given their new state, and not when the selected header
    // is chosen again.
    engine::Event<DorVaneTabUI&, DorVaneTabHeaderUI&> OnHeaderChanged;

    // Needed by SelectHeader, which does nothing without it; AddHeader can do without.
    void SetHeadersHost(engine::SceneObject* host) { tabHeadersTransform_ = host; }
    // Used by ResetToDefaultSelection only; null means the first header found. ClearHeaders
    // forgets it.
    void SetDefaultSelectedHeader(DorVaneTabHeaderUI* header) { defaultSelectedHeader_ = header; }

    void SelectHeader(const std::string& tabValue, bool raiseEvents = true, bool animate = true);
    void ChangeHeader(DorVaneTabHeaderUI* value, bool raiseEvents = true, bool animate = true);
    void ResetToDefaultSelection();
    /// Makes a header from the template under the headers' host; selects nothing.
    DorVaneTabHeaderUI& AddHeader(const std::string& tabValue, const std::string& name);
    /// Destroys every header now, so headers added next are the only ones found.
    void ClearHeaders();

    // Null before the first selection, after ClearHeaders and after the strip was disabled.
    DorVaneTabHeaderUI* SelectedHeader() const { return selected_; }
    int SelectedHeaderIndex() const { return selectedIndex_; }

    /// The header template: background, button, label and visuals.
    static DorVaneTabHeaderUI& HeaderTemplate(engine::SceneObject& parent, engine::TweenManager* tweens);

protected:
    void Inject(engine::Container& container) override;
    void OnDisable() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::SceneObject* tabHeadersTransform_ = nullptr;
    DorVaneTabHeaderUI* defaultSelectedHeader_ = nullptr;
    DorVaneTabHeaderUI* selected_ = nullptr;
    // The header's sibling index at the moment it was selected, or -1 for none; it does not follow
    // later moves.
    int selectedIndex_ = -1;
};

// The image, the label, the flip modifier and the corner and normal sprites must be set before the
// component is enabled, or OnEnable throws.
class DorVaneTabHeaderVisualsUI final : public engine::Component
{
public:
    engine::Image* BackgroundImage = nullptr;
    engine::Graphic* TabLabel = nullptr;
    // The corner is drawn for a left end and mirrored for the right end, so one sprite serves
    // both.
    std::optional<engine::Sprite> CornerSprite, NormalSprite, DoubleCornerSprite;
    engine::FlipMeshModifier* BackgroundFlippable = nullptr;
    engine::Color BackgroundNormalColor{0.2f, 0.24f, 0.33f, 1};
    engine::Color BackgroundSelectedColor{0.95f, 0.75f, 0.25f, 1};
    engine::Color TextSelectedColor{0.1f, 0.1f, 0.15f, 1};
    static constexpr float ColorSeconds = 0.2f;

    void SetTweens(engine::TweenManager* tweens) { tweens_ = tweens; }
    // Without `animate` or a tween manager the colours are set at once.
    void Select(bool isSelected, bool animate);
    void UpdateBackgroundShapes(int siblingIndex, int childrenCount);

protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    // -1 matches no real index or count, so the first Update always applies the shape.
    int previousSiblingIndex_ = -1, previousChildrenCount_ = -1;
    engine::TweenHandle bgColorTween_, tabLabelColorTween_;
};

class DorVaneTabHeaderUI final : public engine::Component
{
public:
    // To be called before the header wakes, as Awake subscribes to the button; the label and
    // visuals may be null.
    void SetParts(engine::Button* button, engine::Text* label, DorVaneTabHeaderVisualsUI* visuals);
    void Initialize(const std::string& tabValue, const std::string& tabName);
    void Select(bool isSelected, bool animate);
    const std::string& TabValue() const { return tabValue_; }
    // Stays set while the strip is disabled, although the strip itself forgets its selection then.
    bool IsSelected() const { return isSelected_; }
    engine::Text* Label() const { return headerLabel_; }
    DorVaneTabHeaderVisualsUI* Visuals() const { return visualsUI_; }

protected:
    void Awake() override;

private:
    engine::Button* headerButton_ = nullptr;
    engine::Text* headerLabel_ = nullptr;
    DorVaneTabHeaderVisualsUI* visualsUI_ = nullptr;
    // Found in Awake among the parents; a header without a strip above it throws.
    DorVaneTabUI* dorvaneTab_ = nullptr;
    std::string tabValue_;
    bool isSelected_ = false;
    engine::Subscription click_;
};

} // namespace QMX::UI
