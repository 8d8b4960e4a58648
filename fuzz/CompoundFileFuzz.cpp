// Fuzz target: any bytes read as a compound file image (the container of show files, symbol files and
// the settings documents), then written as a compound file and read back. A crash, a sanitizer report or
// an abort is a finding: a refusal other than the two the reader answers, or a tree that does not come
// back from its own image element for element, byte for byte. A run:
//     bin/CompoundFileFuzz -max_total_time=60 /tmp/compound-corpus ../tests/data/fuzz/showfile

#include "platform/CompoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
bool SameTree(const StorageNode &a, const StorageNode &b)
{
    if (a.type != b.type || a.data != b.data || a.children.size() != b.children.size() ||
        (a.type == STGTY_STORAGE && a.clsid != b.clsid))
        return false;
    for (const std::shared_ptr<StorageNode> &child : a.children)
    {
        const std::shared_ptr<StorageNode> other = b.Find(child->name);
        if (!other || other->name != child->name || !SameTree(*child, *other))
            return false;
    }
    return true;
}
} // namespace

// libgsf, the Debian library below the compound file reader, keeps a few bytes of a damaged file's
// directory when it refuses it; that is not ours to mend, so the leak checker passes it over here. Its
// blocks come from GLib, whose frames the quick unwinder cannot pass, so GLib's allocations are named too
// (no code of ours allocates through GLib).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size copy, so a read past the image's end is a heap overflow the sanitizer sees.
    const std::vector<BYTE> image(data, data + size);
    std::shared_ptr<StorageNode> root;
    const HRESULT read = ReadCompoundFile(image, root);
    if (FAILED(read))
    {
        if (read != STG_E_INVALIDHEADER && read != STG_E_DOCFILECORRUPT)
            std::abort();
        return 0;
    }
    if (!root || root->type != STGTY_STORAGE)
        std::abort();
    std::vector<BYTE> written;
    if (FAILED(WriteCompoundFile(*root, written)))
        std::abort();
    std::shared_ptr<StorageNode> again;
    if (FAILED(ReadCompoundFile(written, again)) || !again || !SameTree(*root, *again))
        std::abort();
    return 0;
}
