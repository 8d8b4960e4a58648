/*
 * Keeps settings messages in a vector sorted by key, with one entry for each key. HandleMessage
 * finds the place by binary search and replaces or inserts there; ForEach passes the messages on
 * in key order.
 */
#include "zafcore/messages/ObjectFactoryMessageSet.h"

#include "zafcore/settings/KeyOrder.h"

#include <algorithm>

HRESULT ObjectFactoryMessageSet::HandleMessage(IMessage *message)
{
    if (!message)
        return E_POINTER;
    COMPtr<ISettingsMessage> setting;
    HRESULT hr = message->QueryInterface(ISettingsMessage::iid, setting.putVoid());
    if (FAILED(hr))
        return hr;
    COMPtr<IUnknown> keyObject;
    if (FAILED(hr = setting->GetSettingsKey(keyObject.put())))
        return hr;
    COMPtr<ISettingsRegistrarKey> key = QueryAs<ISettingsRegistrarKey>(keyObject.get());
    if (!key)
        return E_FAIL;
    auto at =
        std::lower_bound(mEntries.begin(), mEntries.end(), key, [](const Entry &entry, const auto &wanted) {
            return KeyLess(entry.key.get(), wanted.get());
        });
    // lower_bound gives the first entry not less than the key, so an equal key can only be at this
    // place.
    if (at != mEntries.end() && KeyEqual(at->key.get(), key.get()))
        *at = Entry{setting, key};
    else
        mEntries.insert(at, Entry{setting, key});
    return S_OK;
}

HRESULT ObjectFactoryMessageSet::ForEach(ISimpleMessageHandler *handler)
{
    if (!handler)
        return E_POINTER;
    const std::vector<Entry> entries = mEntries;
    HRESULT answer = S_OK;
    for (const Entry &entry : entries)
    {
        answer = handler->HandleMessage(entry.message.get());
        if (FAILED(answer))
            return answer;
    }
    // The answer of the last message's handler, or S_OK for an empty set.
    return answer;
}
