#include "kscore/lib/windows/ContainerFollower.h"

#include "platform/com/ComObject.h"

// The container's notices, each one a change to follow, while the follower lives.
class ContainerFollower::Watch final : public ComObject<IContainerObserver>
{
public:
    explicit Watch(ContainerFollower *follower) : mFollower(follower) {}
    void Forget() { mFollower = nullptr; }

    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return changed(); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return changed(); }
    HRESULT OnReset(IContainer *) override { return changed(); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return changed(); }

private:
    HRESULT changed()
    {
        if (mFollower)
            mFollower->changed();
        return S_OK;
    }

    ContainerFollower *mFollower;
};

ContainerFollower::ContainerFollower(TWindow &window, UINT message, std::function<void()> follow)
    : mWindow(window), mMessage(message), mFollow(std::move(follow)), mWatch(new Watch(this))
{
}

ContainerFollower::~ContainerFollower()
{
    SetContainer(nullptr);
    mWatch->Forget();
}

void ContainerFollower::SetContainer(IContainer *container)
{
    if (mContainer)
        mContainer->RemoveObserver(mWatch.get());
    mContainer = COMPtr<IContainer>(container);
    if (mContainer)
        mContainer->AddObserver(mWatch.get());
}

void ContainerFollower::changed()
{
    // A window without its window system window lists the container when it is made (a message posted to
    // one that has gone never comes); one already told waits for its message.
    if (!mWindow.IsCreated())
        mPending = false;
    else if (!mPending)
        mPending = mWindow.PostMessage(mMessage);
}

void ContainerFollower::OnMessage()
{
    if (!mPending)
        return;
    mPending = false;
    mFollow();
}

void ContainerFollower::FollowNow()
{
    mPending = false;
    mFollow();
}
