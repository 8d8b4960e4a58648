#pragma once
// A storage of a tree: the root of a compound file or of a memory storage, or a storage inside
// one. Elements are created and opened in direct mode: every change is in the tree at once, and
// the tree reaches its file when the root commits (or when the last object of a changed, writable
// file tree is released).

#include "platform/StorageDocument.h"
#include "platform/com/ComObject.h"

#include <memory>

class StorageObject final : public SharedComObject<IStorage>
{
public:
    StorageObject(std::shared_ptr<StorageDocument> document, std::shared_ptr<StorageNode> node, DWORD mode,
                  bool isRoot);

    // STGM_CREATE replaces an element of the same name (whatever its kind); without it an existing
    // name is STG_E_FILEALREADYEXISTS. A missing element is STG_E_FILENOTFOUND. An element never
    // gets access that this storage lacks (STG_E_ACCESSDENIED).
    HRESULT CreateStream(const char16_t *name, DWORD mode, DWORD reserved1, DWORD reserved2,
                         IStream **out) override;
    HRESULT OpenStream(const char16_t *name, void *reserved1, DWORD mode, DWORD reserved2,
                       IStream **out) override;
    HRESULT CreateStorage(const char16_t *name, DWORD mode, DWORD reserved1, DWORD reserved2,
                          IStorage **out) override;
    HRESULT OpenStorage(const char16_t *name, IStorage *priority, DWORD mode, char16_t **exclude,
                        DWORD reserved, IStorage **out) override;
    // Copies the class and every element not excluded (by interface: IStream or IStorage; by name:
    // a null-terminated list) into target: streams replace streams of the same name, storages merge.
    HRESULT CopyTo(DWORD excludeCount, const IID *exclude, char16_t **excludeNames,
                   IStorage *target) override;
    // STGMOVE_MOVE or STGMOVE_COPY; an existing element of the new name in target is left alone
    // (STG_E_FILEALREADYEXISTS), and a storage cannot move into itself (STG_E_ACCESSDENIED).
    HRESULT MoveElementTo(const char16_t *name, IStorage *target, const char16_t *newName,
                          DWORD flags) override;
    // On the root of a file: writes the tree to the file. Elsewhere nothing is pending.
    HRESULT Commit(DWORD flags) override;
    // On the root of a file: the changes not yet committed never reach the file (unless the tree
    // changes again); the tree in memory keeps them. Elsewhere nothing is pending.
    HRESULT Revert() override;
    HRESULT EnumElements(DWORD reserved1, void *reserved2, DWORD reserved3, IEnumSTATSTG **out) override;
    HRESULT DestroyElement(const char16_t *name) override;
    HRESULT RenameElement(const char16_t *oldName, const char16_t *newName) override;
    // Element times and state bits are not kept: E_NOTIMPL.
    HRESULT SetElementTimes(const char16_t *name, const void *created, const void *accessed,
                            const void *modified) override;
    HRESULT SetClass(REFCLSID clsid) override;
    HRESULT SetStateBits(DWORD bits, DWORD mask) override;
    // The name of a file's root is its path; a memory storage's root has none.
    HRESULT Stat(STATSTG *stat, DWORD flags) override;

private:
    ~StorageObject() override = default;
    // S_OK, or STG_E_REVERTED once this storage was destroyed or replaced. Mutex held.
    HRESULT CheckUsable() const;
    // Checks the name, the mode and this storage's access for a new or opened element.
    HRESULT CheckElementAccess(const char16_t *name, DWORD mode, bool create) const;
    // Adds a new element, replacing one of the same name when the mode holds STGM_CREATE.
    HRESULT AddElement(const char16_t *name, DWORD mode, std::shared_ptr<StorageNode> element);

    std::shared_ptr<StorageDocument> mDocument;
    std::shared_ptr<StorageNode> mNode;
    DWORD mMode;
    bool mIsRoot;
};
