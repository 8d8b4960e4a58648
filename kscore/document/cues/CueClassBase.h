#pragma once
// The part every cue type's class object shares: a framework class object of the cue-class category with
// its class id (worked out on each request, from the dynamic id of its family), class name, display name,
// description and the picture that lists show. A cue type derives from it and makes its cues: new ones for
// a show, and ones read back from a show's streams.

#include "kscore/document/cues/ICue.h"
#include "platform/Resources.h"
#include "platform/com/ComObject.h"

class CueClassBase
    : public ComObject<ICueClass, Also<IPersistClassObject>, Also<IGenericClassObject>, Also<IZAFClassObject>>
{
public:
    using IdGetter = ClassId (*)();

    // IZAFClassObject
    HRESULT GetClassId(ClassId *id) override;
    // The cue-class category.
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // ICueClass
    HRESULT GetTypeName(ORX::String *out) override;
    HRESULT LoadBitmap(HBITMAP *out) override;
    HRESULT GetDescription(ORX::String *out) override;

protected:
    CueClassBase(ORX::String className, IdGetter classId, ORX::String typeName, ORX::String description,
                 HMODULE module, int bitmapId);
    ~CueClassBase() override = default;

private:
    ORX::String mClassName;
    IdGetter mClassId;
    ORX::String mTypeName;
    ORX::String mDescription;
    HMODULE mModule;
    int mBitmapId;
};
