/* Does this machine's kernel run 32-bit x86 programs itself? scripts/setup builds
 * this with gcc -m32 as a static program without the C library, sets one padding
 * byte of its ELF identification and runs it: it ends at once with status 0 when
 * the kernel runs it, and fails to start (exec format error) when it cannot.
 *
 * The padding byte keeps the probe away from binfmt_misc: the usual qemu-i386
 * registration (scripts/setup's too) matches only i386 ELF files whose padding
 * bytes are zero, while the kernel's own ELF loader does not look at them. So the
 * answer is the kernel's, also where qemu already runs every other 32-bit program. */
void _start(void) {
    __asm__ volatile(
        "movl $1, %eax\n\t" /* exit */
        "xorl %ebx, %ebx\n\t"
        "int $0x80");
}
