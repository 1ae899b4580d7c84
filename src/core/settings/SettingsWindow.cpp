/*
 * Builds the settings window as one canvas of rows and attaches a controller for each group of
 * settings. A controller first shows the stored value in its control and then subscribes, so from
 * there on changes flow from the control to the service. Volumes, switches, frame rate, units and
 * language are passed on at once, while picture quality waits until its slider has rested. A
 * further component rewrites the texts when the locale changes. All of them live on the canvas
 * object, so destroying it ends the window as a whole.
 */
#include "core/settings/SettingsWindow.hpp"

#include <cmath>
#include <utility>

#include "core/config/GameConfig.hpp"
#include "core/config/LocaleConfig.hpp"
#include "core/input/BackButtonTarget.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/controls/Toggle.hpp"

namespace QMX::Core {

namespace {

constexpr engine::Color kPanel{0.14f, 0.17f, 0.24f, 1};
constexpr engine::Color kHeading{0.98f, 0.72f, 0.2f, 1};
constexpr engine::Color kLabel{0.88f, 0.9f, 0.95f, 1};

// Without a localization the key itself is shown, so the window can still be built and read.
std::string Text(const engine::Localization* texts, std::string_view key)
{
    return texts ? texts->Get("QMXLang", key) : std::string(key);
}

// Low30 and Undefined share the default, so an unset preference is labelled as the lowest frame
// rate.
const char* SmoothnessKey(SmoothnessPreference s)
{
    switch (s) {
    case SmoothnessPreference::Medium45:
        return "SettingsSmoothnessMedium45";
    case SmoothnessPreference::High60:
        return "SettingsSmoothnessHigh60";
    case SmoothnessPreference::Uncapped:
        return "SettingsSmoothnessUncapped";
    default:
        return "SettingsSmoothnessLow30";
    }
}

} // namespace

// Besides being readable, these names are the option values of the language dropdown, which are
// matched back to a language by comparing strings. A language offered there needs its own case,
// since those without one all become "Unknown" and cannot be told apart.
std::string SystemLanguageName(int32_t language)
{
    switch (static_cast<SystemLanguage>(language)) {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Indonesian:
        return "Indonesian";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Polish:
        return "Polish";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Spanish:
        return "Spanish";
    default:
        return "Unknown";
    }
}

// ---- audio ----

void GameSettingsController::SetParts(engine::Slider& music, OnOffControl musicOn, engine::Slider& sfx,
                                      OnOffControl sfxOn)
{
    // Must run before Start, which uses all four controls without testing them.
    music_ = engine::Ref<engine::Slider>(&music);
    musicOn_ = std::move(musicOn);
    sfx_ = engine::Ref<engine::Slider>(&sfx);
    sfxOn_ = std::move(sfxOn);
}

void GameSettingsController::Start()
{
    // Both pointers default to null in SettingsWindowServices and reach this controller untested,
    // so they are checked here before the first use.
    Ensure::That(audio_ != nullptr, "audioSettings is injected");
    Ensure::That(video_ != nullptr, "videoSettings is injected");
    // The values first, so setting them writes nothing back.
    music_->SetValueWithoutNotify(audio_->MusicVolume());
    sfx_->SetValueWithoutNotify(audio_->SfxVolume());
    musicOn_.SetIsOnWithoutNotify(audio_->MusicToggle());
    sfxOn_.SetIsOnWithoutNotify(audio_->SfxToggle());
    subs_[0] = music_->OnValueChanged.Subscribe([this](float v) { audio_->SetMusicVolume(v); });
    subs_[1] = sfx_->OnValueChanged.Subscribe([this](float v) { audio_->SetSfxVolume(v); });
    subs_[2] = musicOn_.OnValueChanged->Subscribe([this](bool on) { audio_->SetMusicToggle(on); });
    subs_[3] = sfxOn_.OnValueChanged->Subscribe([this](bool on) { audio_->SetSfxToggle(on); });
}

void GameSettingsController::Close()
{
    // OpenSettingsWindow adds this controller to the canvas, so its object is the whole window and
    // not just the audio rows.
    Object().Destroy();
}

// ---- video ----

void VideoSettingsController::SetParts(engine::Slider& quality, engine::Text& qualityLabel, engine::Slider& smoothness,
                                       engine::Text& smoothnessLabel)
{
    quality_ = engine::Ref<engine::Slider>(&quality);
    qualityLabel_ = engine::Ref<engine::Text>(&qualityLabel);
    smoothness_ = engine::Ref<engine::Slider>(&smoothness);
    smoothnessLabel_ = engine::Ref<engine::Text>(&smoothnessLabel);
}

void VideoSettingsController::Start()
{
    // Both sliders are needed. Without them nothing is subscribed and no quality change can become
    // pending. The value labels are optional and are tested in RefreshLabels.
    if (!quality_ || !smoothness_) return;
    quality_->WholeNumbers = true;
    // The slider position is cast straight to QmxVideoQuality, so the five positions 0 to 4 must
    // match the numbering of that enum.
    quality_->SetRange(0, 4);
    quality_->SetValueWithoutNotify(static_cast<float>(video_.Quality()));
    selectedQuality_ = static_cast<int>(video_.Quality());
    smoothness_->WholeNumbers = true;
    smoothness_->SetRange(0, 3);
    // Unlike the quality, the frame rate is translated by hand. This switch must stay the inverse
    // of kBySlider below: High60 gives position 2, and position 2 gives High60. Low30 and
    // Undefined both stay at 0.
    float smooth = 0;
    switch (video_.Smoothness()) {
    case SmoothnessPreference::Medium45:
        smooth = 1;
        break;
    case SmoothnessPreference::High60:
        smooth = 2;
        break;
    case SmoothnessPreference::Uncapped:
        smooth = 3;
        break;
    default:
        break;
    }
    smoothness_->SetValueWithoutNotify(smooth);
    // Dragging across several levels applies just the last one. A move at 10.0 s sets the deadline
    // to 10.5, another at 10.3 pushes it to 10.8, and the first Update from then on calls
    // SetQuality once. The label follows at once.
    qualitySub_ = quality_->OnValueChanged.Subscribe([this](float v) {
        selectedQuality_ = static_cast<int>(v);
        applyAt_ = clock_.UnscaledTime() + QualityApplyDelaySec; // a newer move replaces the pending one
        RefreshLabels();
    });
    smoothnessSub_ = smoothness_->OnValueChanged.Subscribe([this](float v) {
        static constexpr SmoothnessPreference kBySlider[] = {
            SmoothnessPreference::Low30, SmoothnessPreference::Medium45, SmoothnessPreference::High60,
            SmoothnessPreference::Uncapped};
        const long i = std::lrint(v); // halves to the even neighbour
        // A position outside the table becomes Undefined rather than reading past its end.
        video_.SetSmoothness(i >= 0 && i < 4 ? kBySlider[i] : SmoothnessPreference::Undefined);
        RefreshLabels();
    });
    RefreshLabels();
}

void VideoSettingsController::Update()
{
    if (applyAt_ && clock_.UnscaledTime() >= *applyAt_) {
        // Cleared before the call, so the change is applied once and HasPendingQualityChange
        // already answers false while SetQuality runs.
        applyAt_.reset();
        video_.SetQuality(static_cast<QmxVideoQuality>(selectedQuality_));
    }
}

void VideoSettingsController::OnDestroy()
{
    // The window may close within the half second after a move. The waiting choice is applied now,
    // as no further Update will come to do it.
    if (applyAt_) {
        applyAt_.reset();
        video_.SetQuality(static_cast<QmxVideoQuality>(selectedQuality_));
    }
    // Both callbacks hold a bare this, so they must not outlive the component.
    qualitySub_.Unsubscribe();
    smoothnessSub_.Unsubscribe();
}

void VideoSettingsController::RefreshLabels()
{
    if (qualityLabel_) {
        // Uses the slider's choice instead of the service's value, which is still the old one
        // during the delay. The frame rate can be read from the service because it is set before
        // the labels are refreshed.
        const auto q = static_cast<QmxVideoQuality>(std::clamp(selectedQuality_, 0, 4));
        qualityLabel_->SetText(Text(texts_, VideoSettings::QualityTypeToTranslatedString(q)));
    }
    if (smoothnessLabel_) smoothnessLabel_->SetText(Text(texts_, SmoothnessKey(video_.Smoothness())));
}

// ---- language and units ----

void LanguageSettingsController::SetDropdown(DropdownControl dropdown)
{
    // The option's value is the fixed name from SystemLanguageName, and its label is the entry's
    // display name. The value therefore stays the same whatever the player reads in the list.
    for (const LanguageEntry& entry : LocaleConfig::AvailableLanguages())
        dropdown.AddOption(SystemLanguageName(static_cast<int32_t>(entry.Language)), entry.DisplayName);
    // Selected before listening, so the language of the moment is not chosen again.
    dropdown.Select(SystemLanguageName(static_cast<int32_t>(locale_.CurrentLanguage().Language)));
    // Turns the chosen name back into a language by searching the same entries. A value that
    // matches none of them changes nothing.
    sub_ = dropdown.OnSelectionChanged([this](const std::string& value) {
        for (const LanguageEntry& entry : LocaleConfig::AvailableLanguages())
            if (SystemLanguageName(static_cast<int32_t>(entry.Language)) == value)
                locale_.ChangeLanguage(static_cast<int32_t>(entry.Language));
    });
}

void GameUnitsSettingsController::SetDropdown(DropdownControl dropdown)
{
    // Stored before subscribing, so that Relabel has the dropdown's functions when the locale
    // changes.
    dropdown_ = std::move(dropdown);
    // The options name the units in the language of the moment.
    if (texts_)
        localeChanged_ = const_cast<engine::Localization*>(texts_)->LocaleChanged.Subscribe(
            [this](const std::string&) { Relabel(); });
    // A further units type needs an entry in this list, a case in the switch, a line in Relabel
    // and a place in the two conversions below, which treat everything except Imperial as Metric.
    for (const GameUnitsType type : {GameUnitsType::Metric, GameUnitsType::Imperial}) {
        switch (type) {
        case GameUnitsType::Metric:
            dropdown_.AddOption("Metric", Text(texts_, "UnitsTypeNameMetric"));
            break;
        case GameUnitsType::Imperial:
            dropdown_.AddOption("Imperial", Text(texts_, "UnitsTypeNameImperial"));
            break;
        default:
            throw ArgumentOutOfRangeError("type");
        }
    }
    dropdown_.Select(units_.SelectedUnitsType() == GameUnitsType::Imperial ? "Imperial" : "Metric");
    sub_ = dropdown_.OnSelectionChanged([this](const std::string& value) {
        units_.ChangeGameUnits(
            static_cast<int32_t>(value == "Imperial" ? GameUnitsType::Imperial : GameUnitsType::Metric));
    });
}

void GameUnitsSettingsController::Relabel()
{
    // A dropdown may come without a Relabel function, and calling an empty std::function throws.
    // This also covers a call before SetDropdown.
    if (!dropdown_.Relabel) return;
    dropdown_.Relabel("Metric", Text(texts_, "UnitsTypeNameMetric"));
    dropdown_.Relabel("Imperial", Text(texts_, "UnitsTypeNameImperial"));
}

SettingsWindowTexts::SettingsWindowTexts(const engine::Localization& texts) : texts_(texts)
{
    localeChanged_ =
        const_cast<engine::Localization&>(texts_).LocaleChanged.Subscribe([this](const std::string&) { Render(); });
}

void SettingsWindowTexts::Add(engine::Text& label, std::string prefix, std::string key)
{
    // The icon prefix is kept apart from the key because just the key is looked up again in the
    // new language.
    labels_.push_back({engine::Ref<engine::Text>(&label), std::move(prefix), std::move(key)});
}

void SettingsWindowTexts::Render()
{
    // Fixed labels are rewritten from their keys. The callbacks then handle texts that depend on a
    // current value, such as the quality name. A label that no longer exists is skipped.
    for (const Label& label : labels_)
        if (label.Text) label.Text->SetText(label.Prefix + texts_.Get("QMXLang", label.Key));
    for (const auto& refresh : refreshes_)
        refresh();
}

void SettingsWindowTexts::OnDestroy()
{
    // Drops the subscription, whose callback holds a bare this and would otherwise call Render on
    // a destroyed component.
    localeChanged_ = {};
}

// ---- the window ----

engine::SceneObject& OpenSettingsWindow(engine::Scene& scene, const SettingsWindowServices& s)
{
    const engine::Localization* texts = s.Texts;
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "SettingsWindow", 1000);
    engine::UiBuilder dim = canvas.Child("Dim");
    dim.Stretch().Image({0, 0, 0, 0.55f});
    engine::UiBuilder panel = canvas.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 1300}).Image(kPanel);
    // Exists only when there is a localization. Otherwise the labels keep showing their keys and
    // the helper below does nothing.
    SettingsWindowTexts* retranslated = texts ? &canvas.Add<SettingsWindowTexts>(*texts) : nullptr;
    // Finds the text on the given object or beneath it, so it serves plain labels and buttons
    // alike. The label must already have been created when this is called.
    const auto translated = [&](engine::UiBuilder b, std::string prefix, const char* key) {
        if (auto* label = b.Object().GetComponentInChildren<engine::Text>(); label && retranslated)
            retranslated->Add(*label, prefix, key);
    };
    engine::UiBuilder title = panel.Child("Title");
    title.Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -90})
        .Size({1200, 130})
        .Label("⚙️ " + Text(texts, "SettingsTitle"), 72, kHeading);
    translated(title, "⚙️ ", "SettingsTitle");

    float y = -230;
    constexpr float kRow = 150;
    // Each call places one row and moves y down by 150, so the order of the calls is the order on
    // screen: Music at -230, Sound at -380, down to Language at -980. The name takes the left 40
    // percent of the row, and the controls start at 42 percent.
    auto row = [&](const char* name, const std::string& icon, const char* key) {
        engine::UiBuilder r = panel.Child(name);
        r.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 0.5f}).Position({0, y}).Size({-120, 120});
        engine::UiBuilder label = r.Child("Label");
        label.Stretch()
            .Anchors({0, 0}, {0.4f, 1})
            .Label(icon + Text(texts, key), 48, kLabel, engine::TextAnchor::MiddleLeft);
        // A language with longer words shrinks the name to its column rather than breaking it onto a second line.
        label.Get<engine::Text>()->SetResizeTextForBestFit(true);
        label.Get<engine::Text>()->SetResizeTextRange(32, 48);
        translated(label, icon, key);
        y -= kRow;
        return r;
    };
    // Spans the control between two fractions of the row's width, centred vertically and 48 high.
    auto place = [](engine::UiBuilder b, float from, float to) {
        b.Anchors({from, 0.5f}, {to, 0.5f}).Pivot({0.5f, 0.5f}).Position({0, 0}).Size({0, 48});
        return b;
    };

    engine::UiBuilder musicRow = row("Music", "🎵 ", "SettingsMusic");
    engine::UiBuilder music = place(musicRow.AddSlider("Slider", 0, 1, 0.5f), 0.42f, 0.85f);
    // Both branches give the same OnOffControl, so the controller need not know which kind it
    // drives. The toggle's initial true is a placeholder until Start shows the stored state. The
    // event pointer refers into the toggle, so it is valid only while the toggle exists.
    auto onOff = [&s](engine::UiBuilder& r) {
        OnOffControl control;
        if (s.OnOff) {
            control = s.OnOff(r.Object());
        } else {
            auto& toggle = *r.AddToggle("Toggle", true).Get<engine::Toggle>();
            engine::Ref<engine::Toggle> ref(&toggle);
            control = {&toggle.Object(),
                       [ref](bool on) {
                           if (ref) ref->SetIsOnWithoutNotify(on);
                       },
                       &toggle.OnValueChanged};
        }
        engine::UiBuilder(*control.Object).Anchors({0.93f, 0.5f}, {0.93f, 0.5f}).Size({72, 72});
        return control;
    };
    OnOffControl musicOn = onOff(musicRow);
    engine::UiBuilder sfxRow = row("Sound", "🔊 ", "SettingsSound");
    engine::UiBuilder sfx = place(sfxRow.AddSlider("Slider", 0, 1, 0.5f), 0.42f, 0.85f);
    OnOffControl sfxOn = onOff(sfxRow);

    engine::UiBuilder qualityRow = row("Quality", "🖼️ ", "SettingsQuality");
    // The starting value 0 is a placeholder. VideoSettingsController::Start sets the range again
    // and shows the stored quality.
    engine::UiBuilder quality = place(qualityRow.AddSlider("Slider", 0, 4, 0), 0.42f, 0.72f);
    engine::UiBuilder qualityLabel = qualityRow.Child("Value");
    qualityLabel.Anchors({0.74f, 0}, {1, 1}).Size({0, 0}).Label("", 44, kLabel, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder smoothRow = row("Smoothness", "🎞️ ", "SettingsSmoothness");
    engine::UiBuilder smooth = place(smoothRow.AddSlider("Slider", 0, 3, 0), 0.42f, 0.72f);
    engine::UiBuilder smoothLabel = smoothRow.Child("Value");
    smoothLabel.Anchors({0.74f, 0}, {1, 1}).Size({0, 0}).Label("", 44, kLabel, engine::TextAnchor::MiddleLeft);

    // The dropdowns last, so their open lists lie over the rows below them.
    engine::UiBuilder unitsRow = row("Units", "📏 ", "SettingsUnits");
    engine::UiBuilder languageRow = row("Language", "🌍 ", "SettingsLanguage");
    // Call this only after testing s.Dropdown, as both uses below do. The factory must return a
    // control with an Object, which is positioned here over the middle of the row.
    const auto dropdownIn = [&s](engine::UiBuilder& r) {
        DropdownControl control = s.Dropdown(r.Object());
        engine::UiBuilder(*control.Object).Anchors({0.42f, 0.1f}, {0.85f, 0.9f}).Size({0, 0});
        return control;
    };

    // Added in every case, since the close button and the back button both end the window through
    // this controller's Close.
    auto& game = canvas.Add<GameSettingsController>(s.Audio, s.Video);
    game.SetParts(*music.Get<engine::Slider>(), std::move(musicOn), *sfx.Get<engine::Slider>(), std::move(sfxOn));
    // The controller keeps references to both services, so neither may be null. The clock times
    // the delayed quality change.
    if (s.Video && s.Clock) {
        auto& video = canvas.Add<VideoSettingsController>(*s.Video, *s.Clock, texts);
        video.SetParts(*quality.Get<engine::Slider>(), *qualityLabel.Get<engine::Text>(), *smooth.Get<engine::Slider>(),
                       *smoothLabel.Get<engine::Text>());
        // The value labels depend on the current settings and not on one fixed key, so they are
        // refreshed by a callback instead of being added as labels.
        if (retranslated)
            retranslated->OnChange([ref = engine::Ref<VideoSettingsController>(&video)] {
                if (ref) ref->RefreshLabels();
            });
    }
    if (s.Units && s.Dropdown) {
        auto& units = canvas.Add<GameUnitsSettingsController>(*s.Units, texts);
        units.SetDropdown(dropdownIn(unitsRow));
        if (retranslated)
            retranslated->OnChange([ref = engine::Ref<GameUnitsSettingsController>(&units)] {
                if (ref) ref->Relabel();
            });
    }
    // No refresh on a language change is registered here, because the options show each language's
    // DisplayName and not a translated key.
    if (s.Locale && s.Dropdown) {
        auto& language = canvas.Add<LanguageSettingsController>(*s.Locale);
        language.SetDropdown(dropdownIn(languageRow));
    }
    // Captured as a Ref and tested on each use, because either button's callback may run after the
    // window has been destroyed.
    engine::Ref<GameSettingsController> close(&game);
    canvas.Add<BackButtonTarget>([close] {
        if (close) close->Close();
    });
    engine::UiBuilder closeButton = panel.AddButton("Close", Text(texts, "SettingsClose"),
                                                    [close] {
                                                        if (close) close->Close();
                                                    },
                                                    {0.85f, 0.3f, 0.25f, 1});
    closeButton.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 100}).Size({420, 110});
    translated(closeButton, "", "SettingsClose");
    if (s.OpenCredits) {
        engine::Ref<engine::SceneObject> window(&canvas.Object());
        // The callback takes its own copy of OpenCredits, since the services are passed by
        // reference and need not live until the click.
        engine::UiBuilder credits = panel.AddButton("Credits", "📜 " + Text(texts, "CreditsWindowTitle"),
                                                    [window, open = s.OpenCredits] {
                                                        if (window) open(*window);
                                                    },
                                                    {0.3f, 0.42f, 0.62f, 1});
        credits.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({60, 45}).Size({330, 110});
        translated(credits, "📜 ", "CreditsWindowTitle");
    }
    // Called last, when the panel already holds the rows and the window's own buttons.
    if (s.AccountButtons) s.AccountButtons(panel.Object());
    return canvas.Object();
}

} // namespace QMX::Core
