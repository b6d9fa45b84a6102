// The yardstick for start-up time and memory: a bare SDL2 program that opens the
// game's window and presents one cleared frame, then idles until it is closed.
//   bare_window [--once] [--like-software | --like-gl]
// --like-software and --like-gl make the window and renderer as the game's two paths do
// (the software path shows its frames straight into the window, without GL); with
// neither, SDL chooses as it does by default.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool once = false, software = false, gl = false;
    for (int i = 1; i < argc; ++i) {
        once = once || std::strcmp(argv[i], "--once") == 0;
        software = software || std::strcmp(argv[i], "--like-software") == 0;
        gl = gl || std::strcmp(argv[i], "--like-gl") == 0;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (software || gl) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI | (gl ? SDL_WINDOW_OPENGL : 0);
    }
    SDL_Window* window = SDL_CreateWindow("Tables Grand Prix", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1140, 640, flags);
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const Uint32 kind = software ? SDL_RENDERER_SOFTWARE : gl ? SDL_RENDERER_ACCELERATED : 0;
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, kind) : nullptr;
    if (!renderer && window) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "first frame presented at %u ms\n", SDL_GetTicks());
    SDL_Event e;
    while (!once && SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) {
            break;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
