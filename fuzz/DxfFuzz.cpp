// Fuzz target: any bytes read as a DXF drawing into an empty plan drawing, as File, Import, DXF and the
// symbol import read one. A crash, a hang, a sanitizer report or an abort is a finding: a refused file that
// left items in the drawing. A run:
//     bin/DxfFuzz -max_total_time=60 /tmp/dxf-corpus ../tests/data/fuzz/dxf

#include "kscore/plan/model/DrawingGeometry.h"
#include "kscore/plan/model/DxfImport.h"
#include "tests/common/MemoryFile.h"
#include "tests/kscore/model/ModelReaderExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// DIME, the Debian library below the import, frees an unknown entity's array with delete, and leaves some
// of a model's records behind; neither is ours to mend, so the sanitizers are told to pass both over here
// (and only in this target, which goes through DIME at every input).
extern "C" const char *__asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdime.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    RegisterModelTestClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile file("dxf");
    const std::string &path = file.Hold(data, size);
    Drawing drawing;
    const HRESULT hr = ImportDxf(drawing, path, static_cast<DWORD>(DrawingUnits::Millimeters));
    if (FAILED(hr) && !drawing.Items().empty())
        std::abort();
    return 0;
}
