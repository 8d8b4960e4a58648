/*
 * Builds, searches and copies the nodes of a storage tree and checks the names and modes that
 * callers pass in. Lookups go through IndexOf, whose name comparison ignores case, so two names
 * that differ in case alone mean one element. A parent holds its children through shared pointers,
 * and an open object may hold a node for longer; the detached flag tells it that the node has left
 * the tree.
 */
#include "platform/StorageNode.h"

#include "platform/OrxString.h"

#include <cstring>

namespace {
constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;
constexpr DWORD kOfferedFlags = kAccessMask | kShareMask | STGM_CREATE;

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

std::shared_ptr<StorageNode> StorageNode::MakeStorage(std::u16string name)
{
    auto node = std::make_shared<StorageNode>();
    node->name = std::move(name);
    node->type = STGTY_STORAGE;
    return node;
}

std::shared_ptr<StorageNode> StorageNode::MakeStream(std::u16string name)
{
    auto node = std::make_shared<StorageNode>();
    node->name = std::move(name);
    node->type = STGTY_STREAM;
    return node;
}

std::shared_ptr<StorageNode> StorageNode::Find(std::u16string_view elementName) const
{
    std::size_t index = IndexOf(elementName);
    return index < children.size() ? children[index] : nullptr;
}

std::size_t StorageNode::IndexOf(std::u16string_view elementName) const
{
    std::size_t index = 0;
    while (index < children.size() && !SameElementName(children[index]->name, elementName))
        ++index;
    return index;
}

void StorageNode::Detach()
{
    detached = true;
    // Each node carries its own flag, since a StorageObject open deep in the tree looks at its own
    // node and not at the parents.
    for (const auto &child : children)
        child->Detach();
}

std::shared_ptr<StorageNode> StorageNode::DeepCopy() const
{
    // The detached flag is not copied: a copy starts attached even when its source was removed.
    auto copy = std::make_shared<StorageNode>();
    copy->name = name;
    copy->type = type;
    copy->clsid = clsid;
    copy->data = data;
    copy->children.reserve(children.size());
    for (const auto &child : children)
        copy->children.push_back(child->DeepCopy());
    return copy;
}

bool SameElementName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           ORX::String(std::u16string(a)).EqualsNoCase(ORX::String(std::u16string(b)));
}

HRESULT CheckElementName(const char16_t *name)
{
    if (!name)
        return STG_E_INVALIDPOINTER;
    std::u16string_view text(name);
    if (text.empty() || text.size() > kMaxElementNameLength)
        return STG_E_INVALIDNAME;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (c == u'\\' || c == u'/' || c == u':' || c == u'!')
            return STG_E_INVALIDNAME;
        if (IsHighSurrogate(c))
        {
            // A pair such as D83D DE00 counts as two units of the length and passes; the extra
            // step below keeps its low half from being taken for a lone one.
            if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1]))
                return STG_E_INVALIDNAME;
            ++i;
        }
        else if (IsLowSurrogate(c))
            return STG_E_INVALIDNAME;
    }
    return S_OK;
}

HRESULT CheckMode(DWORD mode, bool allowCreate)
{
    if ((mode & ~kOfferedFlags) != 0 || (mode & kAccessMask) == kAccessMask)
        return STG_E_INVALIDFLAG;
    // The share values go up in steps of 0x10 to STGM_SHARE_DENY_NONE (0x40), so 0x50 to 0x70 are
    // refused here; 0, no share value at all, passes.
    if ((mode & kShareMask) > STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && !allowCreate)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

HRESULT FillStat(STATSTG *stat, DWORD flags, DWORD type, const std::u16string *name, std::uint64_t size,
                 DWORD mode, const CLSID &clsid)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME)
        return STG_E_INVALIDFLAG;
    *stat = STATSTG{};
    if (flags == STATFLAG_DEFAULT && name)
    {
        // A name of 5 units takes (5 + 1) * 2 = 12 bytes with its terminator.
        std::size_t bytes = (name->size() + 1) * sizeof(char16_t);
        auto *copy = static_cast<char16_t *>(CoTaskMemAlloc(bytes));
        if (!copy)
            return E_OUTOFMEMORY;
        std::memcpy(copy, name->c_str(), bytes);
        stat->pwcsName = copy;
    }
    stat->type = type;
    stat->cbSize = size;
    stat->grfMode = mode;
    stat->clsid = clsid;
    return S_OK;
}
