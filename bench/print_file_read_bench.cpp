// Print-file reading benchmark: loads each file the way the preview does and
// sets the time against two yardsticks measured in the same run: counting the
// lines of the same file while it is in the page cache, and reading it from
// the disk past the cache (O_DIRECT).
//
//   lumacast-print-file-read-bench [--threads N] FILE...
//
// --threads N: read on N threads (1: the whole file on the calling thread);
// by default the load's own choice, one per core up to 8.
//
// Each file is loaded in a child process of its own, so that its peak memory
// is that load's alone. Only regular files are read: a FIFO or a device would
// block the yardsticks (the preview refuses such a file too).
#include "preview/GcodeParser.h"
#include "preview/PrintFileForm.h"
#include "preview/PrintFileSplit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlock = 8 << 20;

double mb(double bytes) { return bytes / 1e6; }

// The file opened for reading, or -1 when it cannot be or is no regular
// file; opening never waits for a FIFO's writer.
int openRegular(const char *path, int flags)
{
    const int fd = open(path, flags | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info
    {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Lines of the file (LF count, plus an unended last line) read through the
// page cache, and the seconds it took.
long long countLines(const char *path, double &seconds)
{
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0)
        return -1;
    std::vector<char> block(kBlock);
    QElapsedTimer timer;
    timer.start();
    long long lines = 0;
    char last = '\n';
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got <= 0)
            break;
        for (const char *p = block.data(), *end = p + got;
             (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
            ++lines;
        last = block[static_cast<std::size_t>(got) - 1];
    }
    seconds = timer.nsecsElapsed() / 1e9;
    close(fd);
    return lines + (last != '\n');
}

// Bytes per second read from the disk itself; 0 when the file system does not
// allow reads past the page cache.
double directReadRate(const char *path, long long size)
{
    const int fd = openRegular(path, O_RDONLY | O_DIRECT);
    if (fd < 0)
        return 0.0;
    void *buffer = nullptr;
    if (posix_memalign(&buffer, 4096, kBlock) != 0) {
        close(fd);
        return 0.0;
    }
    QElapsedTimer timer;
    timer.start();
    long long total = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, kBlock);
        if (got <= 0)
            break;
        total += got;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::free(buffer);
    close(fd);
    return total == size && seconds > 0 ? static_cast<double>(total) / seconds : 0.0;
}

const char *endName(PrintFileLoadEnd end)
{
    switch (end) {
    case PrintFileLoadEnd::Read:
        return "read";
    case PrintFileLoadEnd::Stopped:
        return "stopped";
    case PrintFileLoadEnd::Unreadable:
        return "unreadable";
    case PrintFileLoadEnd::CutShort:
        return "cut short";
    case PrintFileLoadEnd::OutOfMemory:
        return "out of memory";
    }
    return "?";
}

// CPU seconds this process has used: on a machine shared with other jobs the
// wall time mostly says how long the load waited for a core.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

int loadOne(const char *path, int threads)
{
    struct stat info
    {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "%s: not a regular file; only regular print files are read\n", path);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(path);
    const long long size = QFileInfo(name).size();
    const PrintFileForm form = printFileForm(name);
    double countSeconds = 0.0;
    countLines(path, countSeconds); // into the page cache first
    const long long lines = countLines(path, countSeconds);
    const double direct = directReadRate(path, size);

    GcodeParser parser;
    std::atomic<bool> stop{false};
    QElapsedTimer timer;
    const double cpuBefore = cpuSeconds();
    timer.start();
    PrintFileReadSplit split;
    split.threads = threads;
    const PrintFileLoadEnd end = loadPrintFile(parser, name, stop, split);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    long long paths = 0;
    long long points = 0;
    const std::size_t layers = parser.readLayers.size();
    for (std::size_t l = 0; l < layers; ++l) {
        const ReadLayer layer = parser.readLayers[l];
        paths += static_cast<long long>(layer.paths.size());
        points += static_cast<long long>(layer.points.size());
    }
    const double kept = static_cast<double>(parser.readLayers.keptBytes());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = usage.ru_maxrss * 1024.0;

    std::printf("%s\n", path);
    std::printf("  form %s, %.1f MB, %s, %d threads\n", form == PrintFileForm::Binary ? "binary" : "text", mb(size),
                endName(end), printFileReadThreads(threads));
    std::printf("  load %.3f s, %.0f MB/s; %zu layers, %lld paths, %lld points\n", seconds, mb(size) / seconds, layers,
                paths, points);
    std::printf("  load CPU time %.3f s (%.0f MB/s on a core of its own)\n", cpu, mb(size) / cpu);
    std::printf("  peak memory %.1f MB (%.2f x the file); the layers keep %.1f MB by the reader's count, %.1f bytes "
                "a layer\n",
                mb(peak), peak / static_cast<double>(size), mb(kept), layers > 0 ? kept / layers : 0.0);
    // With the layer under way while it grew and what a piece's end copied.
    std::printf("  the read's own count at its peak %.1f MB\n", mb(static_cast<double>(parser.readMemory.peak())));
    std::printf("  line count of the cached file: %lld lines in %.3f s, %.0f MB/s\n", lines, countSeconds,
                mb(size) / countSeconds);
    if (direct > 0)
        std::printf("  direct disk read: %.0f MB/s; load at %.2f of it (by CPU time %.2f)\n", mb(direct),
                    mb(size) / seconds / mb(direct), mb(size) / cpu / mb(direct));
    else
        std::printf("  direct disk read: not offered by this file system\n");
    return end == PrintFileLoadEnd::Read ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    int threads = 0;
    if (argc > 2 && std::strcmp(argv[1], "--threads") == 0) {
        threads = std::atoi(argv[2]);
        first = 3;
    }
    if (argc <= first || threads < 0) {
        std::fprintf(stderr, "usage: lumacast-print-file-read-bench [--threads N] FILE...\n");
        return 2;
    }
    qInstallMessageHandler(quiet);
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int result = loadOne(argv[i], threads);
            std::fflush(stdout);
            std::_Exit(result);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
