/*
 * Reads JSON definition files and says what is wrong with them by file and field.
 * ParseDefinitionFile answers from the store's shared preloaded documents or else reads the file,
 * and both routes parse with ReadDefinitionFile, so they raise the same errors. A DefinitionReader
 * then walks the document, and each nested reader carries the path to its place for messages.
 * Reported errors are logged, and the first few are kept in a process-wide list under its own
 * mutex.
 */
#include "engine/assets/Definitions.hpp"
#include "engine/assets/SkippedDefinitions.hpp"

#include <mutex>

#include "engine/log/Log.hpp"

namespace engine {

namespace {

std::string Describe(const std::string& file, const std::string& field, const std::string& problem)
{
    if (field.empty()) return file + ": " + problem;
    return file + ": field '" + field + "' " + problem;
}

std::shared_ptr<const nlohmann::json> ReadDefinitionFile(const AssetStore& store, const std::string& relativePath)
{
    std::string text;
    try {
        text = store.ReadText(relativePath);
    } catch (const AssetError& ex) {
        // Translated because LoadDefinitions catches only DefinitionError: a plain AssetError
        // would stop the whole folder instead of skipping one file.
        throw DefinitionError(relativePath, {}, ex.what());
    }
    try {
        return std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& ex) {
        throw DefinitionError(relativePath, {}, std::string("is not valid JSON (") + ex.what() + ")");
    }
}

} // namespace

// The base class is built first, so Describe reads both strings before they are moved into the
// members.
DefinitionError::DefinitionError(std::string file, std::string field, const std::string& problem)
    : AssetError(Describe(file, field, problem)), file_(std::move(file)), field_(std::move(field))
{}

// Keeps a reference to the JSON, so the document must outlive the reader and those made from it.
// LoadDefinition holds the shared pointer for that long.
DefinitionReader::DefinitionReader(const nlohmann::json& json, std::string file, std::string path)
    : json_(json), file_(std::move(file)), path_(std::move(path))
{}

// A field holding null counts as present; Optional tests for null itself.
bool DefinitionReader::Has(std::string_view field) const
{
    return json_.is_object() && json_.contains(std::string(field));
}

// "Costs[2]" and "Amount" give "Costs[2].Amount". If either part is empty, the other stands alone
// without a dot.
std::string DefinitionReader::PathOf(std::string_view field) const
{
    if (path_.empty()) return std::string(field);
    if (field.empty()) return path_;
    return path_ + "." + std::string(field);
}

const char* DefinitionReader::KindName(const nlohmann::json& value)
{
    return value.type_name();
}

const nlohmann::json& DefinitionReader::Field(std::string_view field) const
{
    // Names this reader's own place, not the field asked for, since the enclosing value is what
    // has the wrong kind.
    if (!json_.is_object())
        throw DefinitionError(file_, path_, std::string("must be an object, not ") + json_.type_name());
    auto it = json_.find(std::string(field));
    if (it == json_.end()) throw DefinitionError(file_, PathOf(field), "is missing");
    return *it;
}

DefinitionReader DefinitionReader::Object(std::string_view field) const
{
    const auto& value = Field(field);
    if (!value.is_object())
        throw DefinitionError(file_, PathOf(field), std::string("must be an object, not ") + value.type_name());
    return DefinitionReader(value, file_, PathOf(field));
}

std::vector<DefinitionReader> DefinitionReader::Array(std::string_view field) const
{
    const auto& value = Field(field);
    if (!value.is_array())
        throw DefinitionError(file_, PathOf(field), std::string("must be an array, not ") + value.type_name());
    std::vector<DefinitionReader> out;
    out.reserve(value.size());
    // The index goes into each element's path, as in "Costs[0]". Element kinds are not checked
    // here; a non-object fails when a field is first required from it.
    for (size_t i = 0; i < value.size(); ++i)
        out.emplace_back(value[i], file_, PathOf(field) + "[" + std::to_string(i) + "]");
    return out;
}

void DefinitionReader::Fail(std::string_view field, const std::string& problem) const
{
    throw DefinitionError(file_, PathOf(field), problem);
}

bool ParsedDefinitionFiles::Load(const AssetStore& store, const std::string& relativePath)
{
    // The lock is not held while the file is read and parsed, so lookups go on meanwhile. Two
    // threads may both parse one file; emplace keeps the first result and the other call returns
    // false.
    if (Find(relativePath)) return false;
    std::shared_ptr<const nlohmann::json> json = ReadDefinitionFile(store, relativePath);
    std::unique_lock lock{mutex_};
    return files_.emplace(relativePath, std::move(json)).second;
}

std::shared_ptr<const nlohmann::json> ParsedDefinitionFiles::Find(std::string_view relativePath) const
{
    // Readers share the lock. The returned pointer keeps the document alive on its own after the
    // lock is released.
    std::shared_lock lock{mutex_};
    const auto it = files_.find(relativePath);
    return it == files_.end() ? nullptr : it->second;
}

std::size_t ParsedDefinitionFiles::Count() const
{
    std::shared_lock lock{mutex_};
    return files_.size();
}

std::shared_ptr<const nlohmann::json> ParseDefinitionFile(const AssetStore& store, const std::string& relativePath)
{
    // A miss is read from disk and not stored, so only Load fills the preloaded set.
    if (auto preloaded = store.ParsedDefinitions().Find(relativePath)) return preloaded;
    return ReadDefinitionFile(store, relativePath);
}

std::string DefinitionId(std::string_view relativePath)
{
    const size_t slash = relativePath.rfind('/');
    std::string_view name = slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1);
    // "Definitions/Products/Wood.json" gives "Wood". A file named just ".json" keeps its name, so
    // the id does not become empty. Folders are not part of the id.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.remove_suffix(5);
    return std::string(name);
}

namespace {

std::mutex gSkippedMutex;
std::vector<std::string> gSkipped;
constexpr std::size_t kSkippedKept = 16; // enough to say what went wrong first

} // namespace

void ReportDefinitionError(const DefinitionError& error)
{
    Log::Warning("Definition skipped: {Error}", error.what());
    std::lock_guard lock(gSkippedMutex);
    // Once the list is full, later errors appear only in the log until ForgetSkippedDefinitions
    // empties it.
    if (gSkipped.size() < kSkippedKept) gSkipped.emplace_back(error.what());
}

std::vector<std::string> SkippedDefinitions()
{
    std::lock_guard lock(gSkippedMutex);
    return gSkipped;
}

void ForgetSkippedDefinitions()
{
    std::lock_guard lock(gSkippedMutex);
    gSkipped.clear();
}

} // namespace engine
