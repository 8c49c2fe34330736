#pragma once
// A file-size limit for tests of writes that stop short: the kernel refuses
// writes past the limit and, with SIGXFSZ ignored, reports them as errors.
// The process's own limit and signal handler are saved on construction and
// only what was really saved is put back, so a test that fails before it
// sets a limit can never leave a smaller one behind.
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        limitSaved = getrlimit(RLIMIT_FSIZE, &saved) == 0;
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        handlerSaved = previousHandler != SIG_ERR;
    }
    ~FileSizeLimit()
    {
        lift();
        if (handlerSaved)
            std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Files of this process may grow to at most bytes; false when the limit
    // could not be set (nothing was saved to go back to).
    bool limit(rlim_t bytes)
    {
        if (!limitSaved)
            return false;
        rlimit small = saved;
        small.rlim_cur = bytes < saved.rlim_max ? bytes : saved.rlim_max;
        return setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // Back to the saved limit.
    void lift()
    {
        if (limitSaved)
            setrlimit(RLIMIT_FSIZE, &saved);
    }

private:
    rlimit saved{};
    bool limitSaved = false;
    void (*previousHandler)(int) = SIG_DFL;
    bool handlerSaved = false;
};
