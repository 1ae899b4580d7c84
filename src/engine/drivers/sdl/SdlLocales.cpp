/*
 * Lists the user's preferred locales in SDL's order, as "en-US" or plain "en" without a country.
 */
#include "engine/drivers/sdl/SdlLocales.hpp"

#include <SDL.h>

namespace engine {

std::vector<std::string> PreferredLocales()
{
    std::vector<std::string> codes;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return codes;
    // An entry with a null language ends SDL's array.
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        if (l->country && *l->country) code += std::string("-") + l->country;
        codes.push_back(std::move(code));
    }
    SDL_free(locales);
    return codes;
}

} // namespace engine
