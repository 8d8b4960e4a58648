#pragma once
// Object diagnostics: the mix-in that lets the framework follow live objects. It answers IObjInfo
// with a diagnostic name and announces its object on the framework's broadcast subject when it is
// made (ZafDiag::ObjectCreated) and when it goes (ZafDiag::ObjectGone), with the address of its
// IObjInfo face as the data. QueryInterface, AddRef and Release are the embedding object's; the
// face is not reachable through the embedding object's QueryInterface.

#include "platform/OrxString.h"
#include "zaf/interfaces/IObjectServices.h"

#include <cstddef>

class ZAFObjectDiags : public IObjInfo
{
public:
    ZAFObjectDiags(const ZAFObjectDiags &) = delete;
    ZAFObjectDiags &operator=(const ZAFObjectDiags &) = delete;

    // The name's UTF-8 text, valid while the name is unchanged.
    HRESULT GetName(const char **name) override;

    void SetDiagnosticName(const ORX::String &name) { mName = name; }
    const ORX::String &DiagnosticName() const { return mName; }

protected:
    // Both announce the object once; one named here is announced with its name. An object made before the
    // broadcast subject can be reached is not announced.
    ZAFObjectDiags();
    explicit ZAFObjectDiags(const char *name);
    virtual ~ZAFObjectDiags();

private:
    void NotifyCreated();

    ORX::String mName;
};

// A diagnostic name fixed at compile time.
template <std::size_t N> struct DiagnosticName
{
    constexpr DiagnosticName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    char text[N];
};

// The diagnostics of a class that lists them among the COM toolkit's entries, which are built without
// arguments, and still announces its object with its name: NamedObjectDiags<"Name">.
template <DiagnosticName Name> class NamedObjectDiags : public ZAFObjectDiags
{
protected:
    NamedObjectDiags() : ZAFObjectDiags(Name.text) {}
    ~NamedObjectDiags() override = default;
};

// Raises the framework's diagnostic error message (ZafDiag::Error with a ZafDiag::ErrorRecord); the broadcast
// subject's answer, E_FAIL when the framework cannot be reached.
HRESULT TraceError(const char *text);
