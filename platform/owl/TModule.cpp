#include "platform/owl/TModule.h"

#include "platform/Resources.h"

ORX::String TModule::LoadString(UINT id) const
{
    // A string table entry holds at most 65535 characters.
    std::u16string buffer(0x10000, u'\0');
    int length = LoadStringW(mHandle, id, buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return ORX::String(std::move(buffer));
}
