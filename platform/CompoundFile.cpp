/*
 * Turns compound file bytes into a tree of storage nodes and back, with libgsf doing the format
 * work. Both readers check size and signature first, then share ReadTree, which walks the storages
 * recursively and copies each stream into its node, so the tree needs neither image nor descriptor
 * afterwards. Writing mirrors this: WriteElements recurses over the nodes into a memory sink,
 * whose bytes are copied out once the outer file is closed. Failures come back as HRESULTs, and a
 * reader's root is set only when the whole tree was read.
 */
#include "platform/CompoundFile.h"

#include "platform/OrxString.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Every compound file starts with this signature; its header fills the first 512 bytes.
constexpr std::array<BYTE, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;

// Lets unique_ptr hold one GObject reference, so every early return drops it; unique_ptr does not
// call the deleter for null.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GsfRef = std::unique_ptr<T, GObjectUnref>;

// Runs before the first libgsf object on each path; call_once keeps concurrent first callers from
// initialising the library twice.
void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, gsf_init);
}

class TreeReader
{
public:
    // Stream contents occupy their own sectors of the file, so together they cannot be larger than
    // the file: a damaged size or cross-linked chains must not make the reader allocate more.
    explicit TreeReader(std::uint64_t imageSize) : mBudget(imageSize) {}

    // Fills the node from the storage and recurses through ReadElement. On failure the node may be
    // half filled, so callers discard it.
    HRESULT ReadStorage(GsfInfile *input, StorageNode &node)
    {
        std::array<BYTE, 16> classBytes{};
        if (GSF_IS_INFILE_MSOLE(input) &&
            gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input), classBytes.data()))
            node.clsid = GuidFromBytes(classBytes.data());
        int count = gsf_infile_num_children(input);
        for (int i = 0; i < count; ++i)
        {
            GsfRef<GsfInput> child(gsf_infile_child_by_index(input, i));
            const char *name = child ? gsf_input_name(child.get()) : nullptr;
            if (!name || !*name)
                return STG_E_DOCFILECORRUPT;
            std::u16string elementName = ORX::Utf8ToUtf16(name);
            // Names must be unique within one storage, since elements are found by name; a second
            // match rejects the whole file.
            if (node.Find(elementName))
                return STG_E_DOCFILECORRUPT;
            HRESULT hr = ReadElement(child.get(), std::move(elementName), node);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

private:
    HRESULT ReadElement(GsfInput *input, std::u16string name, StorageNode &parent)
    {
        // The type test alone is not enough: libgsf also presents the streams of a compound file
        // as GsfInfile objects, and tells them apart by a child count of -1. An empty storage has
        // count 0 and stays a storage.
        if (GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0)
        {
            auto storage = StorageNode::MakeStorage(std::move(name));
            HRESULT hr = ReadStorage(GSF_INFILE(input), *storage);
            if (FAILED(hr))
                return hr;
            parent.children.push_back(std::move(storage));
            return S_OK;
        }
        gsf_off_t size = gsf_input_size(input);
        // Checked before the resize, so a false size never reaches the allocator. With an image of
        // 4096 bytes, a stream of 3000 leaves 1096, and a following one of 2000 is refused. The
        // budget is shared by the streams of all nested storages.
        if (size < 0 || static_cast<std::uint64_t>(size) > mBudget)
            return STG_E_DOCFILECORRUPT;
        mBudget -= static_cast<std::uint64_t>(size);
        auto stream = StorageNode::MakeStream(std::move(name));
        stream->data.resize(static_cast<std::size_t>(size));
        // An empty stream skips the read and is kept as a node without data.
        if (size > 0 && !gsf_input_read(input, stream->data.size(), stream->data.data()))
            return STG_E_DOCFILECORRUPT;
        parent.children.push_back(std::move(stream));
        return S_OK;
    }

    std::uint64_t mBudget;
};

// The tree of the compound file the input holds; size bounds what its streams may hold together.
HRESULT ReadTree(GsfInput *source, std::uint64_t size, std::shared_ptr<StorageNode> &root)
{
    GError *error = nullptr;
    GsfRef<GsfInfile> file(gsf_infile_msole_new(source, &error));
    // Success is judged by the returned object; the error is only freed, as its text is not passed
    // on.
    if (error)
        g_error_free(error);
    if (!file)
        return STG_E_DOCFILECORRUPT;
    auto tree = StorageNode::MakeStorage();
    HRESULT hr = TreeReader(size).ReadStorage(file.get(), *tree);
    if (FAILED(hr))
        return hr;
    root = std::move(tree);
    return S_OK;
}

// Writes the children in tree order. Each element is closed before its next sibling is created,
// and the recursion closes a storage's children before the storage itself.
HRESULT WriteElements(GsfOutfile *output, const StorageNode &node)
{
    for (const auto &child : node.children)
    {
        bool isStorage = child->type == STGTY_STORAGE;
        std::string name = ORX::Utf16ToUtf8(child->name);
        GsfRef<GsfOutput> element(gsf_outfile_new_child(output, name.c_str(), isStorage));
        if (!element)
            return STG_E_WRITEFAULT;
        if (isStorage)
        {
            auto classBytes = GuidToBytes(child->clsid);
            if (!gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(element.get()), classBytes.data()))
                return STG_E_WRITEFAULT;
            HRESULT hr = WriteElements(GSF_OUTFILE(element.get()), *child);
            if (FAILED(hr))
                return hr;
        }
        else if (!child->data.empty() &&
                 !gsf_output_write(element.get(), child->data.size(), child->data.data()))
            return STG_E_WRITEFAULT;
        if (!gsf_output_close(element.get()))
            return STG_E_WRITEFAULT;
    }
    return S_OK;
}
} // namespace

std::span<const BYTE> CompoundFileSignature()
{
    return kSignature;
}

HRESULT ReadCompoundFile(std::span<const BYTE> image, std::shared_ptr<StorageNode> &root)
{
    root.reset();
    if (image.size() < kHeaderSize || !std::equal(kSignature.begin(), kSignature.end(), image.begin()))
        return STG_E_INVALIDHEADER;
    InitGsf();
    // FALSE leaves the bytes with the caller: the input reads straight from the image, which
    // therefore has to outlive it.
    GsfRef<GsfInput> source(gsf_input_memory_new(image.data(), static_cast<gsf_off_t>(image.size()), FALSE));
    if (!source)
        return E_OUTOFMEMORY;
    return ReadTree(source.get(), image.size(), root);
}

HRESULT ReadCompoundFile(int fd, std::shared_ptr<StorageNode> &root)
{
    root.reset();
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return STG_E_READFAULT;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::array<BYTE, kSignature.size()> head{};
    // pread leaves the descriptor's file position alone, and the size test comes first so that
    // short files are refused without a read.
    if (size < kHeaderSize || pread(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        head != kSignature)
        return STG_E_INVALIDHEADER;
    InitGsf();
    // The file is read where its tables and streams lie, through a descriptor of its own that the input
    // closes: what else the file holds is never read.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // Once fdopen succeeds, the FILE owns the duplicate; if it fails, the duplicate has to be
    // closed by hand. The duplicate shares its file position with the caller's descriptor, so
    // reading the tree can move that position.
    FILE *file = own >= 0 ? fdopen(own, "rb") : nullptr;
    if (!file)
    {
        if (own >= 0)
            close(own);
        return E_OUTOFMEMORY;
    }
    // FALSE means the input closes the FILE when it is released. Without an input the FILE still
    // belongs to this function, hence the fclose below.
    GsfRef<GsfInput> source(GSF_INPUT(gsf_input_stdio_new_FILE("", file, FALSE)));
    if (!source)
    {
        std::fclose(file);
        return E_OUTOFMEMORY;
    }
    return ReadTree(source.get(), size, root);
}

HRESULT WriteCompoundFile(const StorageNode &root, std::vector<BYTE> &image)
{
    image.clear();
    InitGsf();
    GsfRef<GsfOutput> sink(gsf_output_memory_new());
    GsfRef<GsfOutfile> file(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
    if (!file)
        return E_OUTOFMEMORY;
    auto classBytes = GuidToBytes(root.clsid);
    if (!gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(file.get()), classBytes.data()))
        return STG_E_WRITEFAULT;
    HRESULT hr = WriteElements(file.get(), root);
    if (FAILED(hr))
        return hr;
    // Closing the compound file writes its tables and closes the memory sink behind it.
    if (!gsf_output_close(GSF_OUTPUT(file.get())))
        return STG_E_WRITEFAULT;
    // These bytes belong to the sink, so they are copied into the image before the sink is
    // released on return.
    const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    gsf_off_t size = gsf_output_size(sink.get());
    if (!bytes || size <= 0)
        return STG_E_WRITEFAULT;
    image.assign(bytes, bytes + size);
    return S_OK;
}
