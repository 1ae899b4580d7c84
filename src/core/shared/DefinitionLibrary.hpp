#pragma once

/// Every definition of one type, by asset name, loaded once from the JSON files under "Definitions".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/shared/Definition.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

/// One definition file read and parsed once, for libraries of several kinds that share a folder.
struct ParsedDefinitionFile
{
    std::string Path;
    std::shared_ptr<const nlohmann::json> Json;

    /// Every "*.json" below the folder, in path order; a file that cannot be parsed is logged once and left out.
    static std::vector<ParsedDefinitionFile> ReadFolder(const engine::AssetStore& store, std::string_view folder)
    {
        std::vector<ParsedDefinitionFile> files;
        for (const auto& path : store.List(folder, true, ".json")) {
            try {
                std::shared_ptr<const nlohmann::json> json = engine::ParseDefinitionFile(store, path);
                if (!json->is_object()) throw engine::DefinitionError(path, {}, "the file must hold one JSON object");
                files.push_back({path, std::move(json)});
            } catch (const engine::DefinitionError& error) {
                engine::ReportDefinitionError(error);
            }
        }
        return files;
    }
};

template <class T> class DefinitionLibrary
{
    static_assert(std::is_base_of_v<Definition, T>, "definitions derive from Definition");

public:
    /// Reads one file; answers none for a file that holds another kind of definition, which is skipped.
    using Loader = std::function<std::shared_ptr<T>(const engine::DefinitionReader&)>;

    static constexpr std::string_view DefaultFolder = "Definitions";

    /// Loads every "*.json" below the folder, in path order. A file that cannot be read is logged (naming
    /// the file and the field) and skipped; a second asset with a taken name is logged and skipped.
    DefinitionLibrary(const engine::AssetStore& store, const Loader& loader, std::string_view folder = DefaultFolder)
    {
        LoadDefinitions(store, loader, folder);
    }
    /// The same over files parsed before; a file of another kind answers none and is skipped.
    DefinitionLibrary(const std::vector<ParsedDefinitionFile>& files, const Loader& loader)
    {
        for (const ParsedDefinitionFile& file : files) {
            std::shared_ptr<T> definition;
            try {
                definition = loader(engine::DefinitionReader(*file.Json, file.Path));
            } catch (const engine::DefinitionError& error) {
                engine::ReportDefinitionError(error);
                continue;
            } catch (const std::exception& ex) {
                engine::ReportDefinitionError(engine::DefinitionError(file.Path, {}, ex.what()));
                continue;
            }
            Add(file.Path, std::move(definition));
        }
        LogLoaded();
    }
    DefinitionLibrary() = default;

    const std::map<std::string, std::shared_ptr<T>>& Definitions() const { return definitions_; }
    void SetDefinitions(std::map<std::string, std::shared_ptr<T>> definitions)
    {
        definitions_ = std::move(definitions);
    }

    /// The definition of that name, or none.
    std::shared_ptr<T> Find(const std::string& name) const
    {
        auto it = definitions_.find(name);
        return it == definitions_.end() ? nullptr : it->second;
    }

private:
    void LoadDefinitions(const engine::AssetStore& store, const Loader& loader, std::string_view folder)
    {
        for (const auto& path : store.List(folder, true, ".json")) {
            std::shared_ptr<T> definition;
            try {
                definition = engine::LoadDefinition<std::shared_ptr<T>>(store, path, loader);
            } catch (const engine::DefinitionError& error) {
                engine::ReportDefinitionError(error);
                continue;
            }
            Add(path, std::move(definition));
        }
        LogLoaded();
    }

    void Add(const std::string& path, std::shared_ptr<T> definition)
    {
        if (!definition) return;
        std::string name = engine::DefinitionId(path);
        definition->SetName(name);
        if (definitions_.contains(name)) {
            engine::Log::Error("There is a {0} duplicate with duplicate name: {1}.", engine::TypeName<T>(), name);
            return;
        }
        definitions_.emplace(std::move(name), std::move(definition));
    }

    void LogLoaded() const
    {
        engine::Log::Information("Loaded {Count} definitions of type {V}.", static_cast<int64_t>(definitions_.size()),
                                 engine::TypeName<T>());
    }

    std::map<std::string, std::shared_ptr<T>> definitions_;
};

} // namespace QMX::Core
