#pragma once
/// Checks of the folders the game is pointed at, so a bad path is a clear message before anything opens it.

#include <filesystem>
#include <optional>
#include <string>

namespace QMX::App {

/// Whether the path, made absolute, has more ".." than folders above them (what SQLite refuses to open).
bool ClimbsAboveTheRoot(const std::filesystem::path& path);

/// Makes the data folder if needed and checks that files can be made in it; what is wrong, naming the path.
std::optional<std::string> PrepareDataFolder(const std::filesystem::path& folder);

/// Checks that the assets folder exists and can be looked at; what is wrong, naming the path.
std::optional<std::string> CheckAssetsFolder(const std::filesystem::path& folder);

} // namespace QMX::App
