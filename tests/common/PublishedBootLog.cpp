/*
 * Records text written through a registered COM object as narrow strings, which Lines() hands out
 * by reference.
 */
#include "tests/common/PublishedBootLog.h"

#include "platform/ComRuntime.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFBootLog.h"

class PublishedBootLog::Log final : public ComObject<IZAFBootLog>
{
public:
    HRESULT WriteLine(IAutoORXString *text) override
    {
        lines.push_back(text->narrow());
        return S_OK;
    }
    std::vector<std::string> lines;
};

PublishedBootLog::PublishedBootLog() : mLog(new Log)
{
    CoRegisterClassObject(CLSID_ZAFBootLog, mLog.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
}

PublishedBootLog::~PublishedBootLog()
{
    // Revoked while mLog still holds the object, since members are destroyed after this body.
    CoRevokeClassObject(mCookie);
}

const std::vector<std::string> &PublishedBootLog::Lines() const
{
    return mLog->lines;
}
