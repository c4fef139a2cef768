#pragma once

#include "VendorError.h"

#include <string>

namespace vendor
{

// What a login item starts, made from the item the program passes:
// - an application bundle "<Name>.app": named "<Name>.app", it starts
//   <bundle>/Contents/MacOS/<Name> (the bundle's program, named after the bundle), and its
//   entry file is "<Name>.desktop";
// - a program file: named by its file name, it starts that file; entry "<file>.desktop".
class LoginProgram
{
public:
    // Errors: InvalidArgument for a path that is neither (or whose program is missing or not
    // executable).
    static Result<LoginProgram> forPath(const std::string& posixPath);
    // The login-item name of an item, whether or not it is a valid program: its last part.
    static std::string nameOf(const std::string& posixPath);

    const std::string& name() const { return m_name; }
    const std::string& executable() const { return m_executable; }
    const std::string& entryFileName() const { return m_entryFileName; }

private:
    std::string m_name;
    std::string m_executable;
    std::string m_entryFileName;
};

} // namespace vendor
