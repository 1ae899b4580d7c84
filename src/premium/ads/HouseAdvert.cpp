/*
 * Reads the adverts' description from a JSON asset and plays one of them as a full-screen canvas
 * with a countdown. Load checks the fields as it reads them, down to the translation keys, so a
 * mistake is thrown at load and not met during a show. Create builds the view and hands it its
 * clock and callbacks. Update then counts down and reports the reward, while Close or OnDestroy,
 * whichever comes first, reports the end.
 */
#include "premium/ads/HouseAdvert.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Premium {

namespace {

const engine::Color kPanelText{1, 1, 1, 1};
const engine::Color kBadge{0.98f, 0.78f, 0.2f, 1};
const engine::Color kClose{0, 0, 0, 0.55f};

// Builds the error and leaves the throwing to the caller, so the checks share one wording that
// starts with the asset's name.
std::runtime_error Fault(const std::string& what)
{
    return std::runtime_error(std::string(HouseAdvertContent::File) + ": " + what);
}

std::string TextOf(const nlohmann::json& advert, const char* key, const std::string& id)
{
    // The presence test has to come first: operator[] on a const JSON object must not be asked for
    // a key it lacks.
    if (!advert.contains(key) || !advert[key].is_string() || advert[key].get<std::string>().empty())
        throw Fault("the advert \"" + id + "\" needs the text \"" + key + "\"");
    return advert[key].get<std::string>();
}

} // namespace

HouseAdvertContent HouseAdvertContent::Load(const engine::AssetStore& assets)
{
    // With exceptions switched off, broken text parses to a discarded value. That is no object
    // either, so bad syntax and a wrong top-level type end in the same error.
    const nlohmann::json data = nlohmann::json::parse(assets.ReadText(File), nullptr, false);
    if (!data.is_object()) throw Fault("not a JSON object");
    HouseAdvertContent content;
    // A missing key becomes null here, which then fails the number test like a value of the wrong
    // type.
    const nlohmann::json seconds = data.value("CountdownSeconds", nlohmann::json());
    if (!seconds.is_number() || !(seconds.get<double>() >= 1 && seconds.get<double>() <= 60))
        throw Fault("\"CountdownSeconds\" is 1 to 60 seconds");
    content.CountdownSeconds = seconds.get<float>();
    const nlohmann::json adverts = data.value("Adverts", nlohmann::json());
    if (!adverts.is_array() || adverts.empty()) throw Fault("\"Adverts\" lists at least one advert");
    for (const nlohmann::json& a : adverts) {
        if (!a.is_object()) throw Fault("an advert is an object");
        HouseAdvert advert;
        // The id is not known yet, so a fault in it names the advert "?"; the later fields can
        // quote the real one.
        advert.Id = TextOf(a, "Id", "?");
        advert.Picture = TextOf(a, "Picture", advert.Id);
        advert.TitleKey = TextOf(a, "TitleKey", advert.Id);
        advert.TextKey = TextOf(a, "TextKey", advert.Id);
        for (const std::string& key : {advert.TitleKey, advert.TextKey}) {
            try {
                // Called only for the exception that a missing key throws. The entry is dropped,
                // and Create looks it up again when it writes the labels.
                UI::Translator::GetTranslationEntry(key);
            } catch (const UI::MissingTranslationKeyError&) {
                throw Fault("the advert \"" + advert.Id + "\" names no text " + key);
            }
        }
        const nlohmann::json colour = a.value("Background", nlohmann::json());
        if (!colour.is_array() || colour.size() != 4)
            throw Fault("the advert \"" + advert.Id + "\" needs \"Background\" as four numbers 0 to 1");
        float rgba[4];
        for (int i = 0; i < 4; ++i) {
            // Channels are fractions: 0.5 passes, while 128 is refused and not scaled down.
            if (!colour[i].is_number() || colour[i].get<double>() < 0 || colour[i].get<double>() > 1)
                throw Fault("the advert \"" + advert.Id + "\" needs \"Background\" as four numbers 0 to 1");
            rgba[i] = colour[i].get<float>();
        }
        advert.Background = {rgba[0], rgba[1], rgba[2], rgba[3]};
        content.Adverts.push_back(std::move(advert));
    }
    return content;
}

HouseAdvertView& HouseAdvertView::Create(engine::Scene& scene, const HouseAdvert& advert, float countdownSeconds,
                                         const engine::IFrameClock& clock, Callbacks callbacks)
{
    engine::UiBuilder root = engine::UiBuilder::NewCanvas(scene, "HouseAdvert", SortingOrder);
    auto& view = root.Add<HouseAdvertView>();
    // The view is added without arguments, so its inputs are set here. Update does nothing while
    // the clock is null.
    view.clock_ = &clock;
    view.callbacks_ = std::move(callbacks);
    view.secondsLeft_ = countdownSeconds;
    // The whole screen is the advert: nothing of the game behind it takes a tap.
    engine::UiBuilder panel = root.Child("Panel");
    panel.Stretch().Image(advert.Background);
    engine::UiBuilder picture = panel.Child("Picture");
    picture.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, 260}).Size({1400, 420});
    // A clear face takes the tap; the emoji sit on it.
    picture.Image({0, 0, 0, 0});
    picture.Add<engine::Button>().SetTargetGraphic(picture.Get<engine::Image>());
    picture.Child("Emoji").Stretch().Label(advert.Picture, 300, kPanelText);
    // The handlers hold this Ref and test it before use, so a tap that comes after the view is
    // gone does nothing.
    engine::Ref<HouseAdvertView> self(view);
    picture.OnClick([self] {
        if (self && self->callbacks_.Clicked) self->callbacks_.Clicked();
    });
    panel.Child("Title")
        .Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Position({0, -60})
        .Size({2000, 140})
        .Label(UI::Translator::GetTranslation(UI::Translator::GetTranslationEntry(advert.TitleKey)), 110, kPanelText);
    engine::UiBuilder text = panel.Child("Text");
    text.Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Position({0, -200})
        .Size({2000, 120})
        .Label(UI::Translator::GetTranslation(UI::Translator::GetTranslationEntry(advert.TextKey)), 52, kPanelText);
    // A longer language's line takes two at a smaller size.
    text.Get<engine::Text>()->SetResizeTextForBestFit(true);
    text.Get<engine::Text>()->SetResizeTextRange(34, 52);
    panel.Child("Badge")
        .Anchors({0, 1}, {0, 1})
        .Pivot({0, 1})
        .Position({60, -50})
        .Size({300, 90})
        .Label(UI::Translator::Get(UI::Translations::HouseAdvertBadge), 48, kBadge, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder countdown = panel.Child("Countdown");
    countdown.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 120}).Size({2000, 110});
    countdown.Label("", 64, kPanelText);
    view.countdown_ = countdown.Get<engine::Text>();
    engine::UiBuilder close = panel.AddButton(
        "Close", "",
        [self] {
            if (self) self->Close();
        },
        kClose);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-50, -50}).Size({150, 150});
    // The button's caption sits in a child named "Label", which must exist, as it is used at once.
    // It is kept because ShowCountdown writes the seconds and later the cross into it.
    view.closeLabel_ = close.Object().FindChild("Label")->GetComponent<engine::Text>();
    view.closeLabel_->SetFontSize(72);
    // Both labels were built with empty text; this fills them before the first Update.
    view.ShowCountdown();
    return view;
}

void HouseAdvertView::ShowCountdown()
{
    // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when the time is up. The floor
    // at zero covers the last step, which can go below it.
    const int whole = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft_)));
    if (countdown_)
        countdown_->SetText(rewarded_ ? UI::Translator::Get(UI::Translations::HouseAdvertRewarded)
                                      : UI::Translator::Get(UI::Translations::HouseAdvertCountdown, whole));
    // The close button counts down with the advert and turns into a cross once the reward is earned.
    if (closeLabel_) closeLabel_->SetText(rewarded_ ? "✖" : std::to_string(whole));
}

void HouseAdvertView::Update()
{
    // Stopping once the reward is given keeps it to one for each view; stopping once closed means
    // that an advert left early earns none.
    if (rewarded_ || closed_ || !clock_) return;
    // Counted in unscaled time: the game may be paused while an advert plays. A frame that hitched counts for
    // a tenth of a second at most, so the countdown is seen to its end.
    secondsLeft_ -= std::min(clock_->UnscaledDeltaTime(), MaxFrameSeconds);
    if (secondsLeft_ <= 0) {
        // Set before the callback and before ShowCountdown, which reads it to change the text and
        // the button to their rewarded form.
        rewarded_ = true;
        if (callbacks_.Rewarded) callbacks_.Rewarded();
    }
    ShowCountdown();
}

void HouseAdvertView::Close()
{
    if (closed_) return;
    // The flag goes up before the callback and before Destroy, so OnDestroy finds it set and does
    // not call Closed a second time. Closing is allowed while the countdown still runs.
    closed_ = true;
    if (callbacks_.Closed) callbacks_.Closed();
    Object().Destroy();
}

void HouseAdvertView::OnDestroy()
{
    // A view taken down with its scene still ends the advert, or its show would wait for ever.
    if (closed_) return;
    // Set first, as in Close, so a callback that tries to close this view again finds the advert
    // already ended.
    closed_ = true;
    if (callbacks_.Closed) callbacks_.Closed();
}

} // namespace QMX::Premium
