#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cocoa {

struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RgbColor&) const = default;
};

// Character attributes of a run. An empty font name means the default font, a missing colour
// the default text colour of whoever draws the text.
struct TextAttributes {
    static constexpr double kDefaultPointSize = 12.0;

    std::string fontName; // UTF-8
    double pointSize = kDefaultPointSize;
    std::optional<RgbColor> color;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextAttributes&) const = default;
};

// A stretch of the text with one set of attributes; positions count UTF-16 units.
struct AttributedRun {
    size_t start = 0;
    size_t length = 0;
    TextAttributes attributes;
    bool operator==(const AttributedRun&) const = default;
};

// Text with character attributes: what an RTF document reads as. Runs cover the text without
// gaps, in order, and neighbouring runs never share the same attributes.
class AttributedText {
public:
    AttributedText() = default;
    static AttributedText plain(std::u16string_view text, const TextAttributes& attributes = {});

    void append(std::u16string_view text, const TextAttributes& attributes);

    const std::u16string& text() const { return m_text; }
    const std::vector<AttributedRun>& runs() const { return m_runs; }
    bool isEmpty() const { return m_text.empty(); }
    // The attributes at a position; the default attributes past the end.
    TextAttributes attributesAt(size_t position) const;

    bool operator==(const AttributedText&) const = default;

private:
    std::u16string m_text;
    std::vector<AttributedRun> m_runs;
};

} // namespace cocoa
