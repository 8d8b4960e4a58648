/*
 * Implements the storage interface over the nodes of a shared in-memory tree. Changes are made in
 * place under the document's mutex, after a check that the node was not detached, and mark the
 * document as changed. They reach the file when the root storage commits or the document goes
 * away. CopyTo and MoveElementTo take a deep copy under the lock and feed it, with the lock
 * released, to the target through its public interface, so the target may belong to another tree.
 */
#include "platform/StorageObject.h"

#include "platform/OrxString.h"
#include "platform/StorageEnumerator.h"
#include "platform/StorageStream.h"

namespace {
// Copying needs read and write access to the target: a StorageObject opened with STGM_WRITE alone
// refuses this mode with STG_E_ACCESSDENIED.
constexpr DWORD kCopyMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

HRESULT CopyElementInto(const StorageNode &element, IStorage *target, const char16_t *name, bool merge);

HRESULT CopyStreamInto(const StorageNode &stream, IStorage *target, const char16_t *name, bool replace)
{
    IStream *copy = nullptr;
    HRESULT hr = target->CreateStream(name, kCopyMode | (replace ? STGM_CREATE : 0), 0, 0, &copy);
    if (FAILED(hr))
        return hr;
    // Streams never exceed kMaxStreamSize, so the bytes fit one ULONG count.
    ULONG written = 0;
    // An empty stream skips the write, as its vector may have no buffer to point to; written then
    // stays 0 and equals the size below.
    if (!stream.data.empty())
        hr = copy->Write(stream.data.data(), static_cast<ULONG>(stream.data.size()), &written);
    copy->Release();
    if (SUCCEEDED(hr) && written != stream.data.size())
        hr = STG_E_MEDIUMFULL;
    return hr;
}

// With merge, an existing storage of that name receives the elements; otherwise an existing
// element of that name fails the copy.
HRESULT CopyStorageInto(const StorageNode &storage, IStorage *target, const char16_t *name, bool merge)
{
    IStorage *copy = nullptr;
    HRESULT hr =
        merge ? target->OpenStorage(name, nullptr, kCopyMode, nullptr, 0, &copy) : STG_E_FILENOTFOUND;
    // A StorageObject gives STG_E_FILENOTFOUND both for a missing name and for a stream of that
    // name. With merge, STGM_CREATE then lets the new storage replace that stream; without it,
    // CreateStorage fails on any element of that name.
    if (hr == STG_E_FILENOTFOUND)
        hr = target->CreateStorage(name, kCopyMode | (merge ? STGM_CREATE : 0), 0, 0, &copy);
    if (FAILED(hr))
        return hr;
    hr = copy->SetClass(storage.clsid);
    for (const auto &child : storage.children)
    {
        if (FAILED(hr))
            break;
        hr = CopyElementInto(*child, copy, child->name.c_str(), true);
    }
    copy->Release();
    return hr;
}

HRESULT CopyElementInto(const StorageNode &element, IStorage *target, const char16_t *name, bool merge)
{
    return element.type == STGTY_STORAGE ? CopyStorageInto(element, target, name, merge)
                                         : CopyStreamInto(element, target, name, merge);
}

bool IsExcludedName(const std::u16string &name, char16_t **excludeNames)
{
    for (char16_t **excluded = excludeNames; excluded && *excluded; ++excluded)
        if (SameElementName(name, *excluded))
            return true;
    return false;
}

bool Contains(const StorageNode &tree, const StorageNode *node)
{
    // Nodes are compared by address, and a tree contains its own root. The caller holds the tree's
    // mutex during the walk.
    if (&tree == node)
        return true;
    for (const auto &child : tree.children)
        if (Contains(*child, node))
            return true;
    return false;
}
} // namespace

StorageObject::StorageObject(std::shared_ptr<StorageDocument> document, std::shared_ptr<StorageNode> node,
                             DWORD mode, bool isRoot)
    : mDocument(std::move(document)), mNode(std::move(node)), mMode(mode), mIsRoot(isRoot)
{
}

// Reads a flag that Detach sets under the tree's mutex, so the caller must hold that mutex.
HRESULT StorageObject::CheckUsable() const
{
    return mNode->detached ? STG_E_REVERTED : S_OK;
}

HRESULT StorageObject::CheckElementAccess(const char16_t *name, DWORD mode, bool create) const
{
    if (HRESULT hr = CheckElementName(name); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckMode(mode, create); FAILED(hr))
        return hr;
    if (create && !ModeWrites(mode))
        return STG_E_INVALIDFLAG;
    // An element gets no more access than its parent has: under a storage opened with STGM_WRITE,
    // a request for STGM_READWRITE fails on the reading half.
    if ((ModeWrites(mode) && !ModeWrites(mMode)) || (ModeReads(mode) && !ModeReads(mMode)))
        return STG_E_ACCESSDENIED;
    return S_OK;
}

// Puts the element into the tree, or in place of one with the same name, whatever the type of
// either. The caller holds the mutex and has checked name and mode.
HRESULT StorageObject::AddElement(const char16_t *name, DWORD mode, std::shared_ptr<StorageNode> element)
{
    std::size_t index = mNode->IndexOf(name);
    if (index == mNode->children.size())
        mNode->children.push_back(std::move(element));
    else if (mode & STGM_CREATE)
    {
        // Objects open on the old element fail from now on. Detach has to come first, as the next
        // step puts the new element into the same position.
        mNode->children[index]->Detach();
        mNode->children[index] = std::move(element);
    }
    else
        return STG_E_FILEALREADYEXISTS;
    mDocument->MarkChanged();
    return S_OK;
}

HRESULT StorageObject::CreateStream(const char16_t *name, DWORD mode, DWORD, DWORD, IStream **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (HRESULT hr = CheckElementAccess(name, mode, true); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        auto stream = StorageNode::MakeStream(name);
        HRESULT hr = AddElement(name, mode, stream);
        // STGM_CREATE applies to this call alone, so it is dropped from the mode that the stream
        // keeps.
        if (SUCCEEDED(hr))
            *out = new StorageStream(mDocument, std::move(stream), mode & ~STGM_CREATE);
        return hr;
    });
}

HRESULT StorageObject::OpenStream(const char16_t *name, void *, DWORD mode, DWORD, IStream **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (HRESULT hr = CheckElementAccess(name, mode, false); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        auto stream = mNode->Find(name);
        // A storage of that name counts as not found too.
        if (!stream || stream->type != STGTY_STREAM)
            return STG_E_FILENOTFOUND;
        *out = new StorageStream(mDocument, std::move(stream), mode);
        return S_OK;
    });
}

HRESULT StorageObject::CreateStorage(const char16_t *name, DWORD mode, DWORD, DWORD, IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (HRESULT hr = CheckElementAccess(name, mode, true); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        auto storage = StorageNode::MakeStorage(name);
        HRESULT hr = AddElement(name, mode, storage);
        if (SUCCEEDED(hr))
            *out = new StorageObject(mDocument, std::move(storage), mode & ~STGM_CREATE, false);
        return hr;
    });
}

HRESULT StorageObject::OpenStorage(const char16_t *name, IStorage *priority, DWORD mode, char16_t **exclude,
                                   DWORD, IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    // Neither opening through a priority storage nor excluding elements is offered, so such a
    // request fails rather than being ignored.
    if (priority || exclude)
        return STG_E_INVALIDPARAMETER;
    if (HRESULT hr = CheckElementAccess(name, mode, false); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        auto storage = mNode->Find(name);
        if (!storage || storage->type != STGTY_STORAGE)
            return STG_E_FILENOTFOUND;
        *out = new StorageObject(mDocument, std::move(storage), mode, false);
        return S_OK;
    });
}

// Adds this storage's class and elements to what the target holds. The excluded ids and names
// apply to the direct elements alone; storages below them are copied whole. On a failure, elements
// already copied stay in the target.
HRESULT StorageObject::CopyTo(DWORD excludeCount, const IID *exclude, char16_t **excludeNames,
                              IStorage *target)
{
    if (!target || (excludeCount > 0 && !exclude))
        return STG_E_INVALIDPOINTER;
    bool copyStreams = true;
    bool copyStorages = true;
    for (DWORD i = 0; i < excludeCount; ++i)
    {
        if (exclude[i] == IStream::iid)
            copyStreams = false;
        else if (exclude[i] == IStorage::iid)
            copyStorages = false;
    }
    return GuardAllocation([&] {
        // Copy from a snapshot with the lock released: the target may lie inside this storage, or
        // belong to another tree with its own lock.
        std::shared_ptr<StorageNode> snapshot;
        {
            std::lock_guard lock(mDocument->Mutex());
            if (HRESULT hr = CheckUsable(); FAILED(hr))
                return hr;
            if (!ModeReads(mMode))
                return STG_E_ACCESSDENIED;
            snapshot = mNode->DeepCopy();
        }
        HRESULT hr = target->SetClass(snapshot->clsid);
        for (const auto &child : snapshot->children)
        {
            if (FAILED(hr))
                break;
            bool wanted = child->type == STGTY_STORAGE ? copyStorages : copyStreams;
            if (wanted && !IsExcludedName(child->name, excludeNames))
                hr = CopyElementInto(*child, target, child->name.c_str(), true);
        }
        return hr;
    });
}

// Copies the element first and removes the original only after the copy succeeded, so a failed
// copy leaves the source as it was.
HRESULT StorageObject::MoveElementTo(const char16_t *name, IStorage *target, const char16_t *newName,
                                     DWORD flags)
{
    if (HRESULT hr = CheckElementName(name); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckElementName(newName); FAILED(hr))
        return hr;
    if (!target)
        return STG_E_INVALIDPOINTER;
    if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
        return STG_E_INVALIDFLAG;
    return GuardAllocation([&] {
        std::shared_ptr<StorageNode> element;
        std::shared_ptr<StorageNode> snapshot;
        {
            std::lock_guard lock(mDocument->Mutex());
            if (HRESULT hr = CheckUsable(); FAILED(hr))
                return hr;
            if (!ModeReads(mMode) || (flags == STGMOVE_MOVE && !ModeWrites(mMode)))
                return STG_E_ACCESSDENIED;
            element = mNode->Find(name);
            if (!element)
                return STG_E_FILENOTFOUND;
            auto *ours = dynamic_cast<StorageObject *>(target);
            // The target must not be the element or lie below it: a move would detach the fresh
            // copy together with the original. A plain copy is refused as well.
            if (ours && ours->mDocument == mDocument && Contains(*element, ours->mNode.get()))
                return STG_E_ACCESSDENIED;
            snapshot = element->DeepCopy();
        }
        // No merging here: an element that already has the new name makes a StorageObject answer
        // STG_E_FILEALREADYEXISTS, which also stops a move onto itself.
        HRESULT hr = CopyElementInto(*snapshot, target, newName, false);
        if (FAILED(hr) || flags == STGMOVE_COPY)
            return hr;
        std::lock_guard lock(mDocument->Mutex());
        std::size_t index = mNode->IndexOf(name);
        // The lock was free during the copy, so another caller may have removed or replaced the
        // element. Only the very node that was copied is removed; the local pointer keeps it
        // alive, so its address cannot belong to a newer node.
        if (index < mNode->children.size() && mNode->children[index] == element)
        {
            element->Detach();
            mNode->children.erase(mNode->children.begin() + static_cast<std::ptrdiff_t>(index));
            mDocument->MarkChanged();
        }
        return S_OK;
    });
}

HRESULT StorageObject::Commit(DWORD)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    // Elements write straight into the shared tree, so a storage below the root has nothing of its
    // own to commit.
    return mIsRoot ? mDocument->Commit() : S_OK;
}

HRESULT StorageObject::Revert()
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    // The tree in memory is not rolled back; the root just drops the pending state, so the changes
    // made so far cause no write until another one marks the tree again.
    if (mIsRoot)
        mDocument->Discard();
    return S_OK;
}

HRESULT StorageObject::EnumElements(DWORD, void *, DWORD, IEnumSTATSTG **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        auto entries = std::make_shared<std::vector<StorageEntry>>();
        entries->reserve(mNode->children.size());
        // Names and sizes are copied under the lock, so the enumerator needs neither the lock nor
        // the nodes later.
        for (const auto &child : mNode->children)
            entries->push_back({child->name, child->type, child->data.size(), child->clsid});
        *out = new StorageEnumerator(std::move(entries));
        return S_OK;
    });
}

HRESULT StorageObject::DestroyElement(const char16_t *name)
{
    if (HRESULT hr = CheckElementName(name); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeWrites(mMode))
        return STG_E_ACCESSDENIED;
    std::size_t index = mNode->IndexOf(name);
    if (index == mNode->children.size())
        return STG_E_FILENOTFOUND;
    // Detach comes before erase, since afterwards this index belongs to the next element or to
    // none.
    mNode->children[index]->Detach();
    mNode->children.erase(mNode->children.begin() + static_cast<std::ptrdiff_t>(index));
    mDocument->MarkChanged();
    return S_OK;
}

HRESULT StorageObject::RenameElement(const char16_t *oldName, const char16_t *newName)
{
    if (HRESULT hr = CheckElementName(oldName); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckElementName(newName); FAILED(hr))
        return hr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeWrites(mMode))
        return STG_E_ACCESSDENIED;
    auto element = mNode->Find(oldName);
    if (!element)
        return STG_E_FILENOTFOUND;
    auto existing = mNode->Find(newName);
    // A lookup that finds the element itself is allowed, so "Data" can become "DATA".
    if (existing && existing != element)
        return STG_E_FILEALREADYEXISTS;
    return GuardAllocation([&] {
        // The node stays the same, so objects open on it are not detached. If the assignment runs
        // out of memory, the document is not marked.
        element->name = newName;
        mDocument->MarkChanged();
        return S_OK;
    });
}

HRESULT StorageObject::SetElementTimes(const char16_t *, const void *, const void *, const void *)
{
    return E_NOTIMPL;
}

HRESULT StorageObject::SetClass(REFCLSID clsid)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeWrites(mMode))
        return STG_E_ACCESSDENIED;
    // Setting the class that the storage already has does not count as a change and causes no
    // write to the file.
    if (mNode->clsid != clsid)
    {
        mNode->clsid = clsid;
        mDocument->MarkChanged();
    }
    return S_OK;
}

HRESULT StorageObject::SetStateBits(DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT StorageObject::Stat(STATSTG *stat, DWORD flags)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        // The root goes by its file's path. A tree in memory has an empty path, which gives a null
        // pwcsName.
        std::u16string name = mIsRoot ? ORX::BytesToUtf16(mDocument->Path()) : mNode->name;
        return FillStat(stat, flags, STGTY_STORAGE, name.empty() ? nullptr : &name, 0, mMode, mNode->clsid);
    });
}
