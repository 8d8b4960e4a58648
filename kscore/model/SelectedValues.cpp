/*
 * Stores the selected attributes of a view as key and value pairs, and puts them back by key. Save
 * and Load open the named stream on a storage and leave the format to Write and Read. Reading has
 * two phases: all pairs are collected first, and only a complete list is applied to the view.
 */
#include "kscore/model/SelectedValues.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <utility>
#include <vector>

namespace {
constexpr DWORD kLeadingWord = 1;
constexpr DWORD kSelectedValuesVersion = 1;
constexpr DWORD kEndMarker = 0xFFFFFFFF;
} // namespace

HRESULT WriteSelectedValues(const AttributeValues &view, IBinOutStream *stream,
                            const AttributeSelection &selection)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kLeadingWord);
    WriteUInt32(stream, kSelectedValuesVersion);
    for (DWORD i = 0; i < kMaxAttributes; ++i)
    {
        if (!selection.IsSelected(i))
            continue;
        const DWORD key = view.GetAttributeId(i);
        // A selected index may have no attribute in this view; it is left out, so no kNoIndex key
        // is written.
        if (key == kNoIndex)
            continue;
        WriteUInt32(stream, key);
        WriteUInt32(stream, view.GetValue(i));
    }
    WriteUInt32(stream, kEndMarker);
    // The writes above are not checked one by one; the stream's status answers for them all.
    return stream->GetStatus();
}

HRESULT ReadSelectedValues(const AttributeValues &view, const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    // The leading word is read only to move past it; its value is not compared. The status test
    // then ends a stream that is already failing before its version is looked at.
    ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    ReadVersion(reader, kSelectedValuesVersion);
    // Held aside so that a failure or a thrown version error leaves the view as it was.
    std::vector<std::pair<DWORD, DWORD>> values;
    for (DWORD key = ReadUInt32(reader); key != kEndMarker; key = ReadUInt32(reader))
    {
        const DWORD value = ReadUInt32(reader);
        if (FAILED(stream->GetStatus()))
            return stream->GetStatus();
        // A writer gives each attribute of a map at most once.
        if (values.size() == kMaxAttributes)
            return STG_E_DOCFILECORRUPT;
        values.emplace_back(key, value);
    }
    // Leaving the loop shows only that a key equal to the marker was returned, so the status is
    // asked once more before anything is applied.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // A view without a map has nowhere to put values; the stream has still been read to its
    // marker, and the call succeeds.
    IChannelMap *map = view.ChannelMap();
    if (!map)
        return S_OK;
    for (const auto &[key, value] : values)
    {
        if (!map->HasAttribute(key))
            continue;
        // The key splits back into its parts: 0x00030002 is channel index 3, type 2. The value is
        // in normalised form, so it does not depend on the width the attribute had when it was
        // saved.
        AttributeValueRef ref = view.GetAttributeRef(AttributeKeyChannel(key), AttributeKeyType(key));
        ref.SetNormalised(value);
    }
    return S_OK;
}

HRESULT SaveSelectedValues(const AttributeValues &view, IStorage *storage,
                           const AttributeSelection &selection)
{
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    if (!storage || !streams)
        return E_FAIL;
    COMPtr<IBinOutStream> stream;
    const HRESULT made = streams->CreateOnStorage(storage, kSelectedValuesStream, stream.put());
    // Success without a stream is also treated as a failure, so the writer gets a usable pointer.
    if (FAILED(made) || !stream)
        return FAILED(made) ? made : E_FAIL;
    return WriteSelectedValues(view, stream.get(), selection);
}

HRESULT LoadSelectedValues(const AttributeValues &view, IStorage *storage)
{
    IBinInStreamClass *streams = GetBinInStreamClass();
    if (!storage || !streams)
        return E_FAIL;
    COMPtr<IBinInStream> stream;
    const HRESULT opened = streams->CreateOnStorage(nullptr, storage, kSelectedValuesStream, stream.put());
    if (FAILED(opened) || !stream)
        return FAILED(opened) ? opened : E_FAIL;
    // The reader works on the stream that the local COMPtr keeps alive until the read returns.
    BinInStreamReader reader(stream.get());
    return ReadSelectedValues(view, reader);
}
