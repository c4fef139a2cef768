#pragma once

#include <map>
#include <string>

#include <sys/types.h>

// What a process costs over a window, summed over all its threads: CPU time (schedstat, in
// nanoseconds) and voluntary context switches, that is how often a thread went to sleep and
// had to be woken again. Threads started during the window count from their start; threads
// that end during it count up to the last sample that saw them, so sample often (every tenth
// of a second loses at most that much of a thread's last moments).
class ProcessUsage
{
public:
    explicit ProcessUsage(pid_t pid) : m_pid(pid) {}

    // The window begins now.
    void start();
    // Reads every thread of the process now; false once the process is gone.
    bool sample();

    pid_t pid() const { return m_pid; }
    long long cpuNanoseconds() const;
    long long voluntarySwitches() const;
    // One line per thread that ran in the window: "tid=N wakeups=N cpu_us=N name=NAME".
    std::string threadReport() const;

    struct Memory {
        long residentKb = 0;     // Rss: every page mapped, shared ones in full
        long proportionalKb = 0; // Pss: shared pages divided among the processes that map them
    };
    static Memory memoryOf(pid_t pid);

private:
    struct Counters {
        long long cpuNs = 0;
        long long switches = 0;
    };
    struct Thread {
        Counters first; // at the window's start, zero for a thread born in it
        Counters last;
        std::string name;
    };
    bool read(std::map<pid_t, Counters>& threads) const;

    pid_t m_pid;
    std::map<pid_t, Thread> m_threads;
};
