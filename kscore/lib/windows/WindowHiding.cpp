/*
 * Keeps the reasons as bits and acts only when the set leaves or reaches empty.
 */
#include "kscore/lib/windows/WindowHiding.h"

#include "platform/owl/TWindow.h"

void WindowHiding::Set(Reason reason, bool on)
{
    const unsigned before = mReasons;
    mReasons = on ? mReasons | reason : mReasons & ~static_cast<unsigned>(reason);
    if (before == 0 && mReasons != 0)
    {
        if (mWindow.GetHandle() && mWindow.IsWindowVisible())
        {
            mHid = true;
            mWindow.Show(SW_HIDE);
        }
    }
    else if (before != 0 && mReasons == 0 && mHid)
    {
        // Reset even without a window handle, so a window made later is not shown for an old
        // hiding.
        mHid = false;
        if (mWindow.GetHandle())
            mWindow.Show(SW_SHOWNA);
    }
}

void WindowHiding::Clear()
{
    mReasons = 0;
    mHid = false;
}
