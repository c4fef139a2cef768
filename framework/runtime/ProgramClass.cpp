/*
 * Checks a program class declaration against the class table and adds it as a new class of kind
 * Program. The name, then the superclass, then each event in declaration order is checked. The
 * first failure is returned as the error, and nothing is added for a refused declaration.
 */
#include "ProgramClass.h"

#include "ClassTable.h"
#include "Declaration.h"

namespace fw {

Result<const ClassInfo*> declareProgramClass(const ProgramClassDeclaration& declaration)
{
    ClassTable& table = ClassTable::instance();
    const std::string& name = declaration.name;
    // A name longer than 255 characters is refused even when it is an identifier.
    if (!Declaration::isIdentifier(name) || name.size() > 255)
        return RuntimeError::make(RuntimeErrorCode::InvalidArgument, "bad program class name \"" + name + "\"");
    ClassDraft draft;
    draft.name = name;
    draft.kind = ClassKind::Program;
    draft.factory = declaration.factory;
    draft.superclass = table.find(declaration.superclass);
    if (!draft.superclass)
        return RuntimeError::make(RuntimeErrorCode::UnknownClass, "the program class \"" + name +
                                                                       "\" has an unknown superclass \"" +
                                                                       declaration.superclass + "\"");
    for (const auto& event : declaration.events) {
        // The search starts at the superclass, not the new class, so each event must already be
        // declared somewhere above it; the found entry's slot keys the implementation.
        const EventEntry* declared = table.findEventInChain(*draft.superclass, event.declaration);
        if (!declared)
            return RuntimeError::make(RuntimeErrorCode::UnknownMember,
                                      "no superclass of \"" + name + "\" declares the event \"" +
                                          event.declaration + "\"");
        if (!event.function)
            return RuntimeError::make(RuntimeErrorCode::InvalidArgument,
                                      "the event \"" + event.declaration + "\" of \"" + name +
                                          "\" has no function");
        // Keyed by slot: two entries whose declarations resolve to the same slot are refused as a
        // duplicate.
        if (!draft.eventImplementations.emplace(declared->slot, event.function).second)
            return RuntimeError::make(RuntimeErrorCode::DuplicateName,
                                      "the event \"" + event.declaration + "\" of \"" + name +
                                          "\" is implemented twice");
    }
    return table.add(std::move(draft));
}

} // namespace fw
