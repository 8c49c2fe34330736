// Trimming the heap from several threads at once, as the end of a slicing run
// (on a pool thread) and a preview upload (on the GUI thread) can.
#include "standard/HeapTrim.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace heap_trim_test {

TEST(HeapTrim, ManyThreadsTrimmingForTheFirstTimeAtOnce)
{
    // Each child trims for the first time in its life on eight threads at
    // once; under AddressSanitizer a plain malloc_trim crashed in about one
    // child of eight this way.
    for (int child = 0; child < 30; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; ++i)
                threads.emplace_back([] { TrimHeap(); });
            for (std::thread &t : threads)
                t.join();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << ", status " << status;
    }
}

} // namespace heap_trim_test
