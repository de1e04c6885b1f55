/* Preloaded into 32-bit Wine when it runs under qemu's user-mode emulator
 * (qemu-i386 7.2), to run the 32-bit build's tests and program on a 64-bit host.
 * Never shipped. It corrects two places where qemu does not behave as the kernel
 * does and 32-bit Wine depends on the kernel's behaviour.
 *
 * Built twice: with -m32 (the real one) and 64-bit (empty), so that LD_PRELOAD
 * with the literal $LIB in its path loads silently into the 64-bit processes of
 * the same Wine session (wine64, wineserver) too. */
#if defined(__i386__)

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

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

#endif /* __i386__ */
