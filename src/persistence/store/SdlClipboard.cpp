/*
 * Passes text to and from the system clipboard through SDL.
 */
#include <SDL.h>

#include "persistence/store/PersistenceHooks.hpp"

namespace QMX::Persistence {

void SdlClipboard::SetText(const std::string& text)
{
    SDL_SetClipboardText(text.c_str());
}

std::optional<std::string> SdlClipboard::GetText() const
{
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string copy = text;
    // SDL allocated the buffer, so SDL must free it, after the copy.
    SDL_free(text);
    return copy;
}

} // namespace QMX::Persistence
