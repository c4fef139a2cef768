// The tick of the program (App.tempUpdate with its menu rebuild and publication) on the real
// plug-in libraries, on a private session bus with a status-notifier watcher, with the volumes
// of a mount namespace of its own. Three ways to run it:
//
//   brenvik_tick_bench [benchmark flags]           time per tick and per menu rebuild
//   brenvik_tick_bench --instructions=VOLUMES      under callgrind (--instr-atstart=no): only the
//                      [--ticks=N]                 N measured ticks are counted
//   brenvik_tick_bench --memory [--ticks=N]        resident memory after start, after 100 ticks
//                                                  and after N ticks (the faster timer)
#include "CommandLine.h"
#include "FolderItem.h"
#include "InProcessProgram.h"
#include "PrivateSessionBus.h"
#include "ProcessFigures.h"
#include "TestApplication.h"
#include "TestWatcher.h"
#include "TmpfsVolumes.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWarmUpTicks = 20;

// Mounts or unmounts bench volumes until the program sees `wanted` volumes; the count it sees.
int32_t setVolumeCount(int32_t wanted)
{
    for (int n = 0; fw::VolumeCount() < wanted && n < 100; ++n) {
        if (!TmpfsVolumes::mount("bench-" + std::to_string(TmpfsVolumes::mounted().size() + 1)))
            break;
    }
    while (fw::VolumeCount() > wanted && !TmpfsVolumes::mounted().empty())
        TmpfsVolumes::unmount(TmpfsVolumes::mounted().back());
    return fw::VolumeCount();
}

void runTicks(int count)
{
    for (int i = 0; i < count; ++i)
        InProcessProgram::tick();
}

void BM_Tick(benchmark::State& state)
{
    const int32_t volumes = setVolumeCount(int32_t(state.range(0)));
    runTicks(kWarmUpTicks);
    for (auto _ : state)
        InProcessProgram::tick();
    state.counters["volumes"] = volumes;
}
BENCHMARK(BM_Tick)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

// The rebuild of the status menu and its publication alone, without the title.
void BM_MenuRebuild(benchmark::State& state)
{
    const int32_t volumes = setVolumeCount(int32_t(state.range(0)));
    runTicks(kWarmUpTicks);
    for (auto _ : state) {
        brenvik::App().OtherVolUpdate();
        QCoreApplication::processEvents();
    }
    state.counters["volumes"] = volumes;
}
BENCHMARK(BM_MenuRebuild)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

int countInstructions(int32_t volumes, int ticks)
{
    const int32_t seen = setVolumeCount(volumes);
    runTicks(kWarmUpTicks);
    CALLGRIND_START_INSTRUMENTATION;
    runTicks(ticks);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("volumes=%d ticks=%d\n", seen, ticks);
    return seen == volumes ? 0 : 1;
}

int measureMemory(int32_t volumes, int ticks)
{
    const int32_t seen = setVolumeCount(volumes);
    const long afterStart = ProcessFigures::now().residentKilobytes;
    runTicks(100);
    const long after100 = ProcessFigures::now().residentKilobytes;
    runTicks(std::max(0, ticks - 100));
    const long afterAll = ProcessFigures::now().residentKilobytes;
    std::printf("volumes=%d rss_start_kb=%ld rss_100_kb=%ld rss_%d_kb=%ld\n", seen, afterStart, after100,
                ticks, afterAll);
    return 0;
}

bool startProgram(TestWatcher& watcher)
{
    if (!PrivateSessionBus::start())
        return false;
    InProcessProgram& program = InProcessProgram::start(BRENVIK_BUILD_DIR);
    if (!watcher.start())
        return false;
    program.writeQuietPreferences();
    program.open();
    return TestApplication::waitUntil([&] { return !watcher.registeredItems().isEmpty(); }, 1000);
}

} // namespace

int main(int argc, char** argv)
{
    std::string why;
    if (!TmpfsVolumes::isolate(why))
        std::fprintf(stderr, "brenvik_tick_bench: the volumes are the machine's (%s)\n", why.c_str());
    const char* ticksText = commandLineOption(argc, argv, "--ticks");
    const int ticks = ticksText ? std::atoi(ticksText) : 0;
    const char* instructions = commandLineOption(argc, argv, "--instructions");
    const bool memory = commandLineOption(argc, argv, "--memory") != nullptr;
    benchmark::Initialize(&argc, argv);
    try {
        TestWatcher watcher;
        if (!startProgram(watcher)) {
            std::fprintf(stderr, "brenvik_tick_bench: the status item did not register\n");
            return 2;
        }
        int status = 0;
        if (instructions) {
            status = countInstructions(std::atoi(instructions), ticks ? ticks : 200);
        } else if (memory) {
            const char* volumes = commandLineOption(argc, argv, "--volumes");
            status = measureMemory(volumes ? std::atoi(volumes) : 3, ticks ? ticks : 10000);
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        InProcessProgram::instance().finish();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brenvik_tick_bench: %s\n", e.what());
        return 2;
    }
}
