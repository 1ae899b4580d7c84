/*
 * Three separate test components, each working from its own Start, Awake or Update. The list item
 * runs two typists through the same four-step cycle, and the progress bar derives all it shows
 * from one elapsed time. Both advance by the UI delta time, so their pace follows time and not the
 * number of frames. The icon test does all its spawning, clearing and timing inside a single Start
 * call.
 */
#include "devtools/panel/VisualTestBlocks.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/util/TimeFormatter.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/ProgressBars.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"DebugPanel"};

/// The first `share` of the text's characters, cut between whole UTF-8 characters.
std::string Typed(const std::string& text, float share)
{
    // Byte offsets at which characters begin. UTF-8 continuation bytes look like 10xxxxxx, so
    // masking them with 0xC0 gives 0x80 and they are skipped: a one-byte letter followed by a
    // two-byte one gives the offsets 0 and 1.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    // Rounds down, so half of five characters shows two. The clamp covers a last frame that runs
    // past the typing time.
    const auto shown = static_cast<size_t>(std::floor(std::clamp(share, 0.0f, 1.0f) * starts.size()));
    // starts[shown] is the first hidden character, and the cut falls just before it. A full share,
    // or an empty text with no starts at all, returns early and so never indexes past the end.
    return shown >= starts.size() ? text : text.substr(0, starts[shown]);
}

// The steady clock never goes backwards, so a change of the system time cannot distort a
// measurement.
double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Animated list item

DebugListItem::DebugListItem(engine::Text& titleLabel, engine::Text& valueLabel, Texts texts,
                             std::function<float()> random)
    : title_{&titleLabel, std::move(texts.titleShort), std::move(texts.titleLong)}, value_{&valueLabel,
                                                                                           std::move(texts.valueShort),
                                                                                           std::move(texts.valueLong)},
      random_(std::move(random))
{}

void DebugListItem::Awake()
{
    title_.Label->SetText("");
    value_.Label->SetText("");
}

void DebugListItem::Update()
{
    const float dt = engine::UiSystem::DeltaTime();
    // Both labels start in step and drift apart, because each draws its own random rests.
    Advance(title_, dt);
    Advance(value_, dt);
}

void DebugListItem::Advance(Typist& t, float dt)
{
    // Steps: 0 types the short text, 1 rests, 2 types the long text, 3 rests; then again.
    t.Elapsed += dt;
    const bool typing = t.Step % 2 == 0;
    // The resting steps 1 and 3 select the long text too, but do not use it.
    const std::string& text = t.Step == 0 ? t.Short : t.Long;
    if (typing) {
        // The label is set before the time check, so the frame that ends the step still shows the
        // whole text.
        t.Label->SetText(Typed(text, t.Elapsed / TypingSeconds));
        if (t.Elapsed < TypingSeconds) return;
        // A draw of 0.25 gives a rest of 1.25 seconds. The clamp keeps the rest between 1 and 2
        // seconds whatever random_ returns.
        t.Rest = RestMinSeconds + (RestMaxSeconds - RestMinSeconds) * std::clamp(random_(), 0.0f, 1.0f);
    } else if (t.Elapsed < t.Rest) {
        return;
    } else {
        // The typed text stays up during the rest and is wiped only when the next text is about to
        // begin.
        t.Label->SetText("");
    }
    // Time beyond the end of a step is dropped: a step ending at 1.03 seconds starts the next one
    // from 0.
    t.Elapsed = 0;
    t.Step = (t.Step + 1) % 4;
}

// Progress bar

void DebugProgressBar::Start()
{
    elapsed_ = 0;
    Show();
}

void DebugProgressBar::Update()
{
    // The cycle lasts ten seconds and keeps its remainder: 9.99 plus a frame of 0.02 goes on from
    // about 0.01.
    elapsed_ = std::fmod(elapsed_ + engine::UiSystem::DeltaTime(), FillSeconds + PauseSeconds);
    Show();
}

void DebugProgressBar::Show()
{
    // At 2.5 seconds the progress is 0.5 and 1800 seconds remain. From second 5 to 10 the progress
    // is held at exactly 1, so the remainder is exactly 0 and the label shows the completion text.
    const float progress = std::min(1.0f, elapsed_ / FillSeconds);
    progressBar_.SetProgress(progress);
    const double remaining = (1.0 - progress) * CountdownSeconds;
    progressBar_.SetLabel(remaining > 0 ? Core::TimeFormatter::SecondsToShortTimeString(remaining) : onCompleteString_);
}

// Product icon stress test

DebugProductIcons::DebugProductIcons(const Economy::IProductLibrary& products, Economy::IProductFactory& factory,
                                     engine::TweenManager* tweens)
    : products_(products), factory_(factory), tweens_(tweens)
{}

// The icons go with this object; the product they show goes after them.
DebugProductIcons::~DebugProductIcons() = default;

// Reads product_, so Start has to create the product first. It appends to icons_, so the list must
// be cleared between two runs.
void DebugProductIcons::Spawn()
{
    UI::ProductIconBuilder builder(UI::ProductIconSize::Medium, UI::ProductIconType::Normal);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly));
    UI::ProductIconSpawningSystem spawner(tweens_);
    icons_.reserve(IconCount);
    for (int i = 0; i < IconCount; ++i)
        icons_.emplace_back(&spawner.SpawnProductIcon(*product_, Object(), builder));
}

void DebugProductIcons::Start()
{
    const auto& available = products_.AvailableProducts();
    if (available.empty()) {
        kLog.Warning("There is no product to show icons of.");
        return;
    }
    product_ = factory_.Create(*available.begin()->second, ProductAmount);
    auto start = std::chrono::steady_clock::now();
    Spawn();
    const double first = MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    for (const auto& icon : icons_)
        if (icon) icon->Object().Destroy();
    // The vector keeps its capacity when cleared, so the second spawn does not pay for that
    // allocation again.
    icons_.clear();
    const double clear = MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    Spawn();
    const double last = MillisecondsSince(start);
    // The editor pause that follows in the engine this was written for has no counterpart in the game.
    kLog.Information("Elapsed - first spawn: {0} ms; clear: {1} ms; last: {2} ms; TOTAL: {3} ms.", first, clear, last,
                     first + clear + last);
}

} // namespace QMX::DevTools
