/*
 * Turns simple tags in a text into styles of an edit field. It puts the whole markup into the
 * field, then repeatedly removes the first tag and applies its effect to everything after it. A
 * later tag therefore overrides an earlier one from its own place onward. Unknown tags are removed
 * and have no effect.
 */
#include "CreditsMarkup.h"

#include "EditField.h"
#include "StringFunctions.h"

namespace brenvik {

namespace {

enum class Effect { BoldOn, BoldOff, ItalicOn, ItalicOff, FontSize, FontBack, None };

struct Tag {
    const char* name;
    Effect effect;
};

constexpr Tag kTags[] = {
    {"b", Effect::BoldOn},      {"/b", Effect::BoldOff},     {"i", Effect::ItalicOn},
    {"/i", Effect::ItalicOff},  {"font", Effect::FontSize},  {"/font", Effect::FontBack},
};

Effect effectOf(const fw::String& name)
{
    for (const Tag& tag : kTags) {
        if (name == tag.name) // ignores letter case
            return tag.effect;
    }
    return Effect::None;
}

// Applies a tag's effect to the field's selection, which runs from the tag's place to the end.
void apply(fw::EditField& field, Effect effect, const fw::String& inner, int32_t& rememberedSize)
{
    switch (effect) {
    case Effect::BoldOn: field.setSelBold(true); break;
    case Effect::BoldOff: field.setSelBold(false); break;
    case Effect::ItalicOn: field.setSelItalic(true); break;
    case Effect::ItalicOff: field.setSelItalic(false); break;
    case Effect::FontSize: {
        // For <font size="10">, the inner text is font size="10" and the second field split by
        // quotes is 10. A size of 0 or less leaves both the size and the remembered size
        // unchanged.
        const int32_t size = fw::toInt32(fw::Val(fw::NthField(inner, "\"", 2)));
        if (size > 0) {
            rememberedSize = field.SelTextSize();
            field.setSelTextSize(size);
        }
        break;
    }
    case Effect::FontBack: field.setSelTextSize(rememberedSize); break;
    case Effect::None: break;
    }
}

} // namespace

void CreditsMarkup::render(fw::EditField& field, const fw::String& markup)
{
    field.setText(markup);
    int32_t rememberedSize = 0;
    for (;;) {
        const fw::String s = field.Text();
        const int32_t p = fw::InStr(s, "<");
        // InStr counts from 1 and gives 0 when nothing is found. A "<" with no later ">" also ends
        // the loop, leaving the rest of the text as it is.
        if (p == 0)
            break;
        const int32_t q = fw::InStr(p, s, ">");
        if (q == 0)
            break;
        const int32_t n = q - p + 1;
        // For "<b>" at p = 1: q = 3, n = 3, and inner is the single character b.
        const fw::String inner = fw::Mid(s, p + 1, n - 2);
        const Effect effect = effectOf(fw::NthField(inner, " ", 1));

        field.setSelStart(p - 1);
        field.setSelLength(n);
        field.setSelText("");
        field.setSelStart(p - 1);
        field.setSelLength(fw::Len(field.Text()) - (p - 1));
        apply(field, effect, inner, rememberedSize);
    }
    field.setScrollPosition(0);
    field.setSelStart(-1);
    field.setSelLength(0);
}

} // namespace brenvik
