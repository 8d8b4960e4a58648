/*
 * Keeps the open output views in the order they were added, and the watches told when one is
 * removed. Both lists are shared by the whole process and made on first use. The views are held as
 * bare pointers, so each must be removed before it is destroyed.
 */
#include "trovix/MediaOutputList.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {
std::vector<MediaOutput *> &outputs()
{
    static std::vector<MediaOutput *> list;
    return list;
}

std::map<int, OutputClosedWatch> &watches()
{
    static std::map<int, OutputClosedWatch> list;
    return list;
}
} // namespace

void AddOutputView(MediaOutput *output)
{
    if (output && std::find(outputs().begin(), outputs().end(), output) == outputs().end())
        outputs().push_back(output);
}

void RemoveOutputView(MediaOutput *output)
{
    auto &list = outputs();
    const auto found = std::find(list.begin(), list.end(), output);
    if (found == list.end())
        return;
    // A watcher may end its watch while it hears.
    const auto heard = watches();
    // The copy keeps the loop valid while watches change; the lookup skips those ended during this
    // round.
    for (const auto &[number, watch] : heard)
        if (watches().count(number))
            watch(output);
    // Searched again, since a watcher may have changed the list and made the first position
    // invalid.
    if (const auto left = std::find(list.begin(), list.end(), output); left != list.end())
        list.erase(left);
}

MediaOutput *GetOutputView(std::size_t index)
{
    return index < outputs().size() ? outputs()[index] : nullptr;
}

std::size_t OutputViewCount()
{
    return outputs().size();
}

int WatchOutputViews(OutputClosedWatch watch)
{
    static int next = 0;
    watches().emplace(++next, std::move(watch));
    return next;
}

void UnwatchOutputViews(int watch)
{
    watches().erase(watch);
}
