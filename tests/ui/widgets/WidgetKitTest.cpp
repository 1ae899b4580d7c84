/*
 * Exercises the small reusable widgets (hold button, progress bars, switch, checkbox, busy
 * indicator, spinner, tooltip and downloaded image) on a simulated canvas. The fixtures build on
 * each other: WidgetTest supplies silent audio and a root builder, and the hold button and image
 * tests extend it with their own setup. A test wires a widget to its parts, sends pointer events
 * or changes its source, steps frames and then reads the parts back. The image tests also run a
 * real HTTP server on a second thread, so they must wait in real time as well as step frames.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include "core/shared/Progressable.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Png.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "ui/support/SilentAudio.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/BusyIndicators.hpp"
#include "ui/widgets/DorVaneTooltip.hpp"
#include "ui/widgets/HoldButton.hpp"
#include "ui/widgets/InternetImage.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "ui/widgets/Switches.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

struct WidgetTest : test::UiTest
{
    test::SilentAudio audio;
    UiBuilder root{*canvasObject};
    // Bound in the constructor, before a derived fixture or a test body adds a widget that may ask
    // the container for audio.
    WidgetTest() { container.BindInstance<IAudioEmission>(audio); }
};

// ---- hold button ----

struct HoldButtonTest : WidgetTest
{
    HoldButton* button = nullptr;
    engine::Slider* slider = nullptr;
    int clicks = 0;
    engine::Subscription onClick;

    // Runs after the WidgetTest constructor, so the audio binding is already in place when the
    // button is added. The visualizer sits on the button's object and is given the slider it shows
    // and hides during a press.
    HoldButtonTest()
    {
        UiBuilder b = root.Child("Hold");
        b.Size({400, 150}).Image({0.3f, 0.3f, 0.8f, 1});
        button = &b.Add<HoldButton>();
        button->SetTargetGraphic(b.Get<engine::Image>());
        UiBuilder s = b.AddSlider("Progress", 0, 1, 0);
        auto& visualizer = b.Add<HoldButtonPressVisualizer>();
        slider = s.Get<engine::Slider>();
        visualizer.SetSlider(slider);
        onClick = button->OnClick.Subscribe([this] { ++clicks; });
    }
    void Press() { PointerDown(button->Object()); }
    void Up() { PointerUp(button->Object()); }
};

// The cases fit one click for about every 1.5 s held: 1.4 s gives none, 1.6 s one, and 3.2 s two.
// The same button is used for all three, so each release must clear the hold time or the next case
// would start with a head start.
TEST_F(HoldButtonTest, HeldForTheWorkedTimes)
{
    struct Case
    {
        double held;
        int clicks;
    } const cases[] = {{1.4, 0}, {3.2, 2}, {1.6, 1}};
    for (const auto& c : cases) {
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case.
        clicks = 0;
        Press();
        EXPECT_TRUE(slider->Object().ActiveSelf());
        Seconds(c.held);
        EXPECT_GT(slider->Value(), 0.0f);
        Up();
        Step(2);
        EXPECT_EQ(clicks, c.clicks) << c.held;
        EXPECT_FLOAT_EQ(button->CurrentHoldTime, 0) << c.held;
        EXPECT_FALSE(slider->Object().ActiveSelf());
    }
}

TEST_F(HoldButtonTest, ATapNeverFiresAndANonInteractableButtonDoesNotCount)
{
    Tap(button->Object());
    Step(5);
    EXPECT_EQ(clicks, 0);
    // Interactability is switched off before the press, so the two seconds that follow must leave
    // the hold time at zero and the slider hidden.
    button->SetInteractable(false);
    Press();
    Seconds(2);
    EXPECT_FLOAT_EQ(button->CurrentHoldTime, 0);
    EXPECT_FALSE(slider->Object().ActiveSelf());
    EXPECT_EQ(clicks, 0);
}

// Unlike a normal release, which resets the hold time, deactivation clears only the pressed state.
// The 1.0 s already held stays and counts towards the next press.
TEST_F(HoldButtonTest, AHoldCutByDeactivationResumesAtTheNextPress)
{
    Press();
    Seconds(1.0);
    button->Object().SetActive(false);
    Step();
    Up(); // released while the button is away: it never hears of it
    button->Object().SetActive(true);
    Step();
    EXPECT_FALSE(button->IsPressed);
    EXPECT_NEAR(button->CurrentHoldTime, 1.0, 0.05);
    Press();
    // 0.6 s alone would be too short for a click; with the 1.0 s kept from before it makes 1.6 s.
    // The click is counted while the button is still down, so it does not wait for the release.
    Seconds(0.6);
    EXPECT_EQ(clicks, 1);
}

// ---- progress bars ----

struct FakeProgress final : QMX::Core::IProgressable
{
    engine::Event<QMX::Core::ProgressionStatus> progressChanged, statusChanged;
    float progress = 0;
    engine::Event<QMX::Core::ProgressionStatus>& OnProgressChanged() override { return progressChanged; }
    engine::Event<QMX::Core::ProgressionStatus>& OnStatusChanged() override { return statusChanged; }
    float Progress() const override { return progress; }
    QMX::Core::ProgressionStatus ProgressStatus() const override { return QMX::Core::ProgressionStatus::Progressing; }
    void Set(float p)
    {
        // Stored before the event is raised, so a listener that reads Progress() in its handler
        // gets the new value.
        progress = p;
        progressChanged.Invoke(QMX::Core::ProgressionStatus::Progressing);
    }
};

TEST_F(WidgetTest, LinearBarClampsAndGlowsOnlyWhenFull)
{
    UiBuilder bar = root.Child("Bar");
    UiBuilder fill = bar.Child("Fill").Stretch().Image(engine::Color::White());
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    UiBuilder label = bar.Child("Label").Stretch().Label("");
    auto& glow = bar.Child("Glow").Add<engine::Image>();
    auto& progress = bar.Add<DorVaneProgressBar>();
    progress.SetParts(fill.Get<engine::Image>(), label.Get<engine::Text>(), &glow);
    progress.HighlightWhenFull = true;
    struct Case
    {
        float set, fill;
        // The glow follows the clamped value: 1.7 becomes 1 and glows, while 0.999 does not. The
        // 0.999 case comes after a full one, so it also shows that the glow is switched off again.
        bool glow;
    } const cases[] = {{-0.5f, 0, false}, {1.7f, 1, true}, {0.999f, 0.999f, false}, {1, 1, true}};
    for (const auto& c : cases) {
        progress.SetProgress(c.set);
        EXPECT_FLOAT_EQ(progress.Progress(), c.fill) << c.set;
        EXPECT_EQ(progress.IsHighlightPlaying(), c.glow) << c.set;
    }
    progress.SetLabel("3/4");
    EXPECT_EQ(label.Get<engine::Text>()->GetText(), "3/4");
    // The fill image is required: passing null for it throws at once instead of failing later when
    // progress is set.
    EXPECT_THROW(bar.Add<DorVaneProgressBar>().SetParts(nullptr, label.Get<engine::Text>()), std::logic_error);
}

TEST_F(WidgetTest, RadialBarAnimatesRisesAndSnapsFallsAndTinySteps)
{
    UiBuilder b = root.Child("Radial");
    b.Image(engine::Color::White());
    auto* fill = b.Get<engine::Image>();
    fill->SetType(engine::ImageType::Filled);
    auto& bar = b.Add<CircularProgressBar>();
    FakeProgress job;
    job.progress = 0.2f;
    bar.Initialize(job, fill);
    // The first value is shown directly, with no animation from zero.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.2f);
    job.Set(0.7f);
    Seconds(0.25);
    // Halfway in value, 0.2 + 0.5 / 2 = 0.45, after 0.25 s, which fits a rise lasting half a
    // second. The tolerance absorbs the frame steps.
    EXPECT_NEAR(fill->FillAmount(), 0.45f, 0.03f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.7f);
    // A rise of only 0.002 is applied at once; the check follows without any time passing. The
    // fall to 0.1 is checked in the same way.
    job.Set(0.702f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.702f);
    job.Set(0.1f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.1f);

    FakeProgress other;
    other.progress = 0.5f;
    // Initializing again without an image keeps the earlier fill, shows the new source's value and
    // stops listening to the old one.
    bar.Initialize(other);
    job.Set(0.9f); // no longer followed
    Seconds(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
}

// ---- switch and checkbox ----

TEST_F(WidgetTest, SwitchReportsOnceNextFrameAndSlidesItsHandle)
{
    UiBuilder s = root.Child("Switch");
    s.Size({200, 80}).Image(engine::Color::White());
    UiBuilder handle = s.Child("Handle");
    handle.Anchors({0, 0.5f}, {0, 0.5f}).Size({80, 80}).Image(engine::Color::White());
    auto& toggle = s.Add<DorVaneToggle>();
    toggle.SetParts(s.Get<engine::Image>(), &handle.Rect(), &s.Rect());
    std::vector<bool> reported;
    auto sub = toggle.OnValueChanged.Subscribe([&](bool v) { reported.push_back(v); });
    Step();
    EXPECT_TRUE(reported.empty());
    toggle.Toggle();
    // Two flips in one frame end where they began. The change is judged by comparing the state at
    // the frame with the last one reported, so nothing is raised.
    toggle.Toggle();
    Step();
    EXPECT_TRUE(reported.empty()); // an even number of flips raises nothing
    toggle.Toggle();
    EXPECT_TRUE(reported.empty()); // raised by the next frame, not the setter
    Seconds(0.3);
    EXPECT_EQ(reported, std::vector<bool>{true});
    // The handle is anchored to the left edge. Switched on, its centre rests half a handle from
    // the right edge: 200 - 80 / 2 = 160.
    EXPECT_NEAR(handle.Rect().AnchoredPosition().x, 160, 0.5f);
    EXPECT_NEAR(s.Get<engine::Image>()->GetColor().g, toggle.OnColor.g, 1e-4f);
    EXPECT_NEAR(s.Get<engine::Image>()->GetColor().r, toggle.OnColor.r, 1e-4f);
}

TEST_F(WidgetTest, CheckboxShowsItsMarkAndReportsChanges)
{
    UiBuilder c = root.Child("Check");
    UiBuilder mark = c.Child("Mark");
    auto& box = c.Add<DorVaneCheckbox>();
    box.SetCheckMark(&mark.Object());
    box.IsChecked = true; // a template that starts checked reports it in its first frame
    std::vector<bool> reported;
    // Subscribed before the first Step, because the initial checked state is reported during that
    // frame and a later listener would miss it.
    auto sub = box.OnValueChanged.Subscribe([&](bool v) { reported.push_back(v); });
    Step();
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(mark.Object().ActiveSelf());
    box.Toggle();
    Step();
    EXPECT_FALSE(mark.Object().ActiveSelf());
    // The extra parentheses keep the preprocessor from splitting the initializer list at its comma
    // into two macro arguments.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

// ---- busy indicator and spinner ----

TEST_F(WidgetTest, BusyIndicatorIsItsObjectsActiveFlagAndTheSpinnerTurnsClockwise)
{
    UiBuilder b = root.Child("Busy");
    auto& busy = b.Add<DorVaneBusyIndicator>();
    Step();
    EXPECT_FALSE(busy.IsBusy()); // not busy by default
    // The object was made inactive by its first frame; setting the flag reactivates it
    // immediately, without waiting for a Step.
    busy.SetIsBusy(true);
    EXPECT_TRUE(b.Object().ActiveSelf());

    UiBuilder s = root.Child("Spinner");
    UiBuilder image = s.Child("Image").Image(engine::Color::White());
    auto& spinner = s.Add<Spinner>();
    spinner.SetImage(image.Get<engine::Image>());
    Seconds(0.25);
    // A quarter second turns the image 45 degrees, so 180 degrees per second. Clockwise is
    // negative around z, and the angle is read back in the range 0 to 360, hence 315.
    EXPECT_NEAR(image.Object().Transform().LocalEulerAngles().z, 360 - 45, 1.5f);
    spinner.IsBusy = false;
    // The spinner's flag is a plain field, so the image is hidden only when the next frame looks
    // at it.
    Step();
    EXPECT_FALSE(image.Object().ActiveSelf());
}

// ---- tooltip panel ----

TEST_F(WidgetTest, TooltipShowsWhileTheButtonIsHeldUnlessInactive)
{
    UiBuilder panel = root.Child("Tooltip");
    panel.Position({0, 400}).Size({600, 200});
    auto& group = panel.Add<engine::CanvasGroup>();
    UiBuilder title = panel.Child("Title").Label("");
    UiBuilder text = panel.Child("Text").Label("");
    auto& tooltip = panel.Add<DorVaneTooltip>();
    tooltip.SetParts(title.Get<engine::Text>(), text.Get<engine::Text>(), &group);
    UiBuilder button = root.AddButton("Info", "i", {});
    bool active = true;
    int asked = 0;
    // The three callbacks are evaluated when the button is pressed, not here. They capture locals
    // by reference, so active can be changed later in the test and asked counts the real calls.
    DorVaneTooltip::AddTooltipToButton(
        tooltip, button.Object(), [&] { return std::string("Iron"); },
        [&] {
            ++asked;
            return std::string("Mined in the hills");
        },
        [&] { return active; });
    EXPECT_FLOAT_EQ(group.Alpha(), 0);
    PointerDown(button.Object());
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    EXPECT_EQ(title.Get<engine::Text>()->GetText(), "Iron");
    EXPECT_EQ(text.Get<engine::Text>()->GetText(), "Mined in the hills");
    PointerUp(button.Object());
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group.Alpha(), 0);
    active = false;
    Tap(button.Object());
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group.Alpha(), 0);
    // One call in total: the text is fetched once for the whole first hold, not every frame, and
    // not at all while the active callback returns false.
    EXPECT_EQ(asked, 1);
}

// ---- image from an address ----

/// A loopback HTTP server handing out one PNG, a broken body and a 404.
struct ImageServer
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the handler increments it on a server thread while the test reads it from its
    // own.
    std::atomic<int> hits{0};
    // Returns only once the server is running, so a test can request an image straight away and
    // the destructor never stops a server that has yet to start.
    ImageServer()
    {
        // Four opaque red pixels of four bytes each, which makes the 2 x 2 RGBA picture encoded
        // below.
        const std::vector<std::uint8_t> red{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        const auto png = engine::EncodePng(2, 2, engine::PngChannels::Rgba, red);
        const std::string body(png.begin(), png.end());
        // The body is captured by value because the handler runs long after this constructor's
        // local string is gone.
        server.Get("/red.png", [this, body](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(body, "image/png");
        });
        // A successful answer with the right content type but undecodable bytes, so the failure
        // has to come from decoding. /missing.png has no handler at all, and the library answers
        // it with 404.
        server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not a picture", "image/png");
        });
        server.set_tcp_nodelay(true);
        // The system picks a free port, so parallel runs do not collide; Url() needs the number
        // chosen here.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that is still joinable would terminate the program.
    ~ImageServer()
    {
        server.stop();
        thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

struct InternetImageTest : WidgetTest
{
    ImageServer server;
    // The sprite cache is static and would carry entries from one test to the next. It is cleared
    // on both sides, so a leftover picture cannot stand in for a download and this fixture's
    // pictures do not outlive it.
    InternetImageTest() { OnlineSpriteCache::Clear(); }
    ~InternetImageTest() override { OnlineSpriteCache::Clear(); }

    struct Made
    {
        InternetImage* widget;
        engine::Image* image;
        DorVaneBusyIndicator* busy;
    };
    // Builds a complete image widget with its picture and busy indicator. Without an address no
    // initial one is set, and the test calls SetUrl itself. The returned pointers are borrowed
    // from the scene objects under root.
    Made Make(const std::string& name, const std::string& url = {})
    {
        UiBuilder w = root.Child(name);
        w.Object().SetActive(false); // filled in before it wakes, as a template is
        UiBuilder picture = w.Child("Picture").Image(engine::Color::White());
        UiBuilder busy = w.Child("Busy").Label("⏳");
        auto& indicator = busy.Add<DorVaneBusyIndicator>();
        auto& widget = w.Add<InternetImage>();
        widget.SetParts(picture.Get<engine::Image>(), &indicator);
        if (!url.empty()) widget.SetInitialUrl(url);
        w.Object().SetActive(true);
        return {&widget, picture.Get<engine::Image>(), &indicator};
    }
    // Alternates short real sleeps, which give the download time to run, with frame steps, which
    // let the widgets take in the result. It gives up after 600 rounds of 5 ms, at least 3 s, and
    // then reports the condition's final state.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 600 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
        return done();
    }
};

TEST_F(InternetImageTest, LoadsOnceAndEveryOtherImageShowsItAtOnce)
{
    Made a = Make("A");
    a.widget->SetUrl(server.Url("/red.png"));
    EXPECT_FALSE(a.image->Object().ActiveSelf());
    EXPECT_TRUE(a.busy->IsBusy());
    ASSERT_TRUE(WaitFor([&] { return !a.widget->IsDownloading(); }));
    ASSERT_TRUE(a.image->GetSprite());
    EXPECT_EQ(a.image->GetSprite()->Image->Width(), 2);
    EXPECT_TRUE(a.image->Object().ActiveSelf());
    EXPECT_FALSE(a.busy->IsBusy());

    Made b = Make("B");
    b.widget->SetUrl(server.Url("/red.png"));
    // Checked without a Step: a cached address is shown within SetUrl. Both sprites share one
    // image, and the server's hit counter stays at 1.
    EXPECT_FALSE(b.widget->IsDownloading());
    EXPECT_TRUE(b.image->Object().ActiveSelf());
    EXPECT_EQ(b.image->GetSprite()->Image, a.image->GetSprite()->Image);
    EXPECT_EQ(server.hits.load(), 1);
}

TEST_F(InternetImageTest, AFailedLoadKeepsTheBusyIndicatorAndCachesNothing)
{
    engine::ScopedMemorySink log;
    for (const char* path : {"/broken.png", "/missing.png"}) {
        // Skips the leading slash, so the object is called broken.png or missing.png.
        Made m = Make(path + 1);
        m.widget->SetUrl(server.Url(path));
        ASSERT_TRUE(WaitFor([&] { return !m.widget->IsDownloading(); })) << path;
        EXPECT_TRUE(m.busy->IsBusy()) << path;
        EXPECT_FALSE(m.image->Object().ActiveSelf()) << path;
        EXPECT_FALSE(OnlineSpriteCache::GetSprite(server.Url(path))) << path;
    }
    // Only the missing picture yields this status; the broken one is delivered successfully and
    // fails afterwards.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "HTTP 404"));
}

TEST_F(InternetImageTest, AnAddressAtCreationStartsLoadingAndNoneDoesNothing)
{
    Made none = Make("None");
    Step();
    EXPECT_FALSE(none.widget->IsDownloading());
    Made given = Make("Given", server.Url("/red.png"));
    Step();
    // Waits for the sprite itself. Waiting for IsDownloading to be false would also succeed if the
    // load had never started.
    ASSERT_TRUE(WaitFor([&] { return given.image->GetSprite().has_value(); }));
}

} // namespace
