/* Preloaded into a program by the speed benchmark: the first SDL_GL_SwapWindow presents the frame,
 * then the monotonic time is written to the file named by LONGSHOT_FIRST_SWAP_FILE and the process
 * ends at once, so what is measured is start to first presented frame, without the teardown. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    void (*real)(SDL_Window*) = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* path = getenv("LONGSHOT_FIRST_SWAP_FILE");
    if (path) {
        FILE* f = fopen(path, "w");
        if (f) {
            fprintf(f, "%lld %ld\n", (long long)ts.tv_sec, ts.tv_nsec);
            fclose(f);
        }
    }
    _exit(0);
}
