#pragma once
// The process's table of tracked windows: window context to window handle. A context is known by its
// document and view id; its flags are neither hashed nor compared. A context is in the table at most
// once, so of two windows with one context the first is the tracked one. GUI thread only.

#include "zaf/client/PooledHashTable.h"
#include "zaf/interfaces/IWindowManager.h"

class TrackedWindows
{
public:
    static constexpr DWORD kBuckets = 257;
    static constexpr DWORD kEntriesPerBlock = 20;

    static TrackedWindows &Instance();

    // False, and the table unchanged, when the context is tracked already.
    bool Insert(const tagWindowContext &context, HWND window);
    // The window of {document, view class id, view number}, or null.
    HWND Find(IUnknown *document, DWORD viewClassId, DWORD viewNumber);
    // Removes the context's entry while it names this window; the entry of another window with the
    // same context stays. False when nothing was removed.
    bool RemoveWindow(const tagWindowContext &context, HWND window);
    DWORD Count() const { return mTable.Count(); }

private:
    struct Hash
    {
        DWORD operator()(const tagWindowContext &context) const;
    };
    struct Equal
    {
        bool operator()(const tagWindowContext &a, const tagWindowContext &b) const;
    };

    TrackedWindows() = default;

    PooledHashTable<tagWindowContext, HWND, Hash, Equal> mTable{kBuckets, kEntriesPerBlock};
};
