// Counts the buffer swaps of each GL window of a process, for
// chart-figures.sh. Loaded with LD_PRELOAD, it keeps "window swaps
// first-swap-ns" lines in the file named by ORDO_SWAP_LOG, rewritten at
// most every 100 ms (times on CLOCK_REALTIME).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;

enum { maxWindows = 8 };
static struct {
    GLXDrawable window;
    unsigned long swaps;
    long long first;
} counts[maxWindows];
static long long lastWrite;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static long long now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void count(GLXDrawable window)
{
    const long long t = now();
    pthread_mutex_lock(&lock);
    for (int i = 0; i < maxWindows; ++i) {
        if (counts[i].window == 0) {
            counts[i].window = window;
            counts[i].first = t;
        }
        if (counts[i].window == window) {
            ++counts[i].swaps;
            break;
        }
    }
    const char *path = getenv("ORDO_SWAP_LOG");
    if (path && t - lastWrite >= 100000000LL) {
        lastWrite = t;
        char temp[4096];
        snprintf(temp, sizeof temp, "%s.tmp", path);
        FILE *file = fopen(temp, "w");
        if (file) {
            for (int i = 0; i < maxWindows && counts[i].window; ++i)
                fprintf(file, "0x%lx %lu %lld\n", counts[i].window, counts[i].swaps,
                        counts[i].first);
            fclose(file);
            rename(temp, path);
        }
    }
    pthread_mutex_unlock(&lock);
}

void glXSwapBuffers(Display *display, GLXDrawable window)
{
    static void (*real)(Display *, GLXDrawable);
    if (!real)
        real = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    count(window);
    real(display, window);
}
