/*
 * trapno.so: preloaded into the 32-bit Wine where it runs under qemu-i386.
 *
 * The emulator leaves the trap number of a fault signal's context at -1, and Wine's
 * signal handlers tell the kind of fault by that number: every page fault then becomes
 * an illegal instruction (c000001d instead of c0000005), so structured exception
 * handlers that catch access violations, guard pages and stack overflow checks fail.
 * This library wraps the handlers that Wine installs for the fault signals and, where
 * the trap number is -1, fills in the one the kernel would have given, from the
 * signal and its si_code, before Wine's handler sees the context.
 *
 * It is built without any 32-bit development package (gcc -m32 -ffreestanding, then
 * ld -shared), so it declares the few C library interfaces it uses itself; the layouts
 * are those of the i386 Linux ABI.
 */

typedef void (*action_fn)(int, void *, void *);

struct kernel_sigaction_i386 {  /* glibc's struct sigaction on i386 */
  action_fn handler;
  unsigned long mask[32];
  int flags;
  void (*restorer)(void);
};

extern void *dlsym(void *handle, const char *name);
extern int unsetenv(const char *name);
#define RTLD_NEXT ((void *)-1l)
#define SA_SIGINFO 4

enum { SIG_ILL = 4, SIG_TRAP = 5, SIG_BUS = 7, SIG_FPE = 8, SIG_SEGV = 11, SIG_MAX = 65 };

/* Trap numbers of the i386 exceptions. */
enum { T_DIVIDE = 0, T_DEBUG = 1, T_BREAK = 3, T_OFLOW = 4, T_ILLOP = 6, T_PROTFLT = 13,
       T_PAGEFLT = 14, T_ARITH = 16, T_ALIGN = 17 };

/* siginfo_t: si_signo, si_errno, si_code first; ucontext_t: uc_flags, uc_link, the
 * signal stack (3 words), then mcontext's gregs, of which REG_TRAPNO is the 13th. */
struct siginfo_head { int signo, err, code; };
enum { UC_GREGS = 5, REG_TRAPNO = 12 };

static action_fn wine_handlers[SIG_MAX];

static int trap_for(int sig, int code) {
  switch (sig) {
    case SIG_SEGV: return code == 0x80 /* SI_KERNEL: a protection fault */ ? T_PROTFLT : T_PAGEFLT;
    case SIG_BUS: return code == 1 /* BUS_ADRALN */ ? T_ALIGN : T_PAGEFLT;
    case SIG_ILL: return T_ILLOP;
    case SIG_TRAP: return code == 2 /* TRAP_TRACE */ ? T_DEBUG : T_BREAK;
    case SIG_FPE:
      if (code == 1 /* FPE_INTDIV */) return T_DIVIDE;
      if (code == 2 /* FPE_INTOVF */) return T_OFLOW;
      return T_ARITH;
  }
  return -1;
}

static void fill_trapno(int sig, void *info, void *context) {
  long *gregs = (long *)context + UC_GREGS;
  if (gregs[REG_TRAPNO] == -1)
    gregs[REG_TRAPNO] = trap_for(sig, ((struct siginfo_head *)info)->code);
  wine_handlers[sig](sig, info, context);
}

static int is_fault(int sig) {
  return sig == SIG_SEGV || sig == SIG_BUS || sig == SIG_ILL || sig == SIG_TRAP || sig == SIG_FPE;
}

int sigaction(int sig, const struct kernel_sigaction_i386 *act, struct kernel_sigaction_i386 *old) {
  static int (*real)(int, const struct kernel_sigaction_i386 *, struct kernel_sigaction_i386 *);
  if (!real) real = (int (*)(int, const struct kernel_sigaction_i386 *, struct kernel_sigaction_i386 *))dlsym(RTLD_NEXT, "sigaction");
  action_fn before = sig > 0 && sig < SIG_MAX ? wine_handlers[sig] : 0;
  int rc;
  if (act && is_fault(sig) && (act->flags & SA_SIGINFO) && act->handler &&
      act->handler != fill_trapno) {
    struct kernel_sigaction_i386 wrapped = *act;
    wine_handlers[sig] = act->handler;
    wrapped.handler = fill_trapno;
    rc = real(sig, &wrapped, old);
  } else {
    rc = real(sig, act, old);
  }
  /* The caller sees its own handler, never the wrapper. */
  if (rc == 0 && old && old->handler == fill_trapno) old->handler = before;
  return rc;
}

/* The emulator sets LD_PRELOAD for the 32-bit process only; the host programs that Wine
 * starts (its server among them) must not inherit it. */
__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }
