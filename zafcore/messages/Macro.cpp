/*
 * Implements a message list with a name, two texts and a shortcut, and the bookkeeping behind its
 * default names. One table shared by the whole process counts the numbers used in the names of
 * living objects. The default constructor and copying ask it for the lowest free number, while
 * setName and the destructor keep it up to date. The table has no lock, so names may change on one
 * thread only. Objects about to be loaded or copied into start unnamed and can take a number only
 * once their content has arrived.
 */
#include "zafcore/messages/Macro.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IBinStream.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
constexpr WORD kMacroVersion = 1;

// The plain messages of a list, counted through the lists among them (a list never holds itself).
DWORD countMessages(IMessageContainer *list)
{
    // A list of one plain message and one block with two plain messages gives 3: the block itself
    // is not counted. size starts at 0, so a list whose count cannot be read adds nothing.
    DWORD count = 0;
    DWORD size = 0;
    list->GetCount(&size);
    for (DWORD i = 0; i < size; ++i)
    {
        COMPtr<IMessage> message;
        if (FAILED(list->GetAt(i, message.put())) || !message)
            continue;
        if (COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message.get()))
            count += countMessages(inner.get());
        else
            ++count;
    }
    return count;
}
} // namespace

namespace {
// The numbers n of the live macros named "Macro<n>" (written without leading zeros, at most nine digits),
// with how many macros have each, and the least number that may be free: every number below it is taken.
// Kept as names come and go, so a default name is found at once however many macros live (a show makes two
// for each cue it makes, and a cue text of many thousand cues is imported at once).
struct DefaultNames
{
    std::unordered_map<std::size_t, std::size_t> taken;
    std::size_t firstFree = 1;
};

DefaultNames &Names()
{
    // Allocated once and never deleted, so a macro destroyed during static destruction can still
    // give its number back.
    static DefaultNames *const names = new DefaultNames;
    return *names;
}

// Accepts only the form that MakeDefaultMacroName writes: "Macro12" gives 12, while "Macro",
// "Macro07" and "Macro1a" give nothing. The limit of nine digits keeps n within 32 bits.
std::optional<std::size_t> DefaultNumberOf(const ORX::String &name)
{
    constexpr char16_t kPrefix[] = u"Macro";
    constexpr std::size_t kPrefixLength = 5;
    constexpr std::size_t kMaxDigits = 9;
    const char16_t *text = name.utf16();
    const std::size_t length = name.length();
    if (length <= kPrefixLength || length > kPrefixLength + kMaxDigits ||
        std::char_traits<char16_t>::compare(text, kPrefix, kPrefixLength) != 0 || text[kPrefixLength] == u'0')
        return std::nullopt;
    std::size_t n = 0;
    for (std::size_t i = kPrefixLength; i < length; ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(text[i] - u'0');
    }
    return n;
}

void TakeNumberOf(const ORX::String &name)
{
    // firstFree stays as it is even when its own number is taken here; MakeDefaultMacroName moves
    // past taken numbers when it next looks.
    if (const std::optional<std::size_t> n = DefaultNumberOf(name))
        ++Names().taken[*n];
}

void ReleaseNumberOf(const ORX::String &name)
{
    const std::optional<std::size_t> n = DefaultNumberOf(name);
    if (!n)
        return;
    DefaultNames &names = Names();
    const auto found = names.taken.find(*n);
    // With two macros named "Macro3", the first release only lowers the count from 2 to 1; the
    // number becomes free with the second.
    if (found == names.taken.end() || --found->second > 0)
        return;
    names.taken.erase(found);
    // Keeps the rule that everything below firstFree is taken: with firstFree at 6, releasing 2
    // sets it to 2, and releasing 8 leaves it at 6.
    names.firstFree = std::min(names.firstFree, *n);
}
} // namespace

Macro::Macro(Unnamed) : ComAggregateMore(nullptr)
{
    SetDiagnosticName("Macro");
}

Macro::Macro() : Macro(Unnamed{})
{
    setName(MakeDefaultMacroName());
}

Macro::~Macro()
{
    ReleaseNumberOf(mName);
}

// The old number goes back before the new one is taken, so giving a macro the name it already has
// leaves the count for that number unchanged.
void Macro::setName(ORX::String name)
{
    ReleaseNumberOf(mName);
    mName = std::move(name);
    TakeNumberOf(mName);
}

ORX::String Macro::MakeDefaultMacroName()
{
    // The search reserves nothing: two calls in a row give the same name unless setName takes the
    // number in between.
    DefaultNames &names = Names();
    while (names.taken.count(names.firstFree) != 0)
        ++names.firstFree;
    return ORX::String(("Macro" + std::to_string(names.firstFree)).c_str());
}

HRESULT Macro::CreateFromStream(IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *macro = new Macro(Unnamed{});
    // Holds the new macro while it loads, so the early return below destroys it. On success the
    // AddRef on the interface handed out keeps it alive after this pointer lets go.
    COMPtr<IUnknown> identity(macro->InnerUnknown());
    const HRESULT hr = macro->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = static_cast<IPersistObject *>(macro);
    (*out)->AddRef();
    return S_OK;
}

HRESULT Macro::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    WORD version = 0;
    HRESULT hr = stream->ReadUInt16(&version);
    if (FAILED(hr))
        return hr;
    if (version != kMacroVersion)
        return ZAF_E_LIST_VERSION;
    // All fields are read into locals first. MessageContainer::Load comes last because its success
    // replaces the messages; no failure is possible after it, so name, texts, shortcut and
    // messages change together or not at all.
    ORX::String name;
    ORX::String secondText;
    ORX::String menuPath;
    ShortcutKey shortcut;
    if (FAILED(hr = stream->ReadString(&name)) || FAILED(hr = stream->ReadString(&secondText)) ||
        FAILED(hr = stream->ReadString(&menuPath)) || FAILED(hr = shortcut.Read(stream)) ||
        FAILED(hr = stream->GetStatus()) || FAILED(hr = MessageContainer::Load(stream)))
        return hr;
    setName(std::move(name));
    mSecondText = std::move(secondText);
    mMenuPath = std::move(menuPath);
    mShortcut = shortcut;
    return S_OK;
}

HRESULT Macro::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The order of these writes must match the reads in Load, with the message list at the end.
    stream->WriteUInt16(kMacroVersion);
    stream->WriteString(&mName);
    stream->WriteString(&mSecondText);
    stream->WriteString(&mMenuPath);
    HRESULT hr = mShortcut.Write(stream);
    if (FAILED(hr))
        return hr;
    return MessageContainer::Save(stream);
}

HRESULT Macro::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::Macro;
    return S_OK;
}

HRESULT Macro::GetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    *name = mName;
    return S_OK;
}

HRESULT Macro::GetSecondText(IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    *text = mSecondText;
    return S_OK;
}

HRESULT Macro::GetMenuPath(IAutoORXString *path)
{
    if (!path)
        return E_POINTER;
    *path = mMenuPath;
    return S_OK;
}

HRESULT Macro::Reserved6(IUnknown **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

// The key takes the upper 16 bits and the modifiers the lower 16: key 0x70 with modifiers 2 gives
// 0x00700002, which SetAccelerator splits the same way.
HRESULT Macro::GetAccelerator(DWORD *accelerator)
{
    if (!accelerator)
        return E_POINTER;
    *accelerator = (mShortcut.Key() << 16) | (mShortcut.Modifiers() & 0xFFFF);
    return S_OK;
}

HRESULT Macro::GetMessageCount(DWORD *count)
{
    if (!count)
        return E_POINTER;
    *count = countMessages(static_cast<IMessageContainer *>(this));
    return S_OK;
}

HRESULT Macro::GetSavedSize(DWORD *size)
{
    if (!size)
        return E_POINTER;
    *size = 0;
    COMPtr<IBinOutStreamClass> streams;
    HRESULT hr = GetZAFClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
    if (FAILED(hr))
        return hr;
    COMPtr<IBinOutStream> counter;
    if (FAILED(hr = streams->CreateDummy(counter.put())))
        return hr;
    // The counting stream starts behind its header: the macro's size is what its Save adds.
    DWORD start = 0;
    DWORD end = 0;
    // A position of 16 before Save and 116 after it gives a size of 100. If a step fails, the
    // caller's size remains 0.
    if (FAILED(hr = counter->GetPosition(&start)) || FAILED(hr = Save(counter.get())) ||
        FAILED(hr = counter->GetPosition(&end)))
        return hr;
    *size = end - start;
    return S_OK;
}

HRESULT Macro::makeCopy(IMacro **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *copy = new Macro(Unnamed{});
    COMPtr<IUnknown> identity(copy->InnerUnknown());
    // Cloning the messages is the step that can fail, so it comes before the copy takes a name and
    // its number.
    const HRESULT hr = copy->CopyMessagesFrom(*this);
    if (FAILED(hr))
        return hr;
    copy->mSecondText = mSecondText;
    copy->mMenuPath = mMenuPath;
    copy->mShortcut = mShortcut;
    // The source still holds its own name, so the copy gets another: copying the only macro,
    // "Macro1", gives "Macro2".
    copy->setName(MakeDefaultMacroName());
    *out = static_cast<IMacro *>(copy);
    (*out)->AddRef();
    return S_OK;
}

HRESULT Macro::Clone(IMacro **out)
{
    return makeCopy(out);
}

HRESULT Macro::Clone(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    // makeCopy sets this to null before it can fail, so the caller also gets null on failure.
    IMacro *copy = nullptr;
    const HRESULT hr = makeCopy(&copy);
    *out = copy;
    return hr;
}

HRESULT Macro::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    // Goes through setName because assigning mName directly would leave the old number marked as
    // taken.
    setName(*name);
    return S_OK;
}

HRESULT Macro::SetSecondText(IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    mSecondText = *text;
    return S_OK;
}

HRESULT Macro::SetMenuPath(IAutoORXString *path)
{
    if (!path)
        return E_POINTER;
    mMenuPath = *path;
    return S_OK;
}

HRESULT Macro::SetAccelerator(DWORD accelerator)
{
    mShortcut = ShortcutKey(accelerator & 0xFFFF, accelerator >> 16);
    return S_OK;
}

HRESULT Macro::Reserved7(IUnknown *)
{
    return E_NOTIMPL;
}

IAction *Macro::MakeRenameAction(IAutoORXString *)
{
    return nullptr;
}

HRESULT MacroClass::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return E_FAIL;
    return zaf_detail::CreateAndQuery<Macro>(iid, out);
}

HRESULT MacroClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    return Macro::CreateFromStream(stream, out);
}
