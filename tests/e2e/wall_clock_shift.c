// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

/* Moves the wall clock of the program it is preloaded into, and nothing else: CLOCK_REALTIME (as
 * clock_gettime, gettimeofday and time read it) runs ahead of the machine's by the offset, in
 * nanoseconds, that the file named by HALVORA_WALL_CLOCK_OFFSET holds, read afresh at every
 * reading. The elapsed clocks that the program's timers run on keep their pace, as they do when
 * the real wall clock is set. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);

static ClockGettime realClockGettime(void) {
    static ClockGettime real;
    if (!real)
        real = (ClockGettime)dlsym(RTLD_NEXT, "clock_gettime");
    return real;
}

static long long offsetNanoseconds(void) {
    const char* path = getenv("HALVORA_WALL_CLOCK_OFFSET");
    if (!path)
        return 0;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[32];
    const ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    if (length <= 0)
        return 0;
    text[length] = '\0';
    return strtoll(text, NULL, 10);
}

static void shift(struct timespec* time) {
    const long long nanoseconds =
        (long long)time->tv_sec * 1000000000LL + time->tv_nsec + offsetNanoseconds();
    time->tv_sec = (time_t)(nanoseconds / 1000000000LL);
    time->tv_nsec = (long)(nanoseconds % 1000000000LL);
    if (time->tv_nsec < 0) {
        time->tv_sec -= 1;
        time->tv_nsec += 1000000000L;
    }
}

int clock_gettime(clockid_t clock, struct timespec* time) {
    const int result = realClockGettime()(clock, time);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        shift(time);
    return result;
}

int gettimeofday(struct timeval* restrict time, void* restrict zone) {
    (void)zone;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time->tv_sec = now.tv_sec;
    time->tv_usec = now.tv_nsec / 1000;
    return 0;
}

time_t time(time_t* result) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (result)
        *result = now.tv_sec;
    return now.tv_sec;
}
