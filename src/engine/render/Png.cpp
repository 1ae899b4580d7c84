/*
 * Converts between PNG data and tightly packed 8-bit pixels through SDL_image, and writes files so
 * that a reader finds either the old content or the whole new one. Decoding ends in FromSurface,
 * whatever the source. Encoding collects its output in memory through a custom SDL stream, and
 * WritePng passes the finished bytes to WriteFileAtomically, so a failed encoding leaves the
 * target untouched. Failures are thrown as exceptions.
 */
#include "engine/render/Png.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

struct SurfaceDeleter
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies the pixels out; the caller keeps ownership of the surface. RGBA32 names the byte order in
// memory, red first, on either endianness.
PngImage FromSurface(SDL_Surface* loaded)
{
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw std::invalid_argument(std::string("PNG does not convert to RGBA: ") + SDL_GetError());
    PngImage image;
    image.Width = rgba->w;
    image.Height = rgba->h;
    image.Rgba.resize(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    SDL_LockSurface(rgba.get());
    // Row by row, because a surface's pitch may be larger than its width in bytes while Rgba has
    // no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.Rgba.data() + std::size_t(y) * std::size_t(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                    std::size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba.get());
    return image;
}

// An SDL stream that appends to a byte vector, so the encoder never touches the disk itself.
std::size_t AppendWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count)
{
    auto& out = *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Takes size * count bytes, but the result counts items, as SDL's write expects.
    out.insert(out.end(), bytes, bytes + size * count);
    return count;
}

Sint64 AppendSize(SDL_RWops* rw)
{
    return Sint64(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
}

Sint64 AppendSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    // Only "where am I" is asked of an output stream; the end is always where we are.
    const Sint64 end = AppendSize(rw);
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return end;
    if (whence == RW_SEEK_SET && offset == end) return end;
    // SDL_SetError returns -1, which is also what a failed seek must return.
    return SDL_SetError("PNG output cannot seek");
}

std::size_t NoRead(SDL_RWops*, void*, std::size_t, std::size_t)
{
    SDL_SetError("PNG output cannot be read");
    return 0;
}

int FreeOnly(SDL_RWops* rw)
{
    // Frees the stream alone: the vector it appends to belongs to EncodePng.
    SDL_FreeRW(rw);
    return 0;
}

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, int error)
{
    throw std::runtime_error("Cannot write " + file.string() + ": " + what + " (" + std::strerror(error) + ")");
}

} // namespace

std::uint32_t PngImage::At(int x, int y) const
{
    // Bytes 11 22 33 44 (hex) give 0x11223344, red on top. The coordinates are not checked, so
    // both must lie inside the image.
    const std::uint8_t* p = Rgba.data() + (std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

PngImage DecodePng(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) throw std::invalid_argument("PNG data is empty");
    // SDL takes the size as an int, and a larger one would be cut by the cast below.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        throw std::invalid_argument("PNG data is larger than the image library reads");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes the library close the stream, also when decoding fails. A stream that could not
    // be made takes the same error path as bad data.
    SurfacePtr loaded(rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr);
    if (!loaded) throw std::invalid_argument(std::string("PNG does not decode: ") + IMG_GetError());
    return FromSurface(loaded.get());
}

PngImage ReadPng(const std::filesystem::path& file)
{
    // IMG_Load picks the decoder itself, so other formats the library supports are read too.
    SurfacePtr loaded(IMG_Load(file.string().c_str()));
    if (!loaded) throw std::runtime_error("Cannot read image " + file.string() + ": " + IMG_GetError());
    try {
        return FromSurface(loaded.get());
    } catch (const std::exception& e) {
        // Rethrown so that every failure names the file and has one type, where FromSurface alone
        // throws invalid_argument.
        throw std::runtime_error("Cannot read image " + file.string() + ": " + e.what());
    }
}

std::vector<std::uint8_t> EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels)
{
    // The enum's value serves as the number of bytes per pixel.
    const int n = int(channels);
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height) * std::size_t(n))
        throw std::invalid_argument("PNG pixels do not match its size");
    const Uint32 format = channels == PngChannels::Rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 8 * n, format));
    if (!surface) throw std::runtime_error(std::string("Cannot make a surface: ") + SDL_GetError());
    // SDL pads rows to four bytes: three RGB pixels are 9 bytes in the input but 12 in the
    // surface.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch),
                    pixels.data() + std::size_t(y) * std::size_t(width) * std::size_t(n),
                    std::size_t(width) * std::size_t(n));

    std::vector<std::uint8_t> out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) throw std::runtime_error(std::string("Cannot make a PNG stream: ") + SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = AppendSize;
    rw->seek = AppendSeek;
    rw->read = NoRead;
    rw->write = AppendWrite;
    rw->close = FreeOnly;
    // The callbacks reach the vector through this pointer, so out must live until the stream is
    // closed.
    rw->hidden.unknown.data1 = &out;
    // The 1 hands the stream over to the library, which closes it through FreeOnly; it must not be
    // freed here again.
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0)
        throw std::runtime_error(std::string("Cannot encode the PNG: ") + IMG_GetError());
    return out;
}

void WritePng(const std::filesystem::path& file, int width, int height, PngChannels channels,
              std::span<const std::uint8_t> pixels)
{
    WriteFileAtomically(file, EncodePng(width, height, channels, pixels));
}

void WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    // The process id keeps names apart between processes, the counter between calls and threads of
    // one.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits beside the target, since rename replaces atomically only within one
    // file system.
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    // O_EXCL makes an existing file of that name an error instead of overwriting it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail(file, "cannot create " + temp.filename().string(), errno);
    // Closing and unlinking may change errno, so the cause comes in as a value.
    auto abandon = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(file, what, error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // May write less than asked: after 4 of 10 bytes the next turn goes on from the fifth. An
        // interrupted call is repeated, and a write of nothing counts as an I/O error, or the loop
        // might never end.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            abandon("wrote " + std::to_string(done) + " of " + std::to_string(bytes.size()) + " bytes",
                    n < 0 ? errno : EIO);
        done += std::size_t(n);
    }
    // A full disk may only show when the data reaches it.
    if (::fsync(fd) != 0) abandon("cannot flush to disk", errno);
    // Does not go through abandon, which would close the descriptor a second time; its number may
    // already belong to another file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "cannot close", error);
    }
    // Comes last, once the data is flushed and closed, so the target's name never leads to a
    // half-written file.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "cannot move into place", error);
    }
}

} // namespace engine
