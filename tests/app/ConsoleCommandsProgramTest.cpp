// Every developer console command in the real game, in a region of a new game with the debug panel's tools:
// each runs with good arguments and does what it is for, and bad arguments get a clear answer; none crashes.
// One entry per command: a command the game registers that the table lacks fails the test, so a new command
// comes with its entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"
#include "persistence/container/SaveBase64.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/store/SaveDatabase.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "support/TestFolder.hpp"

namespace {

using apptest::RunUntil;

/// Every line the game logs, for the commands whose effect is what they log.
class LogLines final : public engine::ILogSink
{
public:
    void Emit(const engine::LogEvent& event) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(event.Message);
    }
    bool Has(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    size_t Count(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

/// The game in a region, with what the checks look at.
struct Game
{
    qmxtest::TestFolder data{"console-commands"};
    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
    int relaunches = 0;
    std::unique_ptr<QMX::App::GameSession> session;
    /// Per toggle command, the objects its last "off" hid.
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> hidden;
    int decorRebuilds = 0;
    /// Money deposits since the line ran.
    int moneyDeposits = 0;
    /// Boxes waiting to be opened before the line ran.
    std::size_t stashesBefore = 0;
    engine::Subscription onDecor;

    Game()
    {
        engine::Log::AddSink(log, engine::LogLevel::Verbose);
        engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
        apptest::AcceptTerms(data.Path());
        session = std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{
            .DataDir = data.Path(), .DebugPanel = true, .Relaunch = [this](const platform::LaunchCommand&) {
                ++relaunches;
                return true;
            }});
    }
    ~Game()
    {
        session.reset();
        engine::Log::RemoveSink(log);
        engine::Log::SetMinimumLevel(engine::LogLevel::Information);
    }

    engine::Container& Scene() { return *session->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    engine::ConsoleRegistry& Console() { return session->Project().Get<engine::ConsoleRegistry>(); }
    std::string Clipboard() { return session->Project().Get<engine::IClipboard>().GetText(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            session->RunFrame();
    }

    std::size_t Stashes() { return Scene().Get<QMX::Economy::DropStashSystem>().UnopenedDropStashes().size(); }

    /// The fortune tellers standing in the region.
    std::size_t Tellers()
    {
        std::size_t n = 0;
        for (auto* system : session->Scenes().FindObjectsOfType<QMX::Minigames::FortuneTellerSystem>(true))
            n += system->SpawnedFortuneTellers().size();
        return n;
    }

    /// Every object of the loaded scenes that is active itself.
    std::set<engine::SceneObject*> ActiveObjects()
    {
        std::set<engine::SceneObject*> active;
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            if (o.ActiveSelf() && !o.IsDestroying()) active.insert(&o);
            for (engine::SceneObject& child : o.Children())
                walk(child);
        };
        for (size_t i = 0; i < session->Scenes().SceneCount(); ++i)
            for (engine::SceneObject& root : session->Scenes().SceneAt(i).RootObjects())
                walk(root);
        return active;
    }
};

/// What a line should come to: run; refused with a clear answer (by the console before the command runs, or by
/// the command for an argument it cannot use); or the command's own error, which crash handling receives.
enum class Outcome
{
    Runs,
    Refused,
    Fails,
};

/// Looks at the game after the line ran; empty when the effect is there, else what is missing.
using Check = std::function<std::string(Game&, const engine::ConsoleResult&)>;

struct Case
{
    std::string Arguments;
    Outcome Expected;
    Check Effect = {};
    /// The first "off" of a switch: what it hid is kept for the cases after it.
    bool HidesSomething = false;
};

struct Command
{
    std::string Name;
    std::vector<Case> Cases;
    /// Why the command is not run here (it hangs the game by design, or a known fault); empty: it runs.
    std::string NotRun = {};
};

// The checks the table shares.

Check Says(std::string text)
{
    return [text](Game&, const engine::ConsoleResult& r) {
        return r.Message.find(text) != std::string::npos ? "" : "the answer lacks \"" + text + "\"";
    };
}

Check Logs(std::string text, double seconds = 10)
{
    return [text, seconds](Game& g, const engine::ConsoleResult&) {
        return RunUntil(
                   *g.session, [&] { return g.log->Has(text); }, seconds)
                   ? ""
                   : "nothing logged \"" + text + "\"";
    };
}

Check Copies(std::function<bool(const std::string&)> ok, std::string what)
{
    return [ok, what](Game& g, const engine::ConsoleResult&) {
        return ok(g.Clipboard()) ? "" : "the clipboard holds no " + what + ": " + g.Clipboard().substr(0, 200);
    };
}

/// Nothing the first "off" of the command hid shows again.
Check StaysHidden(std::string name)
{
    return [name](Game& g, const engine::ConsoleResult&) -> std::string {
        const std::set<engine::SceneObject*> now = g.ActiveObjects();
        for (const auto& o : g.hidden[name])
            if (o && now.count(o.Get())) return "an object it had hidden shows";
        return "";
    };
}

/// The first "off" of a switch: it has to hide something, which its later cases look at.
Case Off(std::string arguments)
{
    return {arguments, Outcome::Runs, {}, true};
}

Check Shows(std::string name)
{
    return [name](Game& g, const engine::ConsoleResult&) -> std::string {
        const std::set<engine::SceneObject*> now = g.ActiveObjects();
        auto& hidden = g.hidden[name];
        if (hidden.empty()) return "run the off case first";
        // The map lives on meanwhile (a car that arrives hides itself), so what the switch hid shows again when
        // any of it does.
        for (const auto& o : hidden)
            if (o && now.count(o.Get())) return "";
        return "nothing it had hidden shows again";
    };
}

Check All(std::vector<Check> checks)
{
    return [checks](Game& g, const engine::ConsoleResult& r) {
        for (const Check& c : checks)
            if (std::string missing = c(g, r); !missing.empty()) return missing;
        return std::string();
    };
}

/// The save on the clipboard is the current one in the save file, the one it replaced kept beside it, and the game
/// starts again on it.
std::string StartsAgainOnTheDump(Game& g, const engine::ConsoleResult&)
{
    using QMX::Persistence::SaveWrapperPacked;
    if (!RunUntil(
            *g.session, [&] { return g.relaunches == 1; }, 20))
        return "the game did not start again";
    const SaveWrapperPacked dump(QMX::Persistence::FromBase64(g.Clipboard()));
    QMX::Persistence::SaveDatabase file(g.data.Path() / QMX::Persistence::SqlitePersistenceSystem::SaveFileName);
    const auto current = file.Find(QMX::Persistence::SqlitePersistenceSystem::SaveNameCurrent);
    if (!current) return "no current save";
    const SaveWrapperPacked now(current->SaveWrapperPackedBytes);
    if (now.MetaData().GameId != dump.MetaData().GameId || now.MetaData().Revision != dump.MetaData().Revision)
        return "the current save is not the dump";
    for (const std::string& key : file.AllKeys())
        if (key.rfind(QMX::Persistence::SqlitePersistenceSystem::SavePrefixReplacedBackup, 0) == 0 &&
            SaveWrapperPacked(file.Find(key)->SaveWrapperPackedBytes).MetaData().Revision > dump.MetaData().Revision)
            return "";
    return "the save played since the dump was not kept";
}

/// A switch on or off where only 1 means on: 0 and 2 hide, 1 shows, a word is refused.
Command OnlyOneIsOn(std::string name)
{
    return {name,
            {Off("0"),
             {"1", Outcome::Runs, Shows(name)},
             {"2", Outcome::Runs, StaysHidden(name)},
             {"1", Outcome::Runs, Shows(name)},
             {"on", Outcome::Refused},
             {"", Outcome::Refused}}};
}

/// A command of no arguments that runs; one argument is refused.
Command Plain(std::string name, Check effect = {})
{
    return {name, {{"", Outcome::Runs, std::move(effect)}, {"extra", Outcome::Refused}}};
}

/// An integer setting: a good value runs, a word is refused.
Command Number(std::string name, std::string good, Check effect = {})
{
    return {name, {{good, Outcome::Runs, std::move(effect)}, {"lots", Outcome::Refused}, {"", Outcome::Refused}}};
}

/// The whole vocabulary, in the order the lines run; the commands that end the run come last.
std::vector<Command> Commands()
{
    using O = Outcome;
    const auto expTable = [](int first, int count) {
        return [first, count](const std::string& text) {
            const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
            if (!json.is_object() || static_cast<int>(json.size()) != count) return false;
            for (int level = first; level < first + count; ++level)
                if (!json.contains(std::to_string(level))) return false;
            return count == 0 || json[std::to_string(first)].contains("RequiredAccumulatedXP");
        };
    };
    return {
        // The console's own.
        {"help",
         {{"", O::Runs,
           All({Says("printexptable"), Says("previous order needs as a blacklist."),
                [](Game&, const engine::ConsoleResult& r) {
                    return r.Message.find("<b>") == std::string::npos ? "" : "the list shows markup";
                }})},
          {"me", O::Refused}}},
        Plain("history", Says("help")),
        {"nosuchcommand", {{"", O::Refused, Says("Unknown command")}}},
        // World map.
        OnlyOneIsOn("water"),
        {"region", {{"99999", O::Runs, Logs("No region with id 99999.")}, {"1591", O::Runs}, {"north", O::Refused}}},
        Plain("regen_decor",
              [](Game& g, const engine::ConsoleResult&) { return g.decorRebuilds > 0 ? "" : "no decor rebuild"; }),
        OnlyOneIsOn("ground"),
        {"fog",
         {Off("0"),
          {"3", O::Runs, StaysHidden("fog")},
          {"1", O::Runs, Shows("fog")},
          {"2", O::Runs, Shows("fog")},
          {"thick", O::Refused}}},
        OnlyOneIsOn("cities"),
        OnlyOneIsOn("buildings"),
        Plain("graph_dump", Copies([](const std::string& t) { return t.rfind("MULTILINESTRING", 0) == 0; }, "WKT")),
        OnlyOneIsOn("roads"),
        Plain("road_decor_regen", Logs("Clearing old billboards...")),
        {"road_decor", {Off("0"), {"2", O::Runs, Shows("road_decor")}, {"yes", O::Refused}}},
        OnlyOneIsOn("decor"),
        OnlyOneIsOn("resources"),
        Plain("debug_pointer"),
        {"debug_pointer", {{"", O::Runs}}}, // and back
        Plain("camera_print", Logs("Camera position: ")),
        // Economy.
        Plain("multiorderspawn", Logs("Order: ")),
        // Premium shop and adverts.
        Plain("reload_store"),
        Plain("reload_store_online"),
        {"reloads_enabled",
         {{"false", O::Runs, Says("False")}, {"true", O::Runs, Says("True")}, {"maybe", O::Refused}}},
        {"premium_apply_package",
         {{"1767225600.currencies.coins.s", O::Runs,
           [](Game& g, const engine::ConsoleResult&) {
               return RunUntil(
                          *g.session, [&] { return g.moneyDeposits > 0; }, 20)
                          ? ""
                          : "no coins came";
           }},
          {"no.such.package", O::Refused, Says("not found in catalog")}}},
        {"premium_apply_stash",
         {{"premium.starter_box", O::Runs,
           [](Game& g, const engine::ConsoleResult&) {
               return RunUntil(
                          *g.session, [&] { return g.Stashes() > g.stashesBefore; }, 10)
                          ? ""
                          : "no box waits to be opened";
           }},
          {"no.such.stash", O::Refused, Says("not found in catalog")}}},
        Plain("adtest", Logs("Emulated ad network: fill")),
        // Persistence.
        // The clipboard holds the road graph, not a save.
        {"loaddump", {{"", O::Runs, Logs("The clipboard does not hold a readable save")}}},
        Plain("savedump",
              All({Logs("Done saving in"), Copies([](const std::string& t) { return t.size() > 100; }, "save")})),
        Plain("saveonline"),
        // The dump taken before the save above: it becomes the current save and the game starts again on it.
        {"loaddump", {{"", O::Runs, StartsAgainOnTheDump}}},
        // Online services.
        Plain("review"),
        Plain("sessioncheck", Logs("session valid: ", 20)),
        Number("notification", "10"),
        Plain("notifications_list", Logs("test10test")),
        // Foundation.
        {"loading",
         {{"30", O::Runs,
           [](Game& g, const engine::ConsoleResult&) {
               auto& loading = g.session->Project().Get<QMX::Core::LoadingScreenSystem>();
               return RunUntil(
                          *g.session, [&] { return loading.ShouldShowLoadingScreen(); }, 5)
                          ? ""
                          : "no loading screen";
           }},
          {"long", O::Refused}}},
        Plain("finish_loading",
              [](Game& g, const engine::ConsoleResult&) {
                  auto& loading = g.session->Project().Get<QMX::Core::LoadingScreenSystem>();
                  return RunUntil(
                             *g.session, [&] { return !loading.ShouldShowLoadingScreen(); }, 10)
                             ? ""
                             : "the loading screen stays";
              }),
        Number("postprocess", "1"),
        Number("shadows", "1"),
        Number("quality", "2"),
        Number("fps", "30", Logs("Adjusting FPS to 30")),
        {"dpi", {{"96", O::Runs, Logs("Setting DPI to 96")}, {"high", O::Refused}}},
        {"renderscale", {{"0.5", O::Runs}, {"half", O::Refused}}},
        Plain("benchmark"),
        {"errort", {{"-1", O::Refused, Says("cannot be negative")}, {"soon", O::Refused}}},
        {"freeze", {}, "hangs the main thread for good, by design"},
        {"freezet", {{"10", O::Runs}, {"long", O::Refused}}},
        Plain("pause",
              [](Game& g, const engine::ConsoleResult&) {
                  return g.Scene().Get<QMX::Core::ITimeSystem>().TimeSpeed() == 0 ? "" : "the clock runs on";
              }),
        Plain("unpause", Logs("Resuming from pause after")),
        // Vehicles.
        OnlyOneIsOn("extras"),
        {"pip", {{"4", O::Runs}, {"long", O::Refused}}},
        Plain("pip_hide"),
        // Minigames, guidance.
        Number("minigameseed", "7"),
        Plain("tutskip"),
        // Effects.
        {"effectadd",
         {{"ExtractionSpeedIncrease Percentage 0.5 10", O::Runs, Says("Effect works with Id")},
          {"Nothing Percentage 0.5 10", O::Runs, Says("ApplicableGameProperty param is in a wrong format.")},
          {"ExtractionSpeedIncrease", O::Refused}}},
        Plain("effectlist", Says("copied to clipboard")),
        {"effectremove", {{"no-such-effect", O::Runs}, {"", O::Refused}}},
        Plain("effectclear"),
        {"effectpreset", {{"TestGroup", O::Runs}, {"Nothing", O::Runs, Says("No available preset with name Nothing")}}},
        Plain("effectgift", Says("Applied the effect using reward system.")),
        Plain("effectbox", Says("Granted a box containing an expirable effect.")),
        // The debug panel's.
        Plain("destroyts", Says("Destroyed soft shadows: ")),
        {"printexptable",
         {{"", O::Runs, Copies(expTable(2, 15), "table of levels 2 to 16")},
          {"0", O::Runs, All({Logs("Defaulting to level 2."), Copies(expTable(2, 15), "table of levels 2 to 16")})},
          {"5 3", O::Runs, Copies(expTable(5, 3), "table of levels 5 to 7")},
          {"5 0", O::Runs, Copies([](const std::string& t) { return t == "{}"; }, "empty table")},
          {"first", O::Refused},
          {"1 2 3", O::Refused}}},
        // The strategic map's clouds: a region's map shows none, so only the answers are checked here.
        {"clouds", {{"0", O::Runs}, {"1", O::Runs}, {"many", O::Refused}, {"", O::Refused}}},
        Plain("spawn_fortuneteller",
              [](Game& g, const engine::ConsoleResult&) { return g.Tellers() >= 1 ? "" : "no teller"; }),
        {"spawn_fortunetellers",
         {{"3", O::Runs,
           [](Game& g, const engine::ConsoleResult&) { return g.Tellers() >= 3 ? "" : "fewer than 3 tellers"; }},
          {"0", O::Refused, Says("from 1 to 100")},
          {"101", O::Refused},
          {"some", O::Refused}}},
        Plain("despawn_fortunetellers",
              [](Game& g, const engine::ConsoleResult&) {
                  return RunUntil(
                             *g.session, [&] { return g.Tellers() == 0; }, 5)
                             ? ""
                             : "tellers are left";
              }),
        Plain("ladd"),
        Plain("lget", Says("Account linked: ")),
        Plain("ldel"),
        // What ends the run.
        Plain("reboot", All({Says("True"),
                             [](Game& g, const engine::ConsoleResult&) {
                                 return g.relaunches == 2 ? "" : "the game did not start again";
                             }})),
        Plain("reset",
              [](Game& g, const engine::ConsoleResult&) {
                  return RunUntil(
                             *g.session, [&] { return g.relaunches == 3; }, 20)
                             ? ""
                             : "no restart after the reset";
              }),
        Plain("quit",
              [](Game& g, const engine::ConsoleResult&) {
                  return g.session->Project().Get<engine::FrameLoop>().QuitRequested() ? "" : "the game goes on";
              }),
        {"error", {{"boom", O::Fails, Says("This is a test exception: boom")}}},
    };
}

const char* Name(Outcome o)
{
    return o == Outcome::Runs ? "run" : o == Outcome::Refused ? "be refused" : "fail with its error";
}

TEST(ConsoleCommands, EveryCommandDoesItsEffectOrAnswersClearly)
{
    Game g;
    ASSERT_TRUE(apptest::EnterRegion(*g.session, 1591));
    g.onDecor = g.Scene().Get<engine::SignalBus>().Subscribe<QMX::Core::RegionDecorRebuildRequired>(
        [&](const QMX::Core::RegionDecorRebuildRequired&) { ++g.decorRebuilds; });
    auto& currencies = g.Scene().Get<QMX::Economy::ICurrencyInformation>();
    engine::Subscription onMoney = currencies.OnCurrencyChanged().Subscribe(
        [&](const QMX::Economy::ICurrencyInformation&, const QMX::Economy::CurrencyChangedSignal& s) {
            if (s.Type == QMX::Core::CurrencyType::Money && s.ValueChange > 0) ++g.moneyDeposits;
        });
    const std::vector<Command> table = Commands();

    // Every command the game registers has its entry.
    std::set<std::string> named;
    for (const Command& c : table)
        named.insert(c.Name);
    for (const engine::ConsoleCommand* c : g.Console().Commands())
        EXPECT_TRUE(named.count(c->Name)) << "no entry for the console command " << c->Name;

    for (const Command& command : table) {
        if (!command.NotRun.empty()) {
            EXPECT_TRUE(g.Console().Has(command.Name)) << command.Name << " is not registered";
            continue;
        }
        for (const Case& c : command.Cases) {
            const std::string line = c.Arguments.empty() ? command.Name : command.Name + " " + c.Arguments;
            // Held as references: a line may destroy what it hides.
            std::vector<engine::Ref<engine::SceneObject>> before;
            for (engine::SceneObject* o : g.ActiveObjects())
                before.emplace_back(o);
            g.moneyDeposits = 0;
            g.stashesBefore = g.Stashes();
            const engine::ConsoleResult result = g.Console().Execute(line);
            const bool refused = !result.Ok && result.Message.find("failed") == std::string::npos;
            const Outcome got = result.Ok ? Outcome::Runs : refused ? Outcome::Refused : Outcome::Fails;
            EXPECT_EQ(got, c.Expected) << "\"" << line << "\" should " << Name(c.Expected) << ": " << result.Message;
            if (got != c.Expected) continue;
            if (!result.Ok) {
                EXPECT_FALSE(result.Message.empty()) << "\"" << line << "\" fails without a word";
            }
            g.Frames(2);
            if (c.HidesSomething) {
                auto& hidden = g.hidden[command.Name];
                hidden.clear();
                const std::set<engine::SceneObject*> now = g.ActiveObjects();
                for (const auto& o : before)
                    if (o && !now.count(o.Get())) hidden.push_back(o);
                EXPECT_FALSE(hidden.empty()) << "\"" << line << "\" hid nothing";
            }
            if (c.Effect) {
                const std::string missing = c.Effect(g, result);
                EXPECT_TRUE(missing.empty()) << "\"" << line << "\": " << missing;
            }
        }
    }
}

} // namespace
