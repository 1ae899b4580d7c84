// The game's folders stand in layers, and a library includes only what its CMake list declares: both read off
// the source tree, so an include against them fails here instead of in a review.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// The layers from the floor up; a folder includes from its own layer and those below. Folders of one rank
/// know nothing of each other's code either way only by habit.
struct Layer
{
    const char* Folder;
    int Rank;
};
constexpr Layer Layers[] = {
    {"engine", 0},    {"platform", 1}, {"wire", 1},       {"core", 2},      {"persistence", 3}, {"online", 4},
    {"economy", 5},   {"ui", 6},       {"mapobjects", 7}, {"world", 8},     {"transport", 9},   {"hud", 10},
    {"guidance", 11}, {"premium", 12}, {"minigames", 13}, {"devtools", 14}, {"demo", 15},       {"app", 16},
};

const fs::path Root{QMX_SOURCE_DIR};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<int> RankOf(const std::string& folder)
{
    for (const Layer& layer : Layers)
        if (folder == layer.Folder) return layer.Rank;
    return std::nullopt;
}

std::string TopFolder(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

/// Every source file under src/, as a path relative to src/.
std::vector<std::string> SourceFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".hpp" || ext == ".cpp"))
            files.push_back(fs::relative(entry.path(), Root / "src").generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// The project headers a file includes, as written ("world/roads/RoadGraph.hpp").
std::vector<std::string> ProjectIncludes(const std::string& file)
{
    static const std::regex include(R"re(^\s*#\s*include\s+"([a-z_]+/[^"]+)")re");
    std::vector<std::string> found;
    std::istringstream lines(ReadFile(Root / "src" / file));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, include)) found.push_back(m[1]);
    }
    return found;
}

/// Lines "FILE -> HEADER" of a remainder list beside this test; # starts a comment.
std::set<std::string> ReadRemainder(const char* name)
{
    std::set<std::string> entries;
    std::istringstream lines(ReadFile(Root / "tests" / "layering" / name));
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty()) entries.insert(line);
    }
    return entries;
}

std::string Describe(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

/// Compares what the tree has with the remainder list: nothing new, and nothing listed that is gone.
void ExpectOnlyTheRemainder(const std::set<std::string>& found, const char* listName)
{
    const std::set<std::string> listed = ReadRemainder(listName);
    std::vector<std::string> added, mended;
    std::set_difference(found.begin(), found.end(), listed.begin(), listed.end(), std::back_inserter(added));
    std::set_difference(listed.begin(), listed.end(), found.begin(), found.end(), std::back_inserter(mended));
    EXPECT_TRUE(added.empty()) << "includes against the rule, not in tests/layering/" << listName << ":\n"
                               << Describe(added);
    EXPECT_TRUE(mended.empty()) << "listed in tests/layering/" << listName
                                << " but no longer in the tree: take them off the list\n"
                                << Describe(mended);
}

TEST(Layering, EveryFolderOfSrcHasARank)
{
    for (const auto& entry : fs::directory_iterator(Root / "src")) {
        if (entry.is_directory()) {
            EXPECT_TRUE(RankOf(entry.path().filename().string())) << entry.path().filename() << " has no layer";
        }
    }
}

TEST(Layering, IncludesPointDownOrAreListedAsTheRemainder)
{
    std::set<std::string> upward;
    for (const std::string& file : SourceFiles()) {
        const std::optional<int> own = RankOf(TopFolder(file));
        if (!own) continue;
        for (const std::string& header : ProjectIncludes(file)) {
            const std::optional<int> target = RankOf(TopFolder(header));
            if (target && *target > *own) upward.insert("src/" + file + " -> " + header);
        }
    }
    ExpectOnlyTheRemainder(upward, "UpwardIncludes.txt");
}

/// The game's model stands above the UI framework in the order, but knows nothing of it: what it needs of the
/// interface (sounds, pictures) it asks of a contract in core, which the composition fits to the UI.
constexpr const char* ModelFolders[] = {"economy", "mapobjects", "world", "transport"};

TEST(Layering, TheModelIncludesNoInterfaceOrIsListedAsTheRemainder)
{
    std::set<std::string> found;
    for (const std::string& file : SourceFiles()) {
        const std::string folder = TopFolder(file);
        if (std::find(std::begin(ModelFolders), std::end(ModelFolders), folder) == std::end(ModelFolders)) continue;
        for (const std::string& header : ProjectIncludes(file))
            if (TopFolder(header) == "ui") found.insert("src/" + file + " -> " + header);
    }
    ExpectOnlyTheRemainder(found, "ModelIncludesInterface.txt");
}

/// The qmx_module lists of src/: each folder's library and what it links.
struct Libraries
{
    std::map<std::string, std::string> ByFolder; // "world/roads" -> "qmx_world_roads"
    std::map<std::string, std::set<std::string>> Deps;

    static Libraries Read()
    {
        static const std::regex module(R"re(qmx_module\s*\(([^)]*)\))re");
        static const std::regex interfaceLib(R"re(add_library\s*\(\s*(\w+)\s+INTERFACE\s*\))re");
        static const std::regex link(
            R"re(target_link_libraries\s*\(\s*(\w+)\s+(?:PUBLIC|INTERFACE|PRIVATE)([^)]*)\))re");
        static const std::regex comment(R"re(#[^\n]*)re");
        Libraries libs;
        for (const auto& entry : fs::recursive_directory_iterator(Root / "src")) {
            if (entry.path().filename() != "CMakeLists.txt") continue;
            const std::string folder = fs::relative(entry.path().parent_path(), Root / "src").generic_string();
            const std::string text = std::regex_replace(ReadFile(entry.path()), comment, "");
            for (std::sregex_iterator m(text.begin(), text.end(), module), end; m != end; ++m) {
                std::istringstream words((*m)[1].str());
                std::string word, section, name;
                std::set<std::string> deps;
                while (words >> word) {
                    if (word == "NAME" || word == "DEPS" || word == "TEST_DEPS" || word == "TEST_LABELS")
                        section = word;
                    else if (section == "NAME")
                        name = word;
                    else if (section == "DEPS")
                        deps.insert(word);
                }
                libs.ByFolder[folder] = name;
                libs.Deps[name].insert(deps.begin(), deps.end());
            }
            for (std::sregex_iterator m(text.begin(), text.end(), interfaceLib), end; m != end; ++m)
                libs.ByFolder.emplace(folder, (*m)[1].str());
            for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
                std::istringstream words((*m)[2].str());
                for (std::string word; words >> word;)
                    libs.Deps[(*m)[1].str()].insert(word);
            }
        }
        return libs;
    }

    /// The library of the deepest folder with a list that holds the file, none outside every library.
    std::optional<std::string> Owner(const std::string& file) const
    {
        for (fs::path folder = fs::path(file).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            auto it = ByFolder.find(folder.generic_string());
            if (it != ByFolder.end()) return it->second;
        }
        return std::nullopt;
    }

    /// Everything a library links, directly or through what it links (PUBLIC, as qmx_module links).
    std::set<std::string> Reach(const std::string& library) const
    {
        std::set<std::string> reached;
        std::vector<std::string> open{library};
        while (!open.empty()) {
            const std::string next = open.back();
            open.pop_back();
            auto it = Deps.find(next);
            if (it == Deps.end()) continue;
            for (const std::string& dep : it->second)
                if (reached.insert(dep).second) open.push_back(dep);
        }
        return reached;
    }
};

TEST(Layering, LibrariesIncludeOnlyWhatTheirListsLink)
{
    const Libraries libs = Libraries::Read();
    ASSERT_FALSE(libs.ByFolder.empty());
    std::set<std::string> undeclared;
    std::map<std::string, std::set<std::string>> reach;
    for (const std::string& file : SourceFiles()) {
        const std::optional<std::string> own = libs.Owner(file);
        if (!own) continue;
        auto [it, fresh] = reach.try_emplace(*own);
        if (fresh) it->second = libs.Reach(*own);
        for (const std::string& header : ProjectIncludes(file)) {
            if (!fs::exists(Root / "src" / header)) continue;
            const std::optional<std::string> target = libs.Owner(header);
            if (target && *target != *own && !it->second.count(*target))
                undeclared.insert("src/" + file + " -> " + header);
        }
    }
    ExpectOnlyTheRemainder(undeclared, "UndeclaredDependencies.txt");
}

} // namespace
