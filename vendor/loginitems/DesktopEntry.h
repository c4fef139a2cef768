#pragma once

#include <string>
#include <string_view>

namespace vendor
{

// The few keys of a desktop entry file (the XDG desktop entry format) that login items use:
// Name, Exec and Hidden of the [Desktop Entry] group. Localised keys (Name[de]) are not read.
class DesktopEntry
{
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    struct Fields {
        std::string name;
        std::string exec;
        bool hidden = false;
    };

    static Fields parse(std::string_view text);
    // An autostart entry that starts the program, named `name`. Empty when the name or the
    // program path holds a control character (no desktop entry can carry it safely).
    static std::string compose(std::string_view name, std::string_view program);

    // A string value with its escapes (\s \n \t \r \\) read.
    static std::string unescapeValue(std::string_view value);
    // A string value written with those escapes (a leading blank as \s).
    static std::string escapeValue(std::string_view text);
    // One quoted argument of Exec (before escapeValue): "..." with \ before " ` $ and \, and
    // every % doubled so that no field code is read in it.
    static std::string quoteArgument(std::string_view argument);
};

} // namespace vendor
