/* Watches a program's window from outside, for bench/peer_gcodeviewer.sh:
 * every PERIOD ms it reads a region of the X screen and the program's memory,
 * and prints one line per sample:
 *
 *   seconds-since-START  warm-fraction  VmRSS-kB  VmHWM-kB  cpu-ticks
 *
 * warm-fraction is the share of the region's pixels whose red exceeds their
 * blue by more than 64 of 255 (toolpath colours, against a grey plate).
 * Ends when the program is gone or SECONDS have passed since START.
 *
 *   peer_watch PID START-EPOCH-SECONDS X Y W H PERIOD-MS SECONDS [changes]
 *
 * With "changes" it prints instead, each time the region's pixels differ from
 * the sample before, "seconds-since-START checksum" (the first sample too):
 * when a redrawn frame reached the screen.
 *
 * Reading 240 x 160 pixels costs well under a millisecond, so the watch does
 * not slow the X server the program draws through (a screenshot tool, started
 * every few hundred ms, did). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double wall(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static long status_kb(int pid, const char *key)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    long kb = -1;
    size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, n) && line[n] == ':') {
            kb = atol(line + n + 1);
            break;
        }
    fclose(f);
    return kb;
}

static long cpu_ticks(int pid)
{
    char path[64], buf[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    size_t got = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[got] = 0;
    char *p = strrchr(buf, ')');
    if (!p)
        return -1;
    long utime = 0, stime = 0;
    /* after ") ": state, then fields 4..13 of stat; utime and stime are 14, 15 */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2)
        return -1;
    return utime + stime;
}

int main(int argc, char **argv)
{
    if (argc != 9 && !(argc == 10 && !strcmp(argv[9], "changes"))) {
        fprintf(stderr, "usage: peer_watch PID START X Y W H PERIOD-MS SECONDS [changes]\n");
        return 2;
    }
    int pid = atoi(argv[1]);
    double start = atof(argv[2]);
    int x = atoi(argv[3]), y = atoi(argv[4]), w = atoi(argv[5]), h = atoi(argv[6]);
    int period = atoi(argv[7]);
    double seconds = atof(argv[8]);
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    const int changes = argc == 10;
    unsigned long lastSum = 0;
    int first = 1;
    struct timespec pause = {period / 1000, (period % 1000) * 1000000L};
    for (;;) {
        double t = wall() - start;
        if (t > seconds)
            break;
        long rss = status_kb(pid, "VmRSS");
        if (rss < 0)
            break;
        long hwm = status_kb(pid, "VmHWM");
        long cpu = cpu_ticks(pid);
        XImage *image = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
        long warm = 0;
        unsigned long sum = 0;
        if (image) {
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    unsigned long p = XGetPixel(image, i, j);
                    int r = (int)((p & image->red_mask) >> 16), b = (int)(p & image->blue_mask);
                    if (r - b > 64)
                        ++warm;
                    sum = sum * 31 + p;
                }
            XDestroyImage(image);
        }
        if (!changes)
            printf("%.3f %.4f %ld %ld %ld\n", wall() - start, (double)warm / ((double)w * h), rss, hwm, cpu);
        else if (first || sum != lastSum)
            printf("%.3f %lx\n", wall() - start, sum);
        first = 0;
        lastSum = sum;
        fflush(stdout);
        nanosleep(&pause, NULL);
    }
    XCloseDisplay(d);
    return 0;
}
