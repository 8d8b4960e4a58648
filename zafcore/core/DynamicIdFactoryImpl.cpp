#include "zafcore/core/DynamicIdFactoryImpl.h"

#include <cstdio>

DynamicIdFactoryImpl::DynamicIdFactoryImpl(IUnknown *controller) : ComPart(controller)
{
    // The null GUID owns category 0, so the first real family gets category 1.
    WORD nullCategory = 0;
    GetId(&GUID_NULL, &nullCategory);
}

HRESULT DynamicIdFactoryImpl::GetId(const GUID *family, WORD *category)
{
    if (!family || !category)
        return E_POINTER;
    auto found = mCategories.find(*family);
    if (found == mCategories.end())
    {
        // No bound: a category reaching 0x8000 would read as a static category.
        found = mCategories.emplace(*family, static_cast<WORD>(mFamilies.size())).first;
        mFamilies.push_back(*family);
    }
    *category = found->second;
    return S_OK;
}

HRESULT DynamicIdFactoryImpl::GetGuid(WORD category, const GUID **family)
{
    if (!family)
        return E_POINTER;
    *family = nullptr;
    if (category >= mFamilies.size())
        return E_FAIL;
    *family = &mFamilies[category];
    return S_OK;
}

// "{8011, 3} " for a static id; "{{<family GUID>} (1), 1a} " for a dynamic one (the GUID left out
// when the category is unknown). Numbers are lower-case hexadecimal without padding.
HRESULT DynamicIdFactoryImpl::GetIdText(DWORD id, IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    const WORD category = static_cast<WORD>(id >> 16);
    const WORD index = static_cast<WORD>(id & 0xFFFF);
    char buffer[512];
    if (id & 0x80000000u)
    {
        std::snprintf(buffer, sizeof buffer, "{%x, %x} ", category, index);
    }
    else
    {
        std::string family = category < mFamilies.size() ? GuidToString(mFamilies[category]) : std::string();
        std::snprintf(buffer, sizeof buffer, "{%s (%x), %x} ", family.c_str(), category, index);
    }
    *text = ORX::String(buffer);
    return S_OK;
}

HRESULT DynamicIdFactoryImpl::NewRunTimeId(DWORD *id)
{
    if (!id)
        return E_POINTER;
    *id = kFirstRunTimeId + mRunTimeCounter++;
    return S_OK;
}
