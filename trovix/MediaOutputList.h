#pragma once
// The outputs that media plays into (the media output views), in the order they were made: one list for the
// process. An output joins it when it is made and leaves it when it goes; the list does not own them.
// Whoever borrows an output for a playback watches the list, so that an output closed meanwhile is let go
// of and never drawn into. GUI thread only.

#include "trovix/MediaPlayer.h"

#include <cstddef>
#include <functional>

class MediaOutput : public MediaVideoTarget
{
public:
    // Fits the pictures of the playback that starts now to the output's present area; a later change of its
    // size leaves them where they are until the next playback.
    virtual void PlaceVideo() = 0;
};

void AddOutputView(MediaOutput *output);
// Tells every watcher first, then forgets the output.
void RemoveOutputView(MediaOutput *output);
// The output at the position, null when the index is not below the count.
MediaOutput *GetOutputView(std::size_t index);
std::size_t OutputViewCount();

// A watcher hears of each output that leaves the list; the number given back ends the watch.
using OutputClosedWatch = std::function<void(MediaOutput *output)>;
int WatchOutputViews(OutputClosedWatch watch);
void UnwatchOutputViews(int watch);
