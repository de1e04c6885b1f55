/* A 32-bit program that qemu_bridge_test.sh runs under qemu-i386 with the bridge
 * preloaded:
 *   own-tls N    N threads at once, each on TLS of its own (status 0 when so)
 *   timer        a timer that notifies on a thread glibc starts itself
 * The bridge must stop the process with a message where it cannot give a thread a
 * segment of its own, rather than let it run on another thread's TLS. */
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static __thread int tOwnValue;
static pthread_barrier_t gAllStarted;

/* Each thread writes its TLS, waits until all have written theirs, and reads it back. */
static void* KeepOwnValue(void* given) {
    const int value = (int)(long)given;
    tOwnValue = value;
    pthread_barrier_wait(&gAllStarted);
    raise(SIGUSR1);   /* returning from a signal reloads the segment registers */
    return (void*)(long)(tOwnValue == value);
}

static void Ignore(int sig) { (void)sig; }

static int ThreadsKeepTheirOwnTls(int count) {
    signal(SIGUSR1, Ignore);
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 * 1024);
    pthread_barrier_init(&gAllStarted, NULL, (unsigned)count);
    pthread_t* threads = calloc((size_t)count, sizeof *threads);
    for (int i = 0; i < count; ++i) {
        if (pthread_create(&threads[i], &small, KeepOwnValue, (void*)(long)(i + 1)) != 0) {
            fprintf(stderr, "pthread_create failed at thread %d\n", i + 1);
            return 2;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        void* result;
        pthread_join(threads[i], &result);
        kept += result != NULL;
    }
    free(threads);
    printf("%d of %d threads kept their own TLS\n", kept, count);
    return kept == count ? 0 : 1;
}

static void Notified(union sigval value) { (void)value; }

static int TimerOnAThreadOfGlibc(void) {
    struct sigevent event;
    memset(&event, 0, sizeof event);
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = Notified;
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return 2;
    timer_delete(timer);
    puts("timer made");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "own-tls") == 0) return ThreadsKeepTheirOwnTls(atoi(argv[2]));
    if (argc == 2 && strcmp(argv[1], "timer") == 0) return TimerOnAThreadOfGlibc();
    fprintf(stderr, "usage: qemu_bridge_test own-tls N | timer\n");
    return 2;
}
