/*
 * Writes and reads a plan item's fixture as two 32-bit words, place first, so even a reference to
 * nothing takes up the same room in the stream.
 */
#include "kscore/document/ShowItemRefStreamer.h"

HRESULT ShowItemRefStreamer::SaveItemRef(IBinOutStream *stream, IUnknown *owner)
{
    if (!stream)
        return E_POINTER;
    LONG place = -1;
    if (owner && mFixtures && FAILED(mFixtures->IndexOf(owner, &place)))
        place = -1;
    const DWORD index = place < 0 ? kNoFixture : static_cast<DWORD>(place);
    // Unsigned negation wraps: place 3 gives 0xFFFFFFFD, place 0 gives 0.
    const DWORD check = place < 0 ? kNoFixtureCheck : 0u - index;
    HRESULT hr = stream->WriteUInt32(index);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(check);
    return hr;
}

HRESULT ShowItemRefStreamer::LoadItemRef(IBinInStream *stream, IUnknown **owner)
{
    if (!stream || !owner)
        return E_POINTER;
    *owner = nullptr;
    DWORD index = 0;
    DWORD check = 0;
    HRESULT hr = stream->ReadUInt32(&index);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt32(&check);
    if (FAILED(hr))
        return hr;
    if (index == kNoFixture)
        return S_OK;
    DWORD count = 0;
    if (mFixtures)
        mFixtures->GetCount(&count);
    // Without a container the count stays 0, so every stored place is refused here.
    if (index >= count)
        return STG_E_DOCFILECORRUPT;
    return mFixtures->GetItem(index, owner);
}
