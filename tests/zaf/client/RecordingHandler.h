/*
 * Adds the handler's name to a log for each offered message, and "gone " plus the name on
 * destruction, so one list shows both delivery order and lifetime. The log is borrowed and must
 * outlive the handler.
 */
#pragma once
// A reference-counted message handler for tests: it logs the messages it is offered and consumes
// them when told to.

#include "zaf/client/ZAFMessageHandler.h"

#include <string>
#include <vector>

class RecordingHandler final : public ZAFMessageHandler
{
public:
    RecordingHandler(std::vector<std::string> *log, std::string name, bool consumes = false)
        : mLog(log), mName(std::move(name)), mConsumes(consumes)
    {
    }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid != IID_IUnknown && iid != IMessageHandler::iid)
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IMessageHandler *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    LONG HandleMessage(IMessage *message) override
    {
        mLog->push_back(mName);
        if (mConsumes)
            return 1;
        // A message that is not consumed goes on to the base class, whose answer is returned.
        return ZAFMessageHandler::HandleMessage(message);
    }

    IMessageHandler *AsHandler() { return this; }
    // Starts at zero: the creator has to take a reference, and the Release that brings the count
    // back to zero deletes the object.
    ULONG refs = 0;

private:
    // Private, so a handler cannot live on the stack and Release is the way to end it.
    ~RecordingHandler() override { mLog->push_back("gone " + mName); }
    std::vector<std::string> *mLog;
    std::string mName;
    bool mConsumes;
};
