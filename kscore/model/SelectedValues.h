#pragma once
// The values of the selected attributes of a view's block, kept by attribute key, so that they can be
// stored beside a show object and put back later.
//
// "SelAttr" form (u32 little-endian): 1, the version 1, then for each selected attribute in ascending
// index order its key ((channel index << 16) | type) and its normalised value, then 0xFFFFFFFF. Reading
// puts back only the values whose key the view's map still has, and marks nothing. A newer version throws
// NeedAppUpdate before any value changes; more pairs than a map has attributes, or a stream that ends
// before the end marker, fail the read with nothing changed.

#include "kscore/model/AttributeSelection.h"
#include "platform/Storage.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

class AttributeValues;

inline constexpr char16_t kSelectedValuesStream[] = u"SelAttr";

HRESULT WriteSelectedValues(const AttributeValues &view, IBinOutStream *stream,
                            const AttributeSelection &selection);
HRESULT ReadSelectedValues(const AttributeValues &view, const BinInStreamReader &reader);
// The same on the framework stream "SelAttr" of the storage.
HRESULT SaveSelectedValues(const AttributeValues &view, IStorage *storage,
                           const AttributeSelection &selection);
HRESULT LoadSelectedValues(const AttributeValues &view, IStorage *storage);
