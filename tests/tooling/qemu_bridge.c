/* Preloaded into 32-bit Wine when it runs under qemu's user-mode emulator
 * (qemu-i386 7.2), to run the 32-bit build's tests and program on a 64-bit host.
 * Never shipped. It corrects three places where qemu does not behave as the kernel
 * does and 32-bit Wine depends on the kernel's behaviour.
 *
 * Built twice: with -m32 (the real one) and 64-bit (empty), so that LD_PRELOAD
 * with the literal $LIB in its path loads silently into the 64-bit processes of
 * the same Wine session (wine64, wineserver) too. */
#if defined(__i386__)

#define _GNU_SOURCE
#include <aio.h>
#include <dlfcn.h>
#include <errno.h>
#include <mqueue.h>
#include <netdb.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

/* Where the bridge cannot do its work, the process would run on with the very fault
 * the bridge is there to mend (threads on one another's TLS and TEB), and fail later
 * somewhere unrelated: it stops here instead, saying why. */
static void __attribute__((noreturn)) Stop(const char* why) {
    static const char prefix[] = "qemu_bridge: ", suffix[] = "; the process stops\n";
    char message[256];
    const size_t whyLength = strnlen(why, sizeof message - sizeof prefix - sizeof suffix);
    memcpy(message, prefix, sizeof prefix - 1);
    memcpy(message + sizeof prefix - 1, why, whyLength);
    memcpy(message + sizeof prefix - 1 + whyLength, suffix, sizeof suffix - 1);
    (void)!write(STDERR_FILENO, message, sizeof prefix - 1 + whyLength + sizeof suffix - 1);   /* one line */
    _exit(127);
}

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

/* Gap 1: qemu treats MAP_FIXED_NOREPLACE as a mere hint and, when the address is
 * taken, maps elsewhere instead of failing with EEXIST. 32-bit Wine reserves its
 * address space with that flag, reads "another address" as "partly free" and
 * probes page range after page range: about 65,000 calls and 50 s of CPU per
 * process start. Here the flag gets its kernel meaning again. These functions
 * replace glibc's, so they also keep its refusal of an offset that is not
 * page-aligned (EINVAL): Wine maps executables' sections at such offsets, expects
 * the refusal and then reads the section instead; an offset rounded down would
 * load wrong section contents. */
static void* MapPages(void* addr, size_t length, int prot, int flags, int fd, uint64_t offset) {
    const uint64_t pageMask = 4095;
    if ((offset & pageMask) != 0 || (offset >> 12) > UINT32_MAX) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    void* result = (void*)syscall(SYS_mmap2, addr, length, prot, flags, fd, (unsigned long)(offset >> 12));
    if (result != MAP_FAILED && (flags & MAP_FIXED_NOREPLACE) && result != addr) {
        syscall(SYS_munmap, result, length);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return result;
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
    return MapPages(addr, length, prot, flags, fd, (uint64_t)(uint32_t)offset);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) {
    if (offset < 0) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    return MapPages(addr, length, prot, flags, fd, (uint64_t)offset);
}

/* Gap 2: for a guest SIGSEGV or SIGBUS qemu leaves the trap number of the signal
 * context at -1 (the error code and fault address are right). Wine's handler
 * decides by the trap number, so every access violation became an illegal
 * instruction: no first-chance access violation for guard pages, stack growth or
 * the program's own __try handlers. The handler that Wine installs for these two
 * signals is wrapped; the wrapper marks the fault as a page fault (trap 14) before
 * Wine's handler runs. */
typedef void (*InfoHandler)(int, siginfo_t*, void*);
typedef int (*SigactionFn)(int, const struct sigaction*, struct sigaction*);

static InfoHandler gWrapped[2];   /* SIGSEGV, SIGBUS */
static const int kPageFault = 14;

static int Slot(int sig) { return sig == SIGSEGV ? 0 : sig == SIGBUS ? 1 : -1; }

static void MarkPageFault(int sig, siginfo_t* info, void* context) {
    ucontext_t* uc = (ucontext_t*)context;
    if (uc->uc_mcontext.gregs[REG_TRAPNO] == -1) uc->uc_mcontext.gregs[REG_TRAPNO] = kPageFault;
    gWrapped[Slot(sig)](sig, info, context);
}

int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    static SigactionFn next;
    if (!next) next = (SigactionFn)dlsym(RTLD_NEXT, "sigaction");
    const int slot = Slot(sig);
    if (slot < 0) return next(sig, act, old);

    const InfoHandler before = gWrapped[slot];
    struct sigaction replaced;
    const struct sigaction* given = act;
    if (act && (act->sa_flags & SA_SIGINFO)) {
        replaced = *act;
        replaced.sa_sigaction = MarkPageFault;
        given = &replaced;
    }
    if (given == &replaced) gWrapped[slot] = act->sa_sigaction;   /* before the wrapper can run */
    const int result = next(sig, given, old);
    if (result != 0) {
        gWrapped[slot] = before;
        return result;
    }
    if (act && given == act) gWrapped[slot] = 0;
    /* the caller sees its own handler, never the wrapper */
    if (old && before && old->sa_sigaction == MarkPageFault) old->sa_sigaction = before;
    return 0;
}

/* Gap 3: qemu keeps one GDT for the whole process, so the thread-local entries of
 * set_thread_area are shared by all threads instead of being per thread as in the
 * kernel: every new thread rewrites them. A thread that reloads a segment register
 * from such an entry (on return from a signal, or when Wine restores a whole context,
 * as after any exception, e.g. the one OutputDebugString raises) then gets the newest
 * thread's base: glibc's %gs points at that thread's TLS, Wine's %fs at its TEB, with
 * its server pipes and its kernel stack. The server ends the process, or the stack
 * runs over. The LDT is per process in qemu and in the kernel alike, so each thread
 * gets a selector of its own there:
 * - Wine asks for its %fs entry through glibc's syscall(); refused, it gives each
 *   thread its own LDT selector for the TEB.
 * - glibc's %gs is moved to an LDT selector of the thread's own, set up before Wine's
 *   code runs on the thread (Wine records %gs at thread start and restores it from
 *   there). Slots come from the LDT's low entries; Wine starts its own at 512 when it
 *   finds %gs in the LDT. They are handed out in turn and given back when the thread
 *   ends, so a slot is reused only after all the others. */
struct LdtDescriptor {   /* the kernel's struct user_desc */
    unsigned int entryNumber;
    unsigned int baseAddress;
    unsigned int limit;
    unsigned int seg32bit : 1, contents : 2, readExecOnly : 1, limitInPages : 1,
        segNotPresent : 1, useable : 1;
};

enum { kFirstGsSlot = 1, kGsSlotEnd = 512 };
static unsigned char gSlotTaken[kGsSlotEnd];
static unsigned gNextSlot = kFirstGsSlot;
static pthread_mutex_t gSlotLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_key_t gSlotKey;
static unsigned short gGlibcSelector;   /* glibc's GDT selector for %gs, from the start */

static int TakeSlot(void) {
    int slot = -1;
    pthread_mutex_lock(&gSlotLock);
    for (unsigned tried = 0; tried < kGsSlotEnd - kFirstGsSlot && slot < 0; ++tried) {
        const unsigned candidate = gNextSlot;
        gNextSlot = candidate + 1 < kGsSlotEnd ? candidate + 1 : kFirstGsSlot;
        if (!gSlotTaken[candidate]) {
            gSlotTaken[candidate] = 1;
            slot = (int)candidate;
        }
    }
    pthread_mutex_unlock(&gSlotLock);
    return slot;
}

static void GiveBackSlot(void* value) {
    pthread_mutex_lock(&gSlotLock);
    gSlotTaken[(uintptr_t)value] = 0;
    pthread_mutex_unlock(&gSlotLock);
}

static void MoveGsToOwnLdtSlot(void) {
    const int slot = TakeSlot();
    if (slot < 0) Stop("more threads at once than the LDT slots for their %gs (511)");
    uintptr_t tcb;
    __asm__ volatile("movl %%gs:0,%0" : "=r"(tcb));   /* glibc's TCB points to itself */
    struct LdtDescriptor descriptor = {(unsigned)slot, (unsigned)tcb, 0xfffff, 1, 0, 0, 1, 0, 1};
    if (syscall(SYS_modify_ldt, 1, &descriptor, sizeof descriptor) != 0)
        Stop("modify_ldt refused a thread's own %gs entry");
    const unsigned short selector = (unsigned short)((slot << 3) | 7);   /* LDT, ring 3 */
    __asm__ volatile("movw %0,%%gs" : : "r"(selector));
    pthread_setspecific(gSlotKey, (void*)(uintptr_t)slot);
}

__attribute__((constructor)) static void MoveMainThreadsGs(void) {
    __asm__ volatile("movw %%gs,%0" : "=r"(gGlibcSelector));
    if (pthread_key_create(&gSlotKey, GiveBackSlot) != 0) Stop("no thread-specific key for the LDT slots");
    MoveGsToOwnLdtSlot();
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
    sigset_t signalMask;
};

static void* StartWithOwnGs(void* given) {
    const struct ThreadStart start = *(struct ThreadStart*)given;
    free(given);
    MoveGsToOwnLdtSlot();
    pthread_sigmask(SIG_SETMASK, &start.signalMask, 0);
    return start.routine(start.argument);
}

typedef int (*PthreadCreateFn)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/* glibc's pthread_create asks for the new thread's TLS entry by the creator's %gs,
 * which must therefore be the GDT entry again for the call: it is first pointed at
 * the creator's own TLS, and the new thread, whose %gs qemu loads from it at once,
 * starts with every signal blocked so that nothing reloads it before the thread has
 * its own slot. One creation at a time. */
static pthread_mutex_t gCreateLock = PTHREAD_MUTEX_INITIALIZER;

static long RealSyscall(long number, long a, long b, long c, long d, long e, long f);

static int PointGdtEntryAtOwnTls(void) {
    uintptr_t tcb;
    __asm__ volatile("movl %%gs:0,%0" : "=r"(tcb));
    struct LdtDescriptor descriptor = {gGlibcSelector >> 3, (unsigned)tcb, 0xfffff, 1, 0, 0, 1, 0, 1};
    return (int)RealSyscall(SYS_set_thread_area, (long)&descriptor, 0, 0, 0, 0, 0);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument) {
    static PthreadCreateFn next;
    if (!next) next = (PthreadCreateFn)dlsym(RTLD_NEXT, "pthread_create");
    struct ThreadStart* start = malloc(sizeof *start);
    if (!start) return EAGAIN;
    start->routine = routine;
    start->argument = argument;

    sigset_t all, callers;
    sigfillset(&all);
    pthread_mutex_lock(&gCreateLock);
    pthread_sigmask(SIG_SETMASK, &all, &callers);
    start->signalMask = callers;   /* the new thread frees start, perhaps before next returns */
    unsigned short ownSelector;
    __asm__ volatile("movw %%gs,%0" : "=r"(ownSelector));
    if (ownSelector == gGlibcSelector) Stop("pthread_create on a thread that was started past the bridge");
    if (PointGdtEntryAtOwnTls() != 0) Stop("set_thread_area refused the creator's TLS entry");
    __asm__ volatile("movw %0,%%gs" : : "r"(gGlibcSelector));
    const int result = next(thread, attributes, StartWithOwnGs, start);
    __asm__ volatile("movw %0,%%gs" : : "r"(ownSelector));
    pthread_sigmask(SIG_SETMASK, &callers, 0);
    pthread_mutex_unlock(&gCreateLock);
    if (result != 0) free(start);
    return result;
}

/* glibc also starts threads of its own, for a timer or a message queue that notifies
 * on a thread, asynchronous I/O and asynchronous name look-up. It creates them
 * inside the C library, past the pthread_create above, so under the bridge they would
 * start on their creator's %gs and run on its TLS. Wine calls none of these; should
 * anything in its process come to, it stops here. */
static void StopOnThreadNotification(const struct sigevent* event, const char* why) {
    if (event && event->sigev_notify == SIGEV_THREAD) Stop(why);
}

int timer_create(clockid_t clock, struct sigevent* event, timer_t* timer) {
    typedef int (*TimerCreateFn)(clockid_t, struct sigevent*, timer_t*);
    static TimerCreateFn next;
    StopOnThreadNotification(event, "timer_create with SIGEV_THREAD starts a thread inside glibc");
    if (!next) next = (TimerCreateFn)dlsym(RTLD_NEXT, "timer_create");
    return next(clock, event, timer);
}

int mq_notify(mqd_t queue, const struct sigevent* event) {
    typedef int (*MqNotifyFn)(mqd_t, const struct sigevent*);
    static MqNotifyFn next;
    StopOnThreadNotification(event, "mq_notify with SIGEV_THREAD starts a thread inside glibc");
    if (!next) next = (MqNotifyFn)dlsym(RTLD_NEXT, "mq_notify");
    return next(queue, event);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STOP_ON_GLIBC_THREAD(name, ...) \
    int name(__VA_ARGS__) { Stop(#name " starts a thread inside glibc"); }
STOP_ON_GLIBC_THREAD(aio_read, struct aiocb* request)
STOP_ON_GLIBC_THREAD(aio_write, struct aiocb* request)
STOP_ON_GLIBC_THREAD(aio_fsync, int operation, struct aiocb* request)
STOP_ON_GLIBC_THREAD(lio_listio, int mode, struct aiocb* const list[], int count, struct sigevent* event)
STOP_ON_GLIBC_THREAD(aio_read64, struct aiocb64* request)
STOP_ON_GLIBC_THREAD(aio_write64, struct aiocb64* request)
STOP_ON_GLIBC_THREAD(aio_fsync64, int operation, struct aiocb64* request)
STOP_ON_GLIBC_THREAD(lio_listio64, int mode, struct aiocb64* const list[], int count, struct sigevent* event)
STOP_ON_GLIBC_THREAD(getaddrinfo_a, int mode, struct gaicb* list[], int count, struct sigevent* event)
#pragma GCC diagnostic pop

typedef long (*SyscallFn)(long, ...);

static long RealSyscall(long number, long a, long b, long c, long d, long e, long f) {
    static SyscallFn next;
    if (!next) next = (SyscallFn)dlsym(RTLD_NEXT, "syscall");
    return next(number, a, b, c, d, e, f);
}

long syscall(long number, ...) {
    if (number == SYS_set_thread_area) {
        errno = ENOSYS;
        return -1;
    }
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(args, long);
    va_end(args);
    return RealSyscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

#endif /* __i386__ */
