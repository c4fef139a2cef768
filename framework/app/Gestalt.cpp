/*
 * Answers system-fact selectors, with a test override map consulted before the built-in answer. An
 * override holding std::nullopt makes the selector fail even where the system would answer it.
 */
#include "Gestalt.h"

#include <map>
#include <string>

namespace fw
{

namespace
{

std::map<std::string, std::optional<int32_t>, std::less<>>& overrides()
{
    // std::less<> lets find take the string_view without first building a std::string.
    static std::map<std::string, std::optional<int32_t>, std::less<>> answers;
    return answers;
}

std::optional<int32_t> systemAnswer(std::string_view selector)
{
    if (selector == "sys2")
        return kGestaltSystemMinor;
    return std::nullopt;
}

} // namespace

bool Gestalt(std::string_view selector, int32_t& result)
{
    auto it = overrides().find(selector);
    std::optional<int32_t> answer = it != overrides().end() ? it->second : systemAnswer(selector);
    if (!answer)
        return false;
    result = *answer;
    return true;
}

void setGestaltAnswer(std::string_view selector, std::optional<int32_t> answer)
{
    overrides().insert_or_assign(std::string(selector), answer);
}

void clearGestaltAnswers()
{
    overrides().clear();
}

} // namespace fw
