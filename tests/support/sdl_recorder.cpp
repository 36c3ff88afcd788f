// SPDX-License-Identifier: Zlib
// A preload library for the end-to-end tests: it stands in front of the SDL and
// SDL_mixer calls a program makes, passes each on to the real library and writes
// one line per call to the file named by ORVANE_SDL_RECORD, so that a test can
// hold the program to what it must ask of SDL. Only calls made by the program
// itself are written: calls the libraries make among themselves (SDL_mixer may
// load music through its own Mix_LoadMUS_RW) would only blur the picture.
//
// The lines:
//   init FLAGS                      SDL_Init, flags in hex
//   video W H BPP FLAGS             SDL_SetVideoMode, flags in hex
//   caption TITLE                   SDL_WM_SetCaption (the icon title is not kept)
//   cursor TOGGLE                   SDL_ShowCursor
//   audio FREQUENCY FORMAT CHANNELS CHUNK   Mix_OpenAudio, format in hex
//   music file PATH                 Mix_LoadMUS
//   music rw                        Mix_LoadMUS_RW or Mix_LoadMUSType_RW (no path to show)
//   play LOOPS                      Mix_PlayMusic
//   drained                         SDL_PollEvent found the queue empty
//   flip                            SDL_Flip
//   halt / free / close-audio / quit    Mix_HaltMusic, Mix_FreeMusic, Mix_CloseAudio, SDL_Quit
//
// With ORVANE_SDL_AUDIO_RATE set to a number of samples a second, every
// SDL_OpenAudio (SDL_mixer's among them) asks the driver for that rate whatever
// its caller asked, as a sound card that runs only at its own rate gives it: with
// SDL's dummy driver, the device then runs at that rate.
//
// With ORVANE_SDL_SNAPSHOT set to a path, the first SDL_Flip made once SDL_GetTicks
// has reached ORVANE_SDL_SNAPSHOT_MS (default 3500) writes the surface it showed to
// that path as a binary PPM (the low 24 bits of each pixel, by the surface's masks),
// then holds the program until PATH.done exists (at most 20 s), so that a test can
// take a screenshot of exactly that frame.
//
// With ORVANE_SDL_TICKS set to a number of milliseconds, SDL_GetTicks returns that
// number to the program (not to the libraries): its clock stands still, and every
// frame it draws is the frame of that time, for comparison with another build's.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace {

// The address ranges of the program's own loaded segments.
struct Range {
    std::uintptr_t begin, end;
};
Range gProgram[16];
int gProgramRanges = -1; // -1 until worked out

int collectProgram(dl_phdr_info* info, std::size_t, void*)
{
    // The first object reported is the program itself.
    gProgramRanges = 0;
    for (int i = 0; i < info->dlpi_phnum && gProgramRanges < 16; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        gProgram[gProgramRanges++] = {begin, begin + header.p_memsz};
    }
    return 1;
}

bool fromProgram(const void* caller)
{
    if (gProgramRanges < 0)
        dl_iterate_phdr(collectProgram, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    for (int i = 0; i < gProgramRanges; ++i) {
        if (address >= gProgram[i].begin && address < gProgram[i].end)
            return true;
    }
    return false;
}

void record(const void* caller, const char* format, ...) __attribute__((format(printf, 2, 3)));

void record(const void* caller, const char* format, ...)
{
    static int fd = -2;
    if (fd == -2) {
        const char* path = std::getenv("ORVANE_SDL_RECORD");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (fd < 0 || !fromProgram(caller))
        return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (length > static_cast<int>(sizeof line) - 2)
        length = static_cast<int>(sizeof line) - 2;
    line[length++] = '\n';
    // One write per line: nothing is lost if the program is killed.
    while (write(fd, line, static_cast<std::size_t>(length)) < 0 && errno == EINTR) {
    }
}

template <typename Function> Function real(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "sdl_recorder: no %s to pass the call on to\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

void writeSnapshot(SDL_Surface* surface, const std::string& path)
{
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel != 4 || !surface->pixels)
        return;
    const std::string partial = path + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return;
    std::fprintf(out, "P6\n%d %d\n255\n", surface->w, surface->h);
    std::string row(static_cast<std::size_t>(surface->w) * 3, '\0');
    for (int y = 0; y < surface->h; ++y) {
        const auto* words = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = words[x];
            row[3 * x] = static_cast<char>((p & format->Rmask) >> format->Rshift);
            row[3 * x + 1] = static_cast<char>((p & format->Gmask) >> format->Gshift);
            row[3 * x + 2] = static_cast<char>((p & format->Bmask) >> format->Bshift);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    std::fclose(out);
    std::rename(partial.c_str(), path.c_str());
}

// After the real SDL_Flip: the snapshot, once, and the pause for the screenshot.
void maybeSnapshot(SDL_Surface* surface)
{
    static bool done = false;
    const char* path = std::getenv("ORVANE_SDL_SNAPSHOT");
    if (done || !path || !surface)
        return;
    const char* after = std::getenv("ORVANE_SDL_SNAPSHOT_MS");
    if (SDL_GetTicks() < (after ? std::strtoul(after, nullptr, 10) : 3500ul))
        return;
    done = true;
    writeSnapshot(surface, path);
    const std::string released = std::string(path) + ".done";
    for (int waited = 0; waited < 2000 && access(released.c_str(), F_OK) != 0; ++waited)
        usleep(10000);
}

} // namespace

#define CALLER __builtin_return_address(0)

extern "C" {

int SDL_Init(Uint32 flags)
{
    record(CALLER, "init 0x%X", flags);
    return real<int (*)(Uint32)>("SDL_Init")(flags);
}

Uint32 SDL_GetTicks(void)
{
    static auto next = real<Uint32 (*)()>("SDL_GetTicks");
    static const char* fixed = std::getenv("ORVANE_SDL_TICKS");
    if (fixed && fromProgram(CALLER))
        return static_cast<Uint32>(std::strtoul(fixed, nullptr, 10));
    return next();
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    record(CALLER, "video %d %d %d 0x%X", width, height, bpp, flags);
    return real<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode")(width, height, bpp, flags);
}

void SDL_WM_SetCaption(const char* title, const char* icon)
{
    record(CALLER, "caption %s", title ? title : "(null)");
    real<void (*)(const char*, const char*)>("SDL_WM_SetCaption")(title, icon);
}

int SDL_ShowCursor(int toggle)
{
    record(CALLER, "cursor %d", toggle);
    return real<int (*)(int)>("SDL_ShowCursor")(toggle);
}

int SDL_PollEvent(SDL_Event* event)
{
    static auto next = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int result = next(event);
    if (result == 0)
        record(CALLER, "drained");
    return result;
}

int SDL_Flip(SDL_Surface* surface)
{
    static auto next = real<int (*)(SDL_Surface*)>("SDL_Flip");
    record(CALLER, "flip");
    const int result = next(surface);
    maybeSnapshot(surface);
    return result;
}

void SDL_Quit(void)
{
    record(CALLER, "quit");
    real<void (*)()>("SDL_Quit")();
}

int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained)
{
    const char* rate = std::getenv("ORVANE_SDL_AUDIO_RATE");
    if (rate && desired)
        desired->freq = std::atoi(rate);
    return real<int (*)(SDL_AudioSpec*, SDL_AudioSpec*)>("SDL_OpenAudio")(desired, obtained);
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize)
{
    record(CALLER, "audio %d 0x%X %d %d", frequency, format, channels, chunkSize);
    return real<int (*)(int, Uint16, int, int)>("Mix_OpenAudio")(frequency, format, channels, chunkSize);
}

Mix_Music* Mix_LoadMUS(const char* file)
{
    record(CALLER, "music file %s", file ? file : "(null)");
    return real<Mix_Music* (*)(const char*)>("Mix_LoadMUS")(file);
}

Mix_Music* Mix_LoadMUS_RW(SDL_RWops* source)
{
    record(CALLER, "music rw");
    return real<Mix_Music* (*)(SDL_RWops*)>("Mix_LoadMUS_RW")(source);
}

Mix_Music* Mix_LoadMUSType_RW(SDL_RWops* source, Mix_MusicType type, int freeSource)
{
    record(CALLER, "music rw");
    return real<Mix_Music* (*)(SDL_RWops*, Mix_MusicType, int)>("Mix_LoadMUSType_RW")(source, type, freeSource);
}

int Mix_PlayMusic(Mix_Music* music, int loops)
{
    record(CALLER, "play %d", loops);
    return real<int (*)(Mix_Music*, int)>("Mix_PlayMusic")(music, loops);
}

int Mix_HaltMusic(void)
{
    record(CALLER, "halt");
    return real<int (*)()>("Mix_HaltMusic")();
}

void Mix_FreeMusic(Mix_Music* music)
{
    record(CALLER, "free");
    real<void (*)(Mix_Music*)>("Mix_FreeMusic")(music);
}

void Mix_CloseAudio(void)
{
    record(CALLER, "close-audio");
    real<void (*)()>("Mix_CloseAudio")();
}

} // extern "C"
