#pragma once
// A face a sorted container's comparer may offer beside IContainerCompare when its order is that of a text
// of each object (a name, say): a sorted view made over many objects then takes each object's text once and
// sorts the texts, rather than asking the comparer about every pair it compares.

#include "zaf/interfaces/IContainer.h"

struct IContainerSortKeys : IUnknown
{
    static constexpr IID iid = MakeGuid("{3FDCA2D5-1DDF-4138-ACB7-BB7F44FD7F42}");
    // The object's text: S_OK with the text, S_FALSE for an object without one, E_NOTIMPL when the
    // comparer's order is no order of texts (the view then asks Compare). Where it answers, Compare answers
    // as the texts compare (by their UTF-16 units), an object without a text after every object with one
    // and equal to another without, and the whole order the other way round when IsDescending.
    virtual HRESULT GetSortKey(IUnknown *object, IAutoORXString *key) = 0;
    virtual BOOL IsDescending() = 0;
};
