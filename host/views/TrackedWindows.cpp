/*
 * Maps a window context to its window handle through a pooled hash table, with a hash and an
 * equality that both use just the document, view class id and view number.
 */
#include "host/views/TrackedWindows.h"

#include <cstdint>

TrackedWindows &TrackedWindows::Instance()
{
    static TrackedWindows table;
    return table;
}

DWORD TrackedWindows::Hash::operator()(const tagWindowContext &context) const
{
    // The document's address taken as an unsigned 32-bit value.
    const auto document = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(context.document));
    // Contexts that swap class id and number collide here; Equal tells them apart.
    return document ^ context.viewClassId ^ context.viewNumber;
}

bool TrackedWindows::Equal::operator()(const tagWindowContext &a, const tagWindowContext &b) const
{
    return a.viewClassId == b.viewClassId && a.viewNumber == b.viewNumber && a.document == b.document;
}

bool TrackedWindows::Insert(const tagWindowContext &context, HWND window)
{
    return mTable.Insert(context, window);
}

HWND TrackedWindows::Find(IUnknown *document, DWORD viewClassId, DWORD viewNumber)
{
    tagWindowContext key;
    key.document = document;
    key.viewClassId = viewClassId;
    key.viewNumber = viewNumber;
    HWND *window = mTable.Find(key);
    return window ? *window : nullptr;
}

bool TrackedWindows::RemoveWindow(const tagWindowContext &context, HWND window)
{
    // A second window with this context was refused by Insert, so its destruction must not remove
    // the first window's entry.
    HWND *tracked = mTable.Find(context);
    if (!tracked || *tracked != window)
        return false;
    return mTable.Remove(context);
}
