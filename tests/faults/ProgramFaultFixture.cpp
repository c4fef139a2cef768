/*
 * Defines the fixture's static volume flag, false by default, and its reason text.
 */
#include "ProgramFaultFixture.h"

bool ProgramFault::s_volumes = false;
std::string ProgramFault::s_why;
