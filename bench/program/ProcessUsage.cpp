/*
 * Measures a process's threads from /proc/PID/task. start takes every thread's counters as the
 * window's start. Each sample records the latest counters and adds threads born since, with a zero
 * start. The totals and the report are last minus first, summed over every thread ever seen, so
 * threads that ended keep what their last sample showed. memoryOf reads Rss and Pss from
 * smaps_rollup, apart from the window.
 */
#include "ProcessUsage.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>

namespace
{

long long threadCpuNanoseconds(const std::string& task)
{
    std::ifstream schedstat(task + "/schedstat");
    long long running = 0;
    // The first field of schedstat is the thread's time on the CPU in nanoseconds; -1 means the
    // file could not be read because the thread is gone.
    return schedstat >> running ? running : -1;
}

long long threadVoluntarySwitches(const std::string& task)
{
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::strtoll(line.c_str() + std::strlen("voluntary_ctxt_switches:"), nullptr,
                                10);
    }
    return -1;
}

// The value in kB of a "Name:   N kB" line of /proc/PID/smaps_rollup.
long rollupKilobytes(pid_t pid, const char* name)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        // The name must be followed directly by ':', so "Pss" does not match "Pss_Anon:".
        if (line.rfind(name, 0) == 0 && line.size() > std::strlen(name) &&
            line[std::strlen(name)] == ':')
            return std::strtol(line.c_str() + std::strlen(name) + 1, nullptr, 10);
    }
    return 0;
}

std::string threadName(pid_t pid, pid_t tid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

bool ProcessUsage::read(std::map<pid_t, Counters>& threads) const
{
    const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = readdir(folder)) {
        // "." and ".." parse as 0 and are skipped.
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid <= 0)
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        const long long cpu = threadCpuNanoseconds(task);
        const long long switches = threadVoluntarySwitches(task);
        if (cpu >= 0 && switches >= 0) // else it ended while being read
            threads[tid] = {cpu, switches};
    }
    closedir(folder);
    // An empty result, with no thread read, is taken as the process being gone.
    return !threads.empty();
}

void ProcessUsage::start()
{
    m_threads.clear();
    std::map<pid_t, Counters> now;
    read(now);
    for (const auto& [tid, counters] : now)
        m_threads[tid] = {counters, counters, threadName(m_pid, tid)};
}

bool ProcessUsage::sample()
{
    std::map<pid_t, Counters> now;
    if (!read(now))
        return false;
    for (const auto& [tid, counters] : now) {
        const auto it = m_threads.find(tid);
        if (it != m_threads.end())
            it->second.last = counters;
        else
            m_threads[tid] = {{}, counters, threadName(m_pid, tid)};
    }
    return true;
}

long long ProcessUsage::cpuNanoseconds() const
{
    long long total = 0;
    for (const auto& [tid, thread] : m_threads)
        total += thread.last.cpuNs - thread.first.cpuNs;
    return total;
}

long long ProcessUsage::voluntarySwitches() const
{
    long long total = 0;
    for (const auto& [tid, thread] : m_threads)
        total += thread.last.switches - thread.first.switches;
    return total;
}

std::string ProcessUsage::threadReport() const
{
    std::string report;
    for (const auto& [tid, thread] : m_threads) {
        const long long switches = thread.last.switches - thread.first.switches;
        // Integer division: a thread with 999 ns of CPU time gives 0 µs and shows only if it also
        // switched.
        const long long cpuUs = (thread.last.cpuNs - thread.first.cpuNs) / 1000;
        if (switches > 0 || cpuUs > 0)
            report += "tid=" + std::to_string(tid) + " wakeups=" + std::to_string(switches) +
                      " cpu_us=" + std::to_string(cpuUs) + " name=" + thread.name + "\n";
    }
    return report;
}

ProcessUsage::Memory ProcessUsage::memoryOf(pid_t pid)
{
    return {rollupKilobytes(pid, "Rss"), rollupKilobytes(pid, "Pss")};
}
