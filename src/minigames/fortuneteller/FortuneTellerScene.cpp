/*
 * Assembles the object tree of the card minigame and wires its controls to the component that runs
 * it. Build lays out labels, glow, card row, buttons and dialog host under an inactive root, then
 * adds the minigame last with pointers to those pieces. Cards are not made here: the minigame
 * receives a function that calls MakeCard for each one it needs. All cards share one repeating
 * question-mark texture, prepared once by RepeatingEmoji. Sibling order matters, because later
 * children draw over earlier ones.
 */
#include "minigames/fortuneteller/FortuneTellerScene.hpp"

#include <memory>

#include "engine/render/Texture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "minigames/fortuneteller/FortuneTellerContent.hpp"
#include "ui/audio/SoundAttachments.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Minigames {
namespace {

constexpr engine::Color Ink{1, 1, 1, 1};
constexpr engine::Color Shadow{0, 0, 0, 0.35f};
constexpr engine::Color BuyColour{0.55f, 0.3f, 0.85f, 1};
constexpr engine::Color AdColour{0.2f, 0.55f, 0.85f, 1};
constexpr engine::Color ConfirmColour{0.25f, 0.65f, 0.35f, 1};
/// Question marks across the card's back; the rows follow from the back's shape, so each mark stays round.
constexpr float QuestionMarksAcross = 2.5f;
/// The room around each question mark, as a share of the emoji's size on each side.
constexpr float QuestionMarkMargin = 0.2f;
/// The card's back content is inset by this much on every side.
constexpr float BackInset = 24;

/// The owner of the scene's own dialogs.
class FortuneTellerDialogs final : public engine::Component
{
public:
    FortuneTellerDialogs(engine::SceneObject& host, UI::DialogSystem::Services services)
        : system(std::make_unique<UI::DialogSystem>(host, services))
    {}
    // Owned here so that the dialog system lives as long as the root object; the minigame on the
    // same root keeps a plain reference to it.
    std::unique_ptr<UI::DialogSystem> system;
};

/// The emoji with room around it, in a texture that repeats; none without the emoji font.
std::shared_ptr<engine::Texture> RepeatingEmoji(const std::string& emoji)
{
    const std::optional<engine::Sprite> sprite = UI::EmojiSprites::Get(emoji);
    if (!sprite || !sprite->Image) return nullptr;
    const engine::Texture& tile = *sprite->Image;
    const int w = tile.Width(), h = tile.Height();
    // The copy below reads four bytes for each pixel, so a texture whose pixel buffer is empty or
    // too short is refused here. Build then falls back to a transparent texture.
    if (w <= 0 || h <= 0 || tile.Pixels().size() < static_cast<std::size_t>(w * h * 4)) return nullptr;
    // The margin is rounded down to whole pixels. A 72 by 72 emoji gets 14 on each side and makes
    // a 100 by 100 tile.
    const int padX = static_cast<int>(w * QuestionMarkMargin), padY = static_cast<int>(h * QuestionMarkMargin);
    const int width = w + 2 * padX, height = h + 2 * padY;
    // Transparent all round, so the filtering at the repeats' seams blends nothing of the mark.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t from = static_cast<std::size_t>((y * w + x) * 4);
            // The target row uses the padded width and the source row the original one. With the
            // 100 wide tile above, the emoji's first pixel lands at byte (14 * 100 + 14) * 4 =
            // 5656.
            const std::size_t to = static_cast<std::size_t>(((y + padY) * width + x + padX) * 4);
            for (int k = 0; k < 4; ++k)
                rgba[to + k] = tile.Pixels()[from + k];
        }
    auto texture = engine::Texture::FromPixels(width, height, std::move(rgba));
    texture->Name = "FortuneTellerQuestionMarks";
    // Needed because the card backs show more than one texture width and height, and scroll past
    // the edge.
    texture->Wrap = engine::TextureWrap::Repeat;
    return texture;
}

void EmojiIcon(engine::UiBuilder& at, const std::string& emoji, float size)
{
    at.Label(emoji, size, Ink);
    // The icon lies on top of a button and must not take the click meant for it.
    at.Get<engine::Text>()->RaycastTarget = false;
}

// Builds one complete card under the host and returns the component that runs it. The shared
// texture may be the transparent fallback but is expected to be set.
FortuneTellerCard& MakeCard(engine::SceneObject& host, const FortuneTellerSceneServices& services,
                            const std::shared_ptr<engine::Texture>& questionMarks)
{
    engine::UiBuilder card = engine::UiBuilder(host).Child("FortuneTellerCard");
    // Asleep until it is put together: the scene has no container, so its sound is handed over before it wakes.
    card.Object().SetActive(false);
    card.Size({FortuneTellerScene::CardWidth, FortuneTellerScene::CardHeight})
        .LayoutSize(FortuneTellerScene::CardWidth, FortuneTellerScene::CardHeight);
    engine::UiBuilder visuals = card.Child("Visuals");
    visuals.Stretch();
    // Both shadows are created before the background so that they lie behind it. They use the same
    // four insets with the first two exchanged, and the card receives them as separate parts.
    engine::UiBuilder backShadow = visuals.Child("BackShadow");
    backShadow.Stretch({-6, 18, -18, 6}).Image(Shadow);
    engine::UiBuilder frontShadow = visuals.Child("FrontShadow");
    frontShadow.Stretch({18, -6, -18, 6}).Image(Shadow);
    engine::UiBuilder background = visuals.Child("Background");
    background.Stretch().Image(services.Content.CardColour);
    // The button sits on the card's root, outside the visuals, while the background inside them
    // serves as its target graphic.
    auto& button = card.Add<engine::Button>();
    button.SetTargetGraphic(background.Get<engine::Image>());
    auto& sound = card.Add<UI::CardRevealAudioAttachement>();
    sound.SetAudioSystem(services.Tiles.Audio);

    engine::UiBuilder back = visuals.Child("BackContent");
    back.Stretch({BackInset, BackInset, BackInset, BackInset});
    engine::UiBuilder marks = back.Child("QuestionMarks");
    marks.Stretch();
    auto& raw = marks.Add<engine::RawImage>();
    // The marks cover most of the back and would otherwise catch the pointer in front of the
    // card's button.
    raw.RaycastTarget = false;
    raw.SetColor({1, 1, 1, 0.8f});
    raw.SetTexture(questionMarks);
    const float across = QuestionMarksAcross;
    // Keeps the repeats in proportion to the area inside the insets, 292 by 412. That gives 2.5 *
    // 412 / 292, about 3.53 rows, so each repeat measures about 116.8 units both ways.
    const float down =
        across * (FortuneTellerScene::CardHeight - 2 * BackInset) / (FortuneTellerScene::CardWidth - 2 * BackInset);
    raw.SetUvRect({0, 0, across, down});
    // One texture's width of offset is one mark further: the pattern scrolls on without a jump.
    auto& animation = marks.Add<FortuneTellerCardQuestionMarksAnimation>(&raw, 1.0f, services.Clock);

    engine::UiBuilder front = visuals.Child("FrontContent");
    front.Stretch();
    UI::RewardVisualizationUI& tile = UI::RewardVisualizationUI::Create(front.Object(), services.Tiles);
    // Centres the reward tile on the card's face, whatever anchors it was created with.
    if (auto* rect = tile.Object().GetComponent<engine::RectTransform>()) {
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetAnchoredPosition({0, 0});
    }

    FortuneTellerCard::Parts parts{.CardVisuals = &visuals.Rect(),
                                   .BackContent = &back.Object(),
                                   .FrontContent = &front.Object(),
                                   .FrontShadow = &frontShadow.Object(),
                                   .BackShadow = &backShadow.Object(),
                                   .CardColour = services.Content.CardColour,
                                   .QuestionMarks = &animation,
                                   .CardBackground = background.Get<engine::Image>(),
                                   .CardButton = &button,
                                   .RevealSound = &sound,
                                   .RewardVisualizationUi = &tile};
    // Runs after the tile is created, because it reaches just the graphics that exist by then.
    for (engine::Graphic* g : front.Object().GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false; // the card takes the click, not its reward tile
    // Done for each card, because cards are made from the template after MinigameScene::Build has
    // returned.
    MinigameScene::PutOnLayer(card.Object());
    // Added once every part it points to exists, and before the card is switched on, so it wakes
    // with its parts in place.
    auto& made = card.Add<FortuneTellerCard>(parts, services.Scene.Tweens);
    card.Object().SetActive(true);
    return made;
}

/// A button of the bottom row with an icon that shows once its extra draw is had.
engine::UiBuilder RowButton(engine::UiBuilder& row, const char* name, const std::string& label, engine::Color colour,
                            const std::string& doneEmoji, engine::SceneObject** doneIcon)
{
    // The label child made by AddButton is looked up by name below, and Build finds the price
    // label the same way.
    engine::UiBuilder button = row.AddButton(name, label, {}, colour);
    button.Size({420, 150}).LayoutSize(420, 150);
    if (auto* text = button.Object().FindChild("Label")->GetComponent<engine::Text>()) {
        text->SetRichText(true);
        text->SetFontSize(40);
    }
    // Passing null for doneIcon leaves the icon out, as the confirm button does; the emoji
    // argument is then unused.
    if (doneIcon) {
        // The name decides the icon's object name: BuyDrawButton gives BuyDone, and another name
        // gives AdDone.
        engine::UiBuilder done = button.Child(std::string(name) == "BuyDrawButton" ? "BuyDone" : "AdDone");
        done.Anchors({1, 1}, {1, 1}).Position({-10, -10}).Size({70, 70});
        EmojiIcon(done, doneEmoji, 56);
        *doneIcon = &done.Object();
    }
    return button;
}

} // namespace

// The returned reference points to a component on the scene's root and is valid as long as that
// root exists.
FortuneTellerMinigame& FortuneTellerScene::Build(engine::Scene& scene, const FortuneTellerSceneServices& services)
{
    MinigameSceneParts parts = MinigameScene::Build(scene, services.Scene, FortuneTellerMinigame::SceneName);
    // The draws labels look for the minigame among their parents when they start, and it is added
    // at the very end. An active root could start them too early.
    parts.Root->SetActive(false);
    engine::UiBuilder canvas(*parts.Canvas);

    engine::UiBuilder instructions = canvas.Child("Instructions");
    instructions.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -170}).Size({1800, 110});
    // Left empty because the follower component below renders the text from the draws.
    instructions.Label("", 72, Ink);
    instructions.Get<engine::Text>()->SetBold(true);
    instructions.Add<UI::LocalizedTextBinding>();
    instructions.Add<FortuneTellerInstructionsLabelUI>(instructions.Get<engine::Text>());
    engine::UiBuilder drawsLabel = canvas.Child("DrawsLabel");
    drawsLabel.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -290}).Size({1200, 80});
    drawsLabel.Label("", 52, services.Content.DrawsReadyColour);
    drawsLabel.Add<UI::LocalizedTextBinding>();
    drawsLabel.Add<FortuneTellerDrawsLabelUI>(drawsLabel.Get<engine::Text>(), services.Content.DrawsReadyColour,
                                              services.Content.NoDrawsColour);

    // Room for four cards: 4 * 340 + 3 * 50 = 1510. The glow is larger on purpose, 1730 by 620, so
    // that it shows around the row.
    const float rowWidth = 4 * CardWidth + 3 * CardSpacing;
    engine::UiBuilder glow = canvas.Child("PedestalGlow");
    glow.Position({0, -10}).Size({rowWidth + 220, CardHeight + 160}).Image(services.Content.GlowColour);
    // The glow is decoration and reaches beyond the cards, so it must let clicks through.
    glow.Get<engine::Image>()->RaycastTarget = false;
    glow.Add<FortuneTellerPedestalGlow>(services.Scene.Tweens);

    engine::UiBuilder cards = canvas.Child("CardHost");
    cards.Position({0, 0})
        .Size({rowWidth, CardHeight})
        .Horizontal(CardSpacing, {}, engine::TextAnchor::MiddleCenter, false, false);

    engine::UiBuilder row = canvas.Child("Buttons");
    row.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 90}).Size({1500, 150});
    row.Horizontal(60, {}, engine::TextAnchor::MiddleCenter, false, false);
    engine::SceneObject* buyDone = nullptr;
    engine::SceneObject* adDone = nullptr;
    // No text yet: this button's label is handed to the minigame as BuyDrawPriceLabel.
    engine::UiBuilder buy = RowButton(row, "BuyDrawButton", "", BuyColour, services.Content.BuyDoneEmoji, &buyDone);
    engine::UiBuilder ad = RowButton(row, "WatchAdButton",
                                     services.Content.WatchAdEmoji + " " +
                                         UI::Translator::GetTranslation(UI::Translations::AdStackingButtonLabel),
                                     AdColour, services.Content.AdDoneEmoji, &adDone);
    engine::UiBuilder confirm =
        RowButton(row, "ConfirmButton", UI::Translator::GetTranslation(UI::Translations::ConfirmLabel), ConfirmColour,
                  {}, nullptr);

    // Last on the canvas, so that its windows draw over the draw.
    engine::UiBuilder dialogHost = canvas.Child("Dialogs");
    dialogHost.Stretch();
    auto& dialogs = parts.Root->AddComponent<FortuneTellerDialogs>(dialogHost.Object(), services.Dialogs);

    std::shared_ptr<engine::Texture> questionMarks = RepeatingEmoji(services.Content.QuestionMarkEmoji);
    // Without the emoji the cards still work; their backs just show no marks.
    if (!questionMarks) questionMarks = engine::Texture::Solid(4, 4, {1, 1, 1, 0});
    // The template captures the services by value, since the caller's struct may be gone when
    // cards are made. What its references point to, Content and Clock among them, must still
    // outlive the minigame. The captured pointer keeps the texture alive.
    FortuneTellerMinigame::Parts gameParts{
        .BuyDrawButton = buy.Get<engine::Button>(),
        .BuyDrawPriceLabel = buy.Object().FindChild("Label")->GetComponent<engine::Text>(),
        .WatchAdButton = ad.Get<engine::Button>(),
        .ConfirmButton = confirm.Get<engine::Button>(),
        .CardTemplate = [services, questionMarks](engine::SceneObject& host) -> FortuneTellerCard& {
            return MakeCard(host, services, questionMarks);
        },
        .BuyDoneIcon = buyDone,
        .AdDoneIcon = adDone,
        .CardHost = &cards.Object()};
    // Takes the scene's own dialog system, not one of the game's, so that its windows open on this
    // canvas.
    FortuneTellerMinigameServices gameServices{services.PremiumShop, *dialogs.system, services.Rewards, services.Stats,
                                               services.AdGate};
    return parts.Root->AddComponent<FortuneTellerMinigame>(gameServices, std::move(gameParts));
}

} // namespace QMX::Minigames
