/*
 * Offers two ways to keep copied text: SDL's clipboard, or a file that each copy replaces whole. A
 * failed copy throws in both, while text that cannot be read comes back empty.
 */
#include "engine/clipboard/Clipboard.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <SDL.h>

namespace engine {

void SdlClipboard::SetText(std::string_view text)
{
    // A string_view need not end in a null, which SDL's C string requires.
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0)
        throw std::runtime_error(std::string("Could not copy to the clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const
{
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL hands over ownership of the buffer, so it must go back through SDL_free.
    SDL_free(text);
    return result;
}

void FileClipboard::SetText(std::string_view text)
{
    std::filesystem::create_directories(path_.parent_path());
    // Written beside and renamed over, so a reader never sees half a copy.
    const auto temp = std::filesystem::path(path_).concat(".tmp");
    {
        // Binary mode keeps line endings as given. The block closes the file before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out) throw std::runtime_error("Could not write the clipboard file " + temp.string());
    }
    std::filesystem::rename(temp, path_);
}

std::string FileClipboard::GetText() const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace engine
