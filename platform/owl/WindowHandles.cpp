/*
 * Keeps one table for the whole process that numbers widgets and answers look-ups from widget to
 * handle and back. A widget enters when a window registers it or when HandleFromWidget first meets
 * it, and leaves when it is destroyed or its handle is forgotten. The free functions all work
 * through this table, and the searches for a parent or an owning window also follow Qt's parent
 * links. The mutex guards the maps, not the widgets and owners handed out from them.
 */
#include "platform/owl/WindowHandles.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <map>
#include <mutex>

namespace {
struct HandleEntry
{
    // Becomes null when the widget is destroyed, so Lookup can refuse an entry that is still in
    // the table.
    QPointer<QWidget> widget;
    TWindow *owner = nullptr;
};

class HandleTable
{
public:
    HWND Find(QWidget *widget)
    {
        std::lock_guard guard(mLock);
        auto found = mByWidget.find(widget);
        return found != mByWidget.end() ? toHandle(found->second) : nullptr;
    }

    HWND Add(QWidget *widget, TWindow *owner)
    {
        std::uintptr_t value;
        {
            std::lock_guard guard(mLock);
            if (auto found = mByWidget.find(widget); found != mByWidget.end())
            {
                // A widget that already got a handle as a plain control keeps it when a window
                // registers it; only the owner changes.
                mByHandle[found->second].owner = owner;
                return toHandle(found->second);
            }
            value = mNext++;
            mByHandle[value] = {widget, owner};
            mByWidget[widget] = value;
        }
        // The widget is only a key here: it may be half destroyed when the signal comes.
        QObject::connect(widget, &QObject::destroyed, [this, value, widget] { Remove(value, widget); });
        return toHandle(value);
    }

    void Remove(std::uintptr_t value, QWidget *widget)
    {
        std::lock_guard guard(mLock);
        auto found = mByWidget.find(widget);
        // After Forget and a new Add the widget has two connections, say for 0x10000 and 0x10001.
        // The one for 0x10000 must not erase the mapping that now holds 0x10001.
        if (found != mByWidget.end() && found->second == value)
            mByWidget.erase(found);
        mByHandle.erase(value);
    }

    void Forget(HWND window)
    {
        std::lock_guard guard(mLock);
        auto found = mByHandle.find(fromHandle(window));
        if (found == mByHandle.end())
            return;
        // If the widget is already gone, the key is null and nothing is erased here; Remove clears
        // that mapping on the destroyed signal.
        mByWidget.erase(found->second.widget.data());
        mByHandle.erase(found);
    }

    bool Lookup(HWND window, HandleEntry &entry)
    {
        std::lock_guard guard(mLock);
        auto found = mByHandle.find(fromHandle(window));
        if (found == mByHandle.end() || !found->second.widget)
            return false;
        entry = found->second;
        return true;
    }

    TWindow *OwnerOf(QWidget *widget)
    {
        std::lock_guard guard(mLock);
        auto found = mByWidget.find(widget);
        return found != mByWidget.end() ? mByHandle[found->second].owner : nullptr;
    }

private:
    static HWND toHandle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }
    static std::uintptr_t fromHandle(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

    std::mutex mLock;
    // Handle values start above the small numbers that code passes where a handle may be null or an id.
    std::uintptr_t mNext = 0x10000;
    std::map<std::uintptr_t, HandleEntry> mByHandle;
    std::map<QWidget *, std::uintptr_t> mByWidget;
};

HandleTable &table()
{
    static HandleTable handles;
    return handles;
}
} // namespace

HWND HandleFromWidget(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (HWND existing = table().Find(widget))
        return existing;
    return table().Add(widget, nullptr);
}

QWidget *WidgetFromHandle(HWND window)
{
    HandleEntry entry;
    return table().Lookup(window, entry) ? entry.widget.data() : nullptr;
}

TWindow *GetWindowPtr(HWND window)
{
    HandleEntry entry;
    return table().Lookup(window, entry) ? entry.owner : nullptr;
}

TWindow *WindowFromWidget(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
    {
        // Controls are stored with a null owner, so the walk goes on past them to their parents.
        if (TWindow *owner = table().OwnerOf(w))
            return owner;
    }
    return nullptr;
}

bool IsWindow(HWND window)
{
    return WidgetFromHandle(window) != nullptr;
}

HWND GetParent(HWND window)
{
    QWidget *widget = WidgetFromHandle(window);
    return widget ? HandleFromWidget(widget->parentWidget()) : nullptr;
}

HWND GetFocus()
{
    return HandleFromWidget(QApplication::focusWidget());
}

HWND owl_detail::RegisterWindowWidget(QWidget *widget, TWindow *owner)
{
    return table().Add(widget, owner);
}

void owl_detail::ForgetWindowWidget(HWND window)
{
    table().Forget(window);
}
