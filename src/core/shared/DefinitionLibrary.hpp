#pragma once

/// Every definition of one type, by asset name, loaded once from the JSON files under "Definitions".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/shared/Definition.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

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
        const std::string typeName = engine::TypeName<T>();
        for (const auto& path : store.List(folder, true, ".json")) {
            std::shared_ptr<T> definition;
            try {
                definition = engine::LoadDefinition<std::shared_ptr<T>>(store, path, loader);
            } catch (const engine::DefinitionError& error) {
                engine::ReportDefinitionError(error);
                continue;
            }
            if (!definition) continue;
            std::string name = engine::DefinitionId(path);
            definition->SetName(name);
            if (definitions_.contains(name)) {
                engine::Log::Error("There is a {0} duplicate with duplicate name: {1}.", typeName, name);
                continue;
            }
            definitions_.emplace(std::move(name), std::move(definition));
        }
        engine::Log::Information("Loaded {Count} definitions of type {V}.", static_cast<int64_t>(definitions_.size()),
                                 typeName);
    }

    std::map<std::string, std::shared_ptr<T>> definitions_;
};

} // namespace QMX::Core
