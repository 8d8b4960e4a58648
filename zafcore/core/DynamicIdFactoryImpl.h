#pragma once
// Process-wide 16-bit categories of id families, each family named by a GUID, and run-time ids.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IDynamicIdFactory.h"

#include <deque>
#include <map>

class DynamicIdFactoryImpl final : public ComPart<IDynamicIdFactory>
{
public:
    // First run-time id; the ones after it follow in the order they are handed out.
    static constexpr DWORD kFirstRunTimeId = 0xFFF80000;

    explicit DynamicIdFactoryImpl(IUnknown *controller);

    HRESULT GetId(const GUID *family, WORD *category) override;
    HRESULT GetGuid(WORD category, const GUID **family) override;
    HRESULT GetIdText(DWORD id, IAutoORXString *text) override;
    HRESULT NewRunTimeId(DWORD *id) override;

private:
    std::map<GUID, WORD> mCategories;
    // The family GUID of category n is element n; a deque keeps the pointers GetGuid hands out valid.
    std::deque<GUID> mFamilies;
    DWORD mRunTimeCounter = 0;
};
