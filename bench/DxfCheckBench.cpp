// The check a DXF drawing passes before the DXF reader sees it (kscore/plan/model/DxfCheck.h), of small
// drawings: BM_DxfCheckOfASmallDrawing of one line and of a hundred. The time is microseconds per check and
// follows the size of the file: a drawing of a few hundred bytes is not read through a megabyte cleared
// first.
//     bin/DxfCheckBench

#include "kscore/plan/model/DxfCheck.h"
#include "tests/common/TestSupport.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// A drawing of n lines, as a CAD program writes the least of one, in the benchmark's folder.
std::string DrawingOfLines(long n)
{
    static const TempDir folder("dxf-check-bench");
    std::ostringstream text;
    text << "0\nSECTION\n2\nENTITIES\n";
    for (long i = 0; i < n; ++i)
        text << "0\nLINE\n8\n0\n10\n" << i << "\n20\n0\n30\n0\n11\n" << i << "\n21\n1\n31\n0\n";
    text << "0\nENDSEC\n0\nEOF\n";
    const std::string path = folder.file("lines-" + std::to_string(n) + ".dxf");
    WriteFile(path, text.str());
    return path;
}

void BM_DxfCheckOfASmallDrawing(benchmark::State &state)
{
    const std::string path = DrawingOfLines(state.range(0));
    for (auto _ : state)
        if (const DxfCheck check = CheckDxfFile(path); !check.refusal.empty())
            state.SkipWithError(check.refusal.c_str());
}
BENCHMARK(BM_DxfCheckOfASmallDrawing)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
