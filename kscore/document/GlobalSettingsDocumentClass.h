#pragma once
// The class object of the global fixture-library document: the framework document type "Kestrane Global
// Settings Document" with the one file type "ksflib". It offers no file types to File Open or File New (the
// show document class opens the library itself), allows one document, and has a class id of its own, the
// core's id 5 (id 2 is the light's persistent class).

#include "kscore/document/GlobalSettingsDocument.h"
#include "zaf/client/ZAFDocumentClass.h"

#include <functional>

inline constexpr GUID kGlobalSettingsDocumentClassGuid = MakeGuid("{FE79A4F1-7DBB-11D3-9201-566D99000000}");
// The category of top-level document classes, which the host registers with its document manager.
inline constexpr GUID kTopLevelDocumentClassCategory = MakeGuid("{0AE13F61-6A62-11D3-80B3-005004AD3C53}");

class GlobalSettingsDocumentClass final : public ZAFDocumentClass<GlobalSettingsDocument>
{
public:
    static constexpr WORD kClassIndex = 5;
    static constexpr const char *kTypeName = "Kestrane Global Settings Document";
    static constexpr const char *kExtension = "ksflib";
    static constexpr const char *kFileTypeName = "Kestrane Fixture Library";

    GlobalSettingsDocumentClass();
    // (the core's id category << 16) | 5, computed once.
    static ClassId GetGlobalSettingsClassId();

    // Where the documents made from now on report a library that does not read (the diagnostics log has it
    // always); nothing else when none is set.
    void SetReporter(std::function<void(const ORX::String &text)> reporter)
    {
        mReporter = std::move(reporter);
    }
    const std::function<void(const ORX::String &text)> &Reporter() const { return mReporter; }

private:
    ~GlobalSettingsDocumentClass() override = default;

    std::function<void(const ORX::String &text)> mReporter;
};
