// Packs the application's resource file.
//   pack_resources OUTPUT KIND:NUMBER:FILE...     (KIND is "picture" or "sound")

#include "ResourceFileWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Item {
    uint32_t kind = 0;
    int32_t number = 0;
    std::string path;
};

bool parseItem(const std::string& arg, Item& item)
{
    const size_t first = arg.find(':');
    const size_t second = first == std::string::npos ? first : arg.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string kind = arg.substr(0, first);
    item.kind = kind == "picture" ? fw::kResourcePicture : kind == "sound" ? fw::kResourceSound : 0;
    try {
        size_t used = 0;
        const std::string number = arg.substr(first + 1, second - first - 1);
        item.number = std::stoi(number, &used);
        if (used != number.size())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    item.path = arg.substr(second + 1);
    return item.kind != 0 && !item.path.empty();
}

bool addFile(fw::ResourceFileWriter& writer, const Item& item)
{
    std::ifstream in(item.path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "pack_resources: cannot read %s\n", item.path.c_str());
        return false;
    }
    if (auto error = writer.add(item.kind, item.number, bytes); error != fw::ResourceError::None) {
        std::fprintf(stderr, "pack_resources: %s: %s\n", item.path.c_str(), fw::resourceErrorText(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_resources OUTPUT KIND:NUMBER:FILE...\n");
        return 2;
    }
    fw::ResourceFileWriter writer;
    for (int i = 2; i < argc; ++i) {
        Item item;
        if (!parseItem(argv[i], item)) {
            std::fprintf(stderr, "pack_resources: bad item %s\n", argv[i]);
            return 2;
        }
        if (!addFile(writer, item))
            return 1;
    }
    if (auto error = writer.save(argv[1]); error != fw::ResourceError::None) {
        std::fprintf(stderr, "pack_resources: %s: %s\n", argv[1], fw::resourceErrorText(error));
        return 1;
    }
    return 0;
}
