/*
 * Keeps the taps of each window handle in one map shared by all the functions here, and passes a
 * window's messages round to them. A handle has an entry only while it has at least one tap, so a
 * window without followers costs one failed lookup per message.
 */
#include "host/views/WindowMessageTaps.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {
std::map<HWND, std::vector<WindowMessageTap *>> &Taps()
{
    // Made on first use, so the map exists even for a tap added during static initialisation.
    static std::map<HWND, std::vector<WindowMessageTap *>> taps;
    return taps;
}

bool IsTapped(HWND window, WindowMessageTap *tap)
{
    const auto found = Taps().find(window);
    return found != Taps().end() &&
           std::find(found->second.begin(), found->second.end(), tap) != found->second.end();
}
} // namespace

void AddWindowMessageTap(HWND window, WindowMessageTap *tap)
{
    if (!window || !tap || IsTapped(window, tap))
        return;
    Taps()[window].push_back(tap);
}

void RemoveWindowMessageTap(HWND window, WindowMessageTap *tap)
{
    const auto found = Taps().find(window);
    if (found == Taps().end())
        return;
    std::erase(found->second, tap);
    if (found->second.empty())
        Taps().erase(found);
}

void TapWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Taps().find(window);
    if (found == Taps().end())
        return;
    // A copy, as taps may leave while the message goes round; each is checked before it is called.
    const std::vector<WindowMessageTap *> taps = found->second;
    // The loop leaves found alone, as a tap that removes the last entry erases what it points to.
    // A tap added meanwhile first sees the next message.
    for (WindowMessageTap *tap : taps)
        if (IsTapped(window, tap))
            tap->OnWindowMessage(window, message, wParam, lParam);
}

std::size_t WindowMessageTapCount(HWND window)
{
    const auto found = Taps().find(window);
    return found == Taps().end() ? 0 : found->second.size();
}
