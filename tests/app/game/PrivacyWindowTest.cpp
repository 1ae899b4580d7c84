// The privacy prompt as the player meets it: its two links open the legal documents, its button accepts.

#include "app/game/StartupScreens.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::App {
namespace {

// Takes the place of the operating system and keeps each address it is asked to open, so no
// browser starts and the tests can read back what a tap led to. The fixture hands it to the window
// together with in-memory settings and the folder of legal documents, and counts acceptances
// through the callback given to Show. Open has to run before a test looks up a part or taps it, as
// window is null until then.
struct RecordingOs final : platform::IOperatingSystem
{
    std::vector<std::string> Opened;
    bool TryRestartingApp() override { return false; }
    void Quit() override {}
    [[noreturn]] void SignalFatalError(std::exception_ptr e) override { std::rethrow_exception(e); }
    std::string GetLaunchArgument(std::string_view) override { return {}; }
    float GetAudioVolume() override { return -1; }
    bool OpenUrl(const std::string& url) override
    {
        Opened.push_back(url);
        return true;
    }
};

struct PrivacyWindowTest : UI::test::UiTest
{
    const std::filesystem::path legal = std::filesystem::path(QMX_SOURCE_DIR) / "assets" / "Legal";
    engine::Localization texts;
    engine::MemorySettingsStore settings;
    RecordingOs os;
    PrivacyPolicyWindowUI* window = nullptr;
    int accepted = 0;

    // The texts load from the assets folder, which is the parent of the legal one.
    PrivacyWindowTest() { texts.LoadFromAssets(engine::AssetStore(legal.parent_path())); }
    void Open()
    {
        window = &CreatePrivacyPolicyWindow(*canvasObject, {texts, settings, &os, legal});
        window->Show([this] { ++accepted; });
        Step();
    }
    // The path must name a part that exists, because the result is dereferenced at once.
    engine::SceneObject& Part(const char* path) { return *Find(window->Object(), path); }
};

TEST_F(PrivacyWindowTest, EachLinkOpensItsShippedDocumentUnlessASettingNamesAnotherAddress)
{
    // In place before the first tap, so that it catches the debug lines checked below.
    engine::ScopedMemorySink log;
    Open();
    Tap(Part("Panel/Links/TermsOfService"));
    Tap(Part("Panel/Links/PrivacyPolicy"));
    // Stops the test here on a wrong count, since the loop indexes Opened by tap.
    ASSERT_EQ(os.Opened.size(), 2u);
    struct Case
    {
        std::size_t tap;
        const char* file;
    } const cases[] = {{0, "TermsOfService.html"}, {1, "PrivacyPolicy.html"}};
    for (const auto& c : cases) {
        const std::string& url = os.Opened[c.tap];
        ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
        const std::filesystem::path file = url.substr(std::string("file://").size());
        EXPECT_EQ(file.filename(), c.file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "the document ships with the game: " << file;
        EXPECT_GT(std::filesystem::file_size(file), 500u) << file;
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Clicked link of type 0"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Clicked link of type 1"));
    EXPECT_EQ(accepted, 0) << "a link does not accept";

    // Set while the window is already open: the next tap must pick it up without the window being
    // built again.
    settings.SetString(LinkUI::PrivacyPolicyLink, "https://example.org/privacy");
    Tap(Part("Panel/Links/PrivacyPolicy"));
    EXPECT_EQ(os.Opened.back(), "https://example.org/privacy");
}

TEST_F(PrivacyWindowTest, TheAcceptButtonConfirmsOnceAndTheWindowCloses)
{
    Open();
    EXPECT_TRUE(window->IsShown());
    // Taken before the tap, because the plain window pointer does not show that its object is
    // gone, while this reference turns false.
    engine::Ref<engine::SceneObject> object(&window->Object());
    Tap(Part("Panel/AcceptButton"));
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(object) << "the window destroyed itself";
    // Further frames must not run the accept callback a second time.
    Step(3);
    EXPECT_EQ(accepted, 1);
}

TEST(LinkUI, AnUnknownLinkTypeThrows)
{
    // The log lines above name the types 0 and 1, so 2 is the first value past them.
    EXPECT_THROW(LinkUI::DefaultAddress(static_cast<LinkUI::LinkType>(2), "/x"), std::out_of_range);
}

} // namespace
} // namespace QMX::App
