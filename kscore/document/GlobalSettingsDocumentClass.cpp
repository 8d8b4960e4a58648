/*
 * Describes the library document to the framework: the constructor passes on its type name, ids
 * and limits, then adds the one file type to the framework's class object. Both steps use the
 * class id worked out here, so the document class and its file type carry the same one.
 */
#include "kscore/document/GlobalSettingsDocumentClass.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileDesriptor.h"

ClassId GlobalSettingsDocumentClass::GetGlobalSettingsClassId()
{
    static ClassId id = 0;
    if (!id)
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        // Without a category the id stays 0 and is not settled: the next call asks again.
        if (category)
            id = (static_cast<ClassId>(category) << 16) | kClassIndex;
    }
    return id;
}

GlobalSettingsDocumentClass::GlobalSettingsDocumentClass()
    : ZAFDocumentClass(ORX::String(kTypeName), &kGlobalSettingsDocumentClassGuid,
                       &kTopLevelDocumentClassCategory, GetGlobalSettingsClassId(), DocClassFlag::NoFileTypes,
                       1, 1)
{
    if (IDocumentClass *framework = GetFrameworkDocClass())
    {
        // The framework part takes and drops references on the class while the type is added.
        HoldCount();
        COMPtr<IDocFileDescr> fileType(new ZAFFileDesriptor(GetGlobalSettingsClassId(), kExtension,
                                                            kFileTypeName,
                                                            FileTypeFlag::Open | FileTypeFlag::Save, 3));
        framework->AddFileType(fileType.get());
        DropHold();
    }
}
