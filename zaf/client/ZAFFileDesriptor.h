#pragma once
// A file type that a client document class registers with its framework document class: its
// extension (without the dot), its description, its flags (FileTypeFlag: offered for opening, for
// saving), the format value handed on to the document, and a second value.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IDocument.h"

class ZAFFileDesriptor final : public ComObject<IDocFileDescr>
{
public:
    // A descriptor with a reference count of 0: hold it in a COMPtr.
    ZAFFileDesriptor(DWORD format, ORX::String extension, ORX::String description, DWORD flags, DWORD second);
    ZAFFileDesriptor(const ZAFFileDesriptor &) = delete;
    ZAFFileDesriptor &operator=(const ZAFFileDesriptor &) = delete;

    // Descriptors are handed over directly: only IUnknown is answered.

    // Each answers S_OK (E_POINTER for a null out pointer).
    HRESULT GetExtension(IAutoORXString *extension) override;
    HRESULT GetDescription(IAutoORXString *description) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT GetFormat(DWORD *format) override;
    HRESULT GetSecondFlags(DWORD *flags) override;

private:
    ~ZAFFileDesriptor() = default;

    DWORD mFormat;
    ORX::String mExtension;
    ORX::String mDescription;
    DWORD mFlags;
    DWORD mSecond;
};
