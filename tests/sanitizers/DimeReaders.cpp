// Linked, in the AddressSanitizer build only, into the test programs that read DXF drawings through DIME.
// DIME frees the names of a drawing's unknown table entries, made with new[], with delete. The runtime's
// suppression files cannot name that kind of report, so these programs alone leave the check that new and
// delete match off; the compiler's -Wmismatched-new-delete still checks Kestrane's own, and every other
// check (and leak detection) stays on.
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}
