// Preloaded into the game by bench_play: notes the monotonic time of the first buffer swap, the
// first frame the window shows, in the file named by BENCH_FIRST_PRESENT_FILE, then passes
// every swap on to SDL.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    typedef void (*Swap)(SDL_Window*);
    static Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool noted = false;
    if (next) next(window);
    if (!noted) {
        noted = true;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char* name = std::getenv("BENCH_FIRST_PRESENT_FILE");
        if (std::FILE* out = name ? std::fopen(name, "w") : nullptr) {
            std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(out);
        }
    }
}
