/* A 32-bit program that qemu_bridge_test.sh runs under qemu-i386 with the bridge
 * preloaded:
 *   own-tls N      N threads at once, each on TLS of its own (status 0 when so)
 *   timer          a timer that notifies on a thread glibc starts itself
 *   mq_notify      a message queue that notifies on a thread glibc starts itself
 *   CALL           CALL, one of the asynchronous I/O calls (aio_read, aio_write,
 *                  aio_fsync, lio_listio and their 64-bit-offset forms) or
 *                  getaddrinfo_a, with a notification on a thread
 *   raw-thread     pthread_create on a thread started by clone() on glibc's own
 *                  TLS entry, not through the bridge's pthread_create
 * The bridge must stop the process with a message where it cannot give a thread a
 * segment of its own, rather than let it run on another thread's TLS. Where it lets
 * a call through, the program says so and ends with status 0. */
#define _GNU_SOURCE
#include <aio.h>
#include <asm/ldt.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <mqueue.h>
#include <netdb.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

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

static struct sigevent ThreadNotification(void) {
    struct sigevent event;
    memset(&event, 0, sizeof event);
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = Notified;
    return event;
}

/* 0 once the call has been made, with what it made (perhaps nothing) cleaned up;
 * the caller says so. */
static int TimerOnAThreadOfGlibc(void) {
    struct sigevent event = ThreadNotification();
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return 2;
    timer_delete(timer);
    return 0;
}

static int QueueNotificationOnAThreadOfGlibc(void) {
    char name[40];
    snprintf(name, sizeof name, "/qemu_bridge_test.%d", (int)getpid());
    const mqd_t queue = mq_open(name, O_CREAT | O_EXCL | O_RDONLY, 0600, NULL);
    if (queue == (mqd_t)-1) return 2;
    mq_unlink(name);
    const struct sigevent event = ThreadNotification();
    /* glibc starts its helper thread before the system call, which qemu 7.2 answers
     * with ENOSYS: the thread is there whatever the call returns. */
    (void)mq_notify(queue, &event);
    mq_close(queue);
    return 0;
}

/* The requests outlive the calls: a call that goes through works on them afterwards. */
static char gByte;
static struct gaicb gLookUp;

/* One call of each asynchronous I/O entry point, for one width of the file offset
 * (W empty or 64), on a temporary file. */
#define ASYNC_IO_CALLS(W)                                                                   \
    static struct aiocb##W gRequest##W;                                                    \
    static struct aiocb##W* Request##W(void) {                                             \
        FILE* file = tmpfile();                                                            \
        if (!file) return NULL;                                                            \
        gRequest##W.aio_fildes = fileno(file);                                             \
        gRequest##W.aio_buf = &gByte;                                                      \
        gRequest##W.aio_nbytes = 1;                                                        \
        gRequest##W.aio_lio_opcode = LIO_WRITE;                                            \
        gRequest##W.aio_sigevent = ThreadNotification();                                   \
        return &gRequest##W;                                                               \
    }                                                                                      \
    static int AioRead##W(void) { return aio_read##W(Request##W()); }                      \
    static int AioWrite##W(void) { return aio_write##W(Request##W()); }                    \
    static int AioFsync##W(void) { return aio_fsync##W(O_SYNC, Request##W()); }            \
    static int LioListio##W(void) {                                                        \
        struct aiocb##W* list[] = {Request##W()};                                          \
        struct sigevent event = ThreadNotification();                                      \
        return lio_listio##W(LIO_NOWAIT, list, 1, &event);                                 \
    }
ASYNC_IO_CALLS()
ASYNC_IO_CALLS(64)

static int LookUpOnAThreadOfGlibc(void) {
    gLookUp.ar_name = "localhost";
    struct gaicb* list[] = {&gLookUp};
    struct sigevent event = ThreadNotification();
    return getaddrinfo_a(GAI_NOWAIT, list, 1, &event);
}

/* The entry of the GDT whose base is the calling thread's TLS: the one glibc set up
 * for the main thread, as long as no thread has been made through the bridge. */
static int GdtEntryOfOwnTls(void) {
    for (unsigned entry = 0; entry < 32; ++entry) {
        struct user_desc descriptor;
        memset(&descriptor, 0, sizeof descriptor);
        descriptor.entry_number = entry;
        if (syscall(SYS_get_thread_area, &descriptor) == 0 && !descriptor.seg_not_present &&
            descriptor.base_addr == (unsigned)pthread_self())
            return (int)entry;
    }
    return -1;
}

static unsigned short gGlibcSelector;
static volatile pid_t gRawThread;   /* its id, cleared by the kernel as it ends */

static void* Nothing(void* unused) { return unused; }

/* Runs on glibc's GDT selector, as any thread whose TLS entry was set by clone()
 * rather than by the bridge; it shares the main thread's TLS, which waits meanwhile. */
static int CreateFromRawThread(void* unused) {
    (void)unused;
    __asm__ volatile("movw %0,%%gs" : : "r"(gGlibcSelector));
    pthread_t thread;
    if (pthread_create(&thread, NULL, Nothing, NULL) == 0) pthread_detach(thread);
    return 0;
}

static int CreateOnAThreadPastTheBridge(void) {
    const int entry = GdtEntryOfOwnTls();
    if (entry < 0) {
        fprintf(stderr, "no GDT entry holds the main thread's TLS\n");
        return 2;
    }
    gGlibcSelector = (unsigned short)((entry << 3) | 3);   /* GDT, ring 3 */
    struct user_desc tls = {(unsigned)entry, (unsigned)pthread_self(), 0xfffff, 1, 0, 0, 1, 0, 1};
    const size_t stackSize = 256 * 1024;
    char* stack = malloc(stackSize);
    if (!stack) return 2;
    const int flags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM |
                      CLONE_SETTLS | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;
    if (clone(CreateFromRawThread, stack + stackSize, flags, NULL, &gRawThread, &tls, &gRawThread) == -1) return 2;
    for (pid_t running; (running = gRawThread) != 0;)
        syscall(SYS_futex, &gRawThread, FUTEX_WAIT, running, NULL, NULL, 0);
    return 0;
}

struct Call {
    const char* name;
    int (*make)(void);
};

static const struct Call kCalls[] = {
    {"timer", TimerOnAThreadOfGlibc},
    {"mq_notify", QueueNotificationOnAThreadOfGlibc},
    {"aio_read", AioRead},
    {"aio_write", AioWrite},
    {"aio_fsync", AioFsync},
    {"lio_listio", LioListio},
    {"aio_read64", AioRead64},
    {"aio_write64", AioWrite64},
    {"aio_fsync64", AioFsync64},
    {"lio_listio64", LioListio64},
    {"getaddrinfo_a", LookUpOnAThreadOfGlibc},
    {"raw-thread", CreateOnAThreadPastTheBridge},
};

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "own-tls") == 0) return ThreadsKeepTheirOwnTls(atoi(argv[2]));
    for (size_t i = 0; argc == 2 && i < sizeof kCalls / sizeof kCalls[0]; ++i) {
        if (strcmp(argv[1], kCalls[i].name) != 0) continue;
        if (kCalls[i].make() != 0) {
            fprintf(stderr, "%s failed\n", argv[1]);
            return 2;
        }
        printf("%s went through\n", argv[1]);
        return 0;
    }
    fprintf(stderr, "usage: qemu_bridge_test own-tls N | CALL (see the source)\n");
    return 2;
}
