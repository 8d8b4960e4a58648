/*
 * Builds one fixed tree of storages and streams, and walks the same table again to check a tree
 * read back. WriteSample and ExpectSample both iterate SampleTree, split each path with SplitPath
 * and reach the containing storage through OpenParent, so a new row is both written and checked. A
 * storage's row must come before the rows inside it, because WriteSample opens parents that
 * earlier rows created. Interface pointers obtained on the way live in Ref, which releases them on
 * scope exit, also when an ASSERT returns early.
 */
#pragma once
// Helpers shared by the structured-storage tests: an owning interface pointer and byte helpers.

#include "platform/OrxString.h"
#include "platform/Storage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Owns one reference to an interface.
template <class T> class Ref
{
public:
    Ref() = default;
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    // Swapping with this object's null pointer empties other, so the reference moves without
    // AddRef or Release.
    Ref(Ref &&other) noexcept { swap(other); }

    T *get() const { return mPointer; }
    T *operator->() const { return mPointer; }
    explicit operator bool() const { return mPointer != nullptr; }
    // For out parameters: drops the reference held and hands out the slot.
    T **out()
    {
        // Without this, a callee writing to the slot would overwrite the old pointer and leak its
        // reference.
        reset();
        return &mPointer;
    }
    void swap(Ref &other) { std::swap(mPointer, other.mPointer); }
    void reset()
    {
        if (mPointer)
            mPointer->Release();
        // Nulling lets the destructor or out() call reset again without a second Release.
        mPointer = nullptr;
    }

private:
    T *mPointer = nullptr;
};

inline std::vector<BYTE> Bytes(const std::string &text)
{
    return {text.begin(), text.end()};
}

// Bytes that differ along the run, so that a shifted or repeated block shows.
inline std::vector<BYTE> Pattern(std::size_t size, unsigned seed)
{
    std::vector<BYTE> bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto &b : bytes)
    {
        state = state * 1664525u + 1013904223u;
        // The low byte of this recurrence repeats within 256 steps, so the top byte is taken.
        b = static_cast<BYTE>(state >> 24);
    }
    return bytes;
}

// Reads from the current position, not from the start. A failing read ends the loop just as the
// end of the stream does, so a caller notices it only by the missing bytes.
inline std::vector<BYTE> ReadRest(IStream *stream)
{
    std::vector<BYTE> all;
    BYTE block[4096];
    ULONG got = 0;
    while (stream->Read(block, sizeof block, &got) == S_OK && got > 0)
        all.insert(all.end(), block, block + got);
    return all;
}

// A failed ASSERT returns from this function only: the test is marked as failed, but the caller
// carries on.
inline void WriteAll(IStream *stream, const std::vector<BYTE> &bytes)
{
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
}

// Elements inside a storage have to be opened with exclusive sharing, so each mode carries that
// flag.
constexpr DWORD kRead = STGM_SHARE_EXCLUSIVE | STGM_READ;
constexpr DWORD kWrite = STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kReadWrite = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreate = STGM_CREATE | kReadWrite;

// A tree with every shape the documents use: streams at the root (one empty, one of a few MB,
// one with the longest name), a storage with a class holding a storage and streams on both sides
// of the compound file's small-stream limit (4096 bytes), and names beyond ASCII.
struct SampleElement
{
    std::string path; // UTF-8, levels separated by '/'
    // Decides which field below is used: bytes for a stream, clsid for a storage.
    bool storage;
    std::vector<BYTE> bytes;
    CLSID clsid;
};

// Kept apart from the table because the root has no row there.
inline constexpr CLSID kSampleRootClass = MakeGuid("{6786FCE0-0F95-11D1-8CC5-00C0D1570D74}");

inline const std::vector<SampleElement> &SampleTree()
{
    // Built on the first call and shared afterwards, so the large patterns are generated once. The
    // 17 extra bytes keep the largest stream from being a whole number of blocks, and the
    // 4096-byte stream sits exactly on the small-stream limit.
    static const std::vector<SampleElement> tree = {
        {"WindS", false, Pattern(28, 1), {}},
        {"DocSettings", false, Bytes("settings"), {}},
        {"Macros", false, {}, {}},
        {"Main", false, Pattern(3 * 1024 * 1024 + 17, 2), {}},
        {"ChildDocs", true, {}, MakeGuid("{37B47E10-45E8-11D2-B79F-008048C36FE8}")},
        {"ChildDocs/Doc 1", true, {}, {}},
        {"ChildDocs/Doc 1/Main", false, Pattern(5000, 3), {}},
        {"ChildDocs/Lumière scène", false, Pattern(100, 4), {}},
        {"A name of exactly 31 characters", false, Pattern(4096, 5), {}},
    };
    return tree;
}

// The result has at least one part, so callers may use back(): "Main" gives one part,
// "ChildDocs/Doc 1/Main" gives three.
inline std::vector<std::u16string> SplitPath(const std::string &path)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (true)
    {
        std::size_t slash = path.find('/', start);
        // With no slash left the count is far too large, and substr clamps it to the end of the
        // text.
        parts.push_back(ORX::Utf8ToUtf16(path.substr(start, slash - start)));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// Opens the storage that holds the element at path (the root itself for a top-level element).
inline HRESULT OpenParent(IStorage *root, const std::vector<std::u16string> &parts, DWORD mode,
                          Ref<IStorage> &parent)
{
    // The caller keeps its own reference to root; this one belongs to parent, which will release
    // it.
    root->AddRef();
    *parent.out() = root;
    // Stops before the last part, which names the element itself: three parts open two storages,
    // one part opens none.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        Ref<IStorage> next;
        HRESULT hr = parent->OpenStorage(parts[i].c_str(), nullptr, mode, nullptr, 0, next.out());
        if (FAILED(hr))
            return hr;
        // After the swap next holds the outer storage and releases it at the end of this pass.
        parent.swap(next);
    }
    return S_OK;
}

inline void WriteSample(IStorage *root)
{
    ASSERT_EQ(root->SetClass(kSampleRootClass), S_OK);
    for (const auto &element : SampleTree())
    {
        auto parts = SplitPath(element.path);
        // Scoped to one pass, so storages opened exclusively are released before the next row
        // opens them again.
        Ref<IStorage> parent;
        ASSERT_EQ(OpenParent(root, parts, kReadWrite, parent), S_OK) << element.path;
        if (element.storage)
        {
            Ref<IStorage> storage;
            ASSERT_EQ(parent->CreateStorage(parts.back().c_str(), kCreate, 0, 0, storage.out()), S_OK)
                << element.path;
            ASSERT_EQ(storage->SetClass(element.clsid), S_OK);
        }
        else
        {
            Ref<IStream> stream;
            ASSERT_EQ(parent->CreateStream(parts.back().c_str(), kCreate, 0, 0, stream.out()), S_OK)
                << element.path;
            // An empty element is created but never written to.
            if (!element.bytes.empty())
                WriteAll(stream.get(), element.bytes);
        }
    }
}

inline std::size_t CountElements(IStorage *storage)
{
    Ref<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, elements.out()), S_OK);
    std::size_t count = 0;
    STATSTG stat;
    // EXPECT does not stop the function, so a failed enumeration can arrive here with a null
    // pointer.
    while (elements && elements->Next(1, &stat, nullptr) == S_OK)
    {
        // The enumerator allocates the name and the caller has to free it.
        CoTaskMemFree(stat.pwcsName);
        ++count;
    }
    return count;
}

// Checks that root holds the sample tree byte for byte, and nothing else.
inline void ExpectSample(IStorage *root)
{
    STATSTG stat;
    // Without a name in the result there is nothing to free.
    ASSERT_EQ(root->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, kSampleRootClass);
    std::map<std::string, std::size_t> childCounts;
    for (const auto &element : SampleTree())
    {
        std::size_t slash = element.path.rfind('/');
        // Counts direct children under their parent's path: 6 for the root (""), 2 for "ChildDocs"
        // and 1 for "ChildDocs/Doc 1".
        ++childCounts[slash == std::string::npos ? "" : element.path.substr(0, slash)];
    }
    // Opening by name finds missing elements; comparing counts finds surplus ones.
    EXPECT_EQ(CountElements(root), childCounts[""]);
    for (const auto &element : SampleTree())
    {
        auto parts = SplitPath(element.path);
        Ref<IStorage> parent;
        ASSERT_EQ(OpenParent(root, parts, kRead, parent), S_OK) << element.path;
        if (element.storage)
        {
            Ref<IStorage> storage;
            ASSERT_EQ(parent->OpenStorage(parts.back().c_str(), nullptr, kRead, nullptr, 0, storage.out()),
                      S_OK)
                << element.path;
            ASSERT_EQ(storage->Stat(&stat, STATFLAG_NONAME), S_OK);
            EXPECT_EQ(stat.clsid, element.clsid) << element.path;
            EXPECT_EQ(CountElements(storage.get()), childCounts[element.path]) << element.path;
        }
        else
        {
            Ref<IStream> stream;
            ASSERT_EQ(parent->OpenStream(parts.back().c_str(), nullptr, kRead, 0, stream.out()), S_OK)
                << element.path;
            EXPECT_TRUE(ReadRest(stream.get()) == element.bytes) << element.path;
        }
    }
}
