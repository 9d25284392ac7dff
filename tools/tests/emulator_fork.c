/* emulator_fork: a process of many threads that forks, as Wine's do to start a process,
 * run under qemu-i386 with the options of the 32-bit Wine's preloader. Two threads make
 * system calls on absolute file names without end while the main thread forks NFORK
 * times; each child makes one such call and exits. A child that has not ended WAITMS ms
 * after its fork inherited a lock of the emulator's that another thread held at the fork,
 * and waits for it for good: it is reported and killed, exit 1. Exit 0 once every child
 * has ended.
 *
 * Freestanding (gcc -m32 -ffreestanding -nostdlib -static), like trapno.c: the i386 Linux
 * system calls are made directly. */
static int sys3(int n, int a, int b, int c) {
  int r;
  __asm__ volatile("int $0x80" : "=a"(r) : "a"(n), "b"(a), "c"(b), "d"(c) : "memory");
  return r;
}
#define NSPIN 2
#ifndef NFORK
#define NFORK 2000
#endif
#ifndef WAITMS
#define WAITMS 300000
#endif
enum { SYS_fork = 2, SYS_write = 4, SYS_waitpid = 7, SYS_access = 33, SYS_kill = 37,
       SYS_nanosleep = 162, SYS_exit_group = 252 };
static void out(const char *s) { int n = 0; while (s[n]) n++; sys3(SYS_write, 1, (int)s, n); }
static void outnum(unsigned v) {
  char b[12];
  int i = 11;
  b[i] = 0;
  do { b[--i] = '0' + v % 10; v /= 10; } while (v);
  out(b + i);
}

/* A new name each time, so that the emulator cannot answer from what it has looked up. */
static void spinner(void) {
  static volatile unsigned counter;
  char p[24] = "/emulator-fork-";
  for (;;) {
    unsigned v = __sync_fetch_and_add(&counter, 1);
    int i = 15;
    do { p[i++] = 'a' + v % 26; v /= 26; } while (v);
    p[i] = 0;
    sys3(SYS_access, (int)p, 0, 0);
  }
}

/* start_thread(flags, stack): clone with the function to run at the top of the new stack. */
__asm__(".text\n.globl start_thread\nstart_thread:\n"
        " push %ebx\n mov 8(%esp),%ebx\n mov 12(%esp),%ecx\n xor %edx,%edx\n xor %esi,%esi\n"
        " mov $120,%eax\n int $0x80\n test %eax,%eax\n jnz 1f\n"
        " pop %eax\n call *%eax\n mov $1,%eax\n xor %ebx,%ebx\n int $0x80\n"
        "1: pop %ebx\n ret\n");
int start_thread(int flags, void *stack);
static unsigned stack[NSPIN][16384];

void _start(void) {
  /* CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM */
  for (int t = 0; t < NSPIN; t++) {
    unsigned *top = &stack[t][16384 - 4];
    top[0] = (unsigned)spinner;
    if (start_thread(0x50f00, top) < 0) { out("emulator_fork: clone failed\n"); sys3(SYS_exit_group, 2, 0, 0); }
  }
  for (int i = 0; i < NFORK; i++) {
    int pid = sys3(SYS_fork, 0, 0, 0);
    if (pid == 0) {
      sys3(SYS_access, (int)"/emulator-fork-child", 0, 0);
      sys3(SYS_exit_group, 0, 0, 0);
    }
    if (pid < 0) { out("emulator_fork: fork failed\n"); sys3(SYS_exit_group, 2, 0, 0); }
    int status, ended = 0;
    struct { int s, ns; } ms = { 0, 1000000 };
    for (int w = 0; w < WAITMS && !ended; w++) {
      if (sys3(SYS_waitpid, pid, (int)&status, 1 /* WNOHANG */) == pid) ended = 1;
      else sys3(SYS_nanosleep, (int)&ms, 0, 0);
    }
    if (!ended) {
      out("emulator_fork: FAIL: the child of fork "); outnum(i); out(" (pid "); outnum(pid);
      out(") had not ended "); outnum(WAITMS / 1000); out(" s after the fork\n");
      sys3(SYS_kill, pid, 9, 0);
      sys3(SYS_waitpid, pid, (int)&status, 0);
      sys3(SYS_exit_group, 1, 0, 0);
    }
  }
  out("emulator_fork: every child ended\n");
  sys3(SYS_exit_group, 0, 0, 0);
}
