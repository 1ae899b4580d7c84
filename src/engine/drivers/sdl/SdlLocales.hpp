#pragma once
/// The languages the player's system prefers, most preferred first, as SDL reads them from the desktop.

#include <string>
#include <vector>

namespace engine {

/// Locale codes such as "de-DE" or "pl" (language, then the country when the system names one); empty when the
/// system names none. Needs no initialised SDL.
std::vector<std::string> PreferredLocales();

} // namespace engine
