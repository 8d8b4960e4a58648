/*
 * Keeps one question for the whole process, which one function sets and the other asks; an empty
 * path answers false without asking it.
 */
#include "platform/OpenDocumentFiles.h"

#include <utility>

namespace {
OpenDocumentFileQuestion &installedQuestion()
{
    static OpenDocumentFileQuestion question;
    return question;
}
} // namespace

void SetOpenDocumentFileQuestion(OpenDocumentFileQuestion question)
{
    installedQuestion() = std::move(question);
}

bool IsOpenDocumentFile(const std::string &path)
{
    const OpenDocumentFileQuestion &question = installedQuestion();
    return !path.empty() && question && question(path);
}
