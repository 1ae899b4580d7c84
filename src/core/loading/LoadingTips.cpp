/*
 * Loads the splash pictures from JSON and drives two components of the loading screen, one drawing
 * a random picture and one showing a random tip. The parsed list is handed to the splash selector,
 * whose OnEnable picks an entry and rebuilds the card's children from it. The tip component picks
 * a text key in OnEnable, then keeps asking for the text until there is one, with its background
 * following the label. Parts may be set after a component is already active, so both setters run
 * OnEnable again themselves.
 */
#include "core/loading/LoadingTips.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Core {

namespace {

constexpr const char* kSplashFile = "Prefabs/LoadingScreen/LoadingSplashes.json";

engine::Color ReadColor(const engine::DefinitionReader& reader, std::string_view field)
{
    // Three numbers mean an opaque colour: [1, 0.5, 0] becomes {1, 0.5, 0, 1}. The indexing below
    // relies on Fail not returning.
    const auto values = reader.RequiredList<float>(field);
    if (values.size() != 3 && values.size() != 4) reader.Fail(field, "a colour is 3 or 4 numbers from 0 to 1");
    for (float v : values)
        if (v < 0 || v > 1) reader.Fail(field, "a colour is 3 or 4 numbers from 0 to 1");
    return {values[0], values[1], values[2], values.size() == 4 ? values[3] : 1.0f};
}

} // namespace

std::vector<LoadingSplash> ParseLoadingSplashes(const std::string& text, const std::string& file)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Rethrown with the file's name, which the JSON library's own message does not contain.
        throw std::runtime_error(file + ": not JSON (" + e.what() + ")");
    }
    const engine::DefinitionReader root(json, file);
    std::vector<LoadingSplash> splashes;
    for (const engine::DefinitionReader& entry : root.Array("Splashes")) {
        LoadingSplash splash;
        splash.Id = entry.Required<std::string>("Id");
        splash.Background = ReadColor(entry, "Background");
        for (const engine::DefinitionReader& piece : entry.Array("Pieces")) {
            SplashPiece p;
            p.Emoji = piece.Required<std::string>("Emoji");
            if (p.Emoji.empty()) piece.Fail("Emoji", "a piece shows one emoji");
            const auto at = piece.RequiredList<float>("Position");
            if (at.size() != 2) piece.Fail("Position", "a position is two numbers");
            p.Position = {at[0], at[1]};
            p.Size = piece.Required<float>("Size");
            // Written as a negated comparison so that a NaN would be refused along with zero and
            // negative sizes.
            if (!(p.Size > 0)) piece.Fail("Size", "the size must be above 0");
            splash.Pieces.push_back(std::move(p));
        }
        if (splash.Pieces.empty()) entry.Fail("Pieces", "a splash needs at least one emoji");
        splashes.push_back(std::move(splash));
    }
    // A returned list therefore has at least one splash, and each splash at least one piece.
    if (splashes.empty()) root.Fail("Splashes", "the loading screen needs at least one splash");
    return splashes;
}

std::vector<LoadingSplash> ReadLoadingSplashes(const engine::AssetStore& assets)
{
    return ParseLoadingSplashes(assets.ReadText(kSplashFile), kSplashFile);
}

LoadingSplashSelectorUI::LoadingSplashSelectorUI(std::vector<LoadingSplash> splashes, std::uint32_t seed)
    : splashes_(std::move(splashes)), random_(seed)
{}

void LoadingSplashSelectorUI::SetSplashImage(engine::Image& image)
{
    // An OnEnable that ran before this point returned without drawing a random number, so the
    // seed's first pick is still to come.
    image_ = engine::Ref<engine::Image>(&image);
    // Built shown: the first picture comes with the parts.
    if (Object().ActiveInHierarchy()) OnEnable();
}

void LoadingSplashSelectorUI::OnEnable()
{
    // Must come before the distribution: with an empty list, size() - 1 would wrap round to the
    // largest std::size_t.
    if (splashes_.empty() || !image_) return;
    // Both bounds are inclusive, so three splashes give 0 to 2. The last pick is not excluded, and
    // the same picture can come twice running.
    std::uniform_int_distribution<std::size_t> pick(0, splashes_.size() - 1);
    current_ = pick(random_);
    Show(splashes_[*current_]);
}

void LoadingSplashSelectorUI::Show(const LoadingSplash& splash)
{
    image_->SetColor(splash.Background);
    // The loop runs to the larger of the two counts. With 5 children and 3 pieces, children 0 to 2
    // are refilled and 3 and 4 hidden; with 2 children and 4 pieces, "Piece3" and "Piece4" are
    // added.
    engine::SceneObject& card = image_->Object();
    // The pieces are the card's children, reused from one picture to the next.
    for (std::size_t i = 0; i < std::max(card.ChildCount(), splash.Pieces.size()); ++i) {
        if (i >= splash.Pieces.size()) {
            card.Child(i).SetActive(false);
            continue;
        }
        const SplashPiece& piece = splash.Pieces[i];
        engine::UiBuilder builder = i < card.ChildCount()
                                        ? engine::UiBuilder(card.Child(i))
                                        : engine::UiBuilder(card).Child("Piece" + std::to_string(i + 1));
        // A reused child may have been hidden by an earlier picture with fewer pieces.
        builder.Object().SetActive(true);
        // Anchored to the card's centre, so the position is an offset from there. The box is twice
        // the font size each way: size 40 gets an 80 by 80 box.
        builder.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position(piece.Position).Size({piece.Size * 2, piece.Size * 2});
        // A reused child already has its text, which is changed in place; only a child without one
        // gets a label.
        if (auto* text = builder.Get<engine::Text>()) {
            text->SetText(piece.Emoji);
            text->SetFontSize(piece.Size);
        } else {
            builder.Label(piece.Emoji, piece.Size);
        }
    }
}

LoadingTipsUI::LoadingTipsUI(const engine::Localization& texts, std::uint32_t seed) : texts_(texts), random_(seed) {}

// On an active object this draws a second tip, replacing the one picked while there was no label
// to show it.
void LoadingTipsUI::SetParts(engine::Text& label, engine::Image& background)
{
    label_ = engine::Ref<engine::Text>(&label);
    background_ = engine::Ref<engine::Image>(&background);
    if (Object().ActiveInHierarchy()) OnEnable();
}

void LoadingTipsUI::OnEnable()
{
    if (background_) background_->SetColor(engine::Color::Clear());
    // Inclusive at both ends, matching keys that count from 1 to TipCount.
    std::uniform_int_distribution<int> pick(1, TipCount);
    key_ = "LoadingTip" + std::to_string(pick(random_));
    if (label_) label_->SetText({});
    // As the texts' own binding does: subscribing does not change the texts.
    auto& changed = const_cast<engine::Localization&>(texts_).LocaleChanged;
    // The handler captures this, so the subscription must not outlive the component; OnDestroy
    // drops it. Hiding the screen does not, as there is no OnDisable here.
    localeChanged_ = changed.Subscribe([this](const std::string&) { Refresh(); });
    Refresh();
}

void LoadingTipsUI::Refresh()
{
    // A missing text becomes an empty label, which Update takes as the sign to ask again.
    if (!label_) return;
    // Empty until the tip's text is there; the background waits for it.
    label_->SetText(texts_.TryGetRaw(Table, key_).value_or(std::string{}));
}

void LoadingTipsUI::Update()
{
    if (!label_ || !background_) return;
    if (label_->GetText().empty()) Refresh();
    background_->SetColor(label_->GetText().empty() ? engine::Color::Clear() : BackgroundVisibleColor);
}

void LoadingTipsUI::OnDestroy()
{
    localeChanged_ = {};
}

} // namespace QMX::Core
