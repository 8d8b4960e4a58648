// Every benchmark's report names the build type it was measured in ("kestrane_build_type" in its context):
// the figures that count are those of a Release build, which `make bench` makes.

#include <benchmark/benchmark.h>

namespace {
const bool kBuildTypeNamed = [] {
    benchmark::AddCustomContext("kestrane_build_type", KESTRANE_BUILD_TYPE);
    return true;
}();
} // namespace
