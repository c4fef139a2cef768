#pragma once

#include <cstring>

// The value of `--name=value` among a benchmark's arguments: "" for a bare `--name`, nullptr
// when it is not there.
inline const char* commandLineOption(int argc, char** argv, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && (argv[i][length] == '=' || argv[i][length] == 0))
            return argv[i][length] == '=' ? argv[i] + length + 1 : "";
    }
    return nullptr;
}
