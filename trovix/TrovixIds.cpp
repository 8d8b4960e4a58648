/*
 * Works out the class ids at run time, since their upper halves are asked of the framework.
 */
#include "trovix/TrovixIds.h"

#include "zaf/client/FrameworkServices.h"

ClassId TrovixCueClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // A category of 5 gives 0x50021: 5 in the high word, index 33 (0x21) in the low.
    return (static_cast<ClassId>(category) << 16) | kTrovixCueClassIndex;
}

ClassId TrovixExecutorClassId()
{
    DWORD id = 0;
    return *MakeDynamicId(&id, kTrovixExecutorFamily, kTrovixExecutorClassIndex);
}

ClassId MediaDocumentClassId()
{
    DWORD id = 0;
    return *MakeDynamicId(&id, kMediaDocumentFamily, kMediaDocumentClassIndex);
}

ClassId MediaOutputViewClassId()
{
    DWORD id = 0;
    return *MakeDynamicId(&id, kMediaDocumentFamily, kMediaOutputViewClassIndex);
}
