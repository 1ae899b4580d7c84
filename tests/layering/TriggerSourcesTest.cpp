// Every tutorial trigger a part can wait for has a place in the game that fires it: a tutorial written for a
// trigger nothing fires would stop the player for good. Read off the source tree, as the layers are.

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"

namespace fs = std::filesystem;
using QMX::Core::TutorialTrigger;

namespace {

const fs::path Root{QMX_SOURCE_DIR};

/// The vocabulary itself names every trigger; it fires none.
const std::set<std::string> Vocabulary = {"core/contracts/Tutorial.hpp", "core/contracts/Tutorial.cpp"};

/// Triggers that nothing may fire yet, each with why; the list only shrinks.
const std::map<TutorialTrigger, const char*> Unfired = {
    {TutorialTrigger::T1BuildingConstructionPlacementConfirmation, "never fired: a part waiting for it stays"},
};

/// For each trigger, the source files outside the vocabulary that name it.
std::map<std::string, std::vector<std::string>> Sources()
{
    std::map<std::string, std::vector<std::string>> found;
    for (const auto& entry : fs::recursive_directory_iterator(Root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        const std::string file = fs::relative(entry.path(), Root / "src").generic_string();
        if (Vocabulary.contains(file)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const TutorialTrigger trigger : QMX::Core::AllTutorialTriggers) {
            const std::string name(QMX::Core::EnumName(trigger));
            const std::string use = "TutorialTrigger::" + name;
            for (size_t at = source.find(use); at != std::string::npos; at = source.find(use, at + 1))
                if (at + use.size() == source.size() ||
                    !std::isalnum(static_cast<unsigned char>(source[at + use.size()]))) {
                    found[name].push_back(file);
                    break;
                }
        }
    }
    return found;
}

TEST(TutorialTriggers, EachIsFiredSomewhereInTheGameButTheListedOnes)
{
    const auto sources = Sources();
    for (const TutorialTrigger trigger : QMX::Core::AllTutorialTriggers) {
        const std::string name(QMX::Core::EnumName(trigger));
        ASSERT_FALSE(name.empty());
        const bool named = sources.contains(name);
        if (const auto unfired = Unfired.find(trigger); unfired != Unfired.end())
            EXPECT_FALSE(named) << name << " is named in " << sources.at(name).front()
                                << ": if it is fired now, take it "
                                << "off the list (" << unfired->second << ")";
        else
            EXPECT_TRUE(named) << "nothing in the game fires " << name;
    }
}

} // namespace
