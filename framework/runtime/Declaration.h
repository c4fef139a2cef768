#pragma once

#include "RuntimeError.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A member's declaration in the host language, as plug-ins register it: a name, an optional
// parameter list and an optional result type, e.g.
//   "Item(index as integer) as CocoaMenuItemKWB", "Title as String",
//   "QuadToQuadMatrix(frompoints() as object, topoints() as object)".
// Parsing only checks the form; members are bound by the exact text, never by the parse.
class Declaration {
public:
    struct Parameter {
        std::string name;
        std::string type;
        bool isArray = false;
        bool byRef = false;
    };

    static constexpr std::size_t kMaxLength = 1024;
    static constexpr std::size_t kMaxParameters = 64;

    static Result<Declaration> parse(std::string_view text);

    const std::string& name() const { return m_name; }
    bool hasParameterList() const { return m_hasParameterList; }
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    const std::string& resultType() const { return m_resultType; }
    // "Name as Type" with no parameter list: a computed property, which may have a setter.
    bool isComputedProperty() const { return !m_hasParameterList && !m_resultType.empty(); }

    static bool isIdentifier(std::string_view text);

private:
    std::string m_name;
    bool m_hasParameterList = false;
    std::vector<Parameter> m_parameters;
    std::string m_resultType;
};

} // namespace fw
