#include "presets/XmlNestingGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <juce_core/juce_core.h>

namespace
{
using Byte = unsigned char;
constexpr size_t npos = ~(size_t) 0;

// The XML text JUCE's getXmlFromBinary would parse: after a "VC2!" header the first
// min(n, size - 8) bytes; without the header the bytes themselves. JUCE stops at a zero byte.
struct XmlText
{
    const Byte* data = nullptr;
    size_t size = 0;
};

bool locateXmlText (const Byte* bytes, size_t length, XmlText& text)
{
    static constexpr Byte magic[] = { 'V', 'C', '2', '!' };

    if (length >= 8 && std::memcmp (bytes, magic, 4) == 0)
    {
        const auto n = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16)
                       | ((uint32_t) bytes[7] << 24);
        if (n == 0 || (n & 0x80000000u) != 0)
            return false; // JUCE parses nothing

        text = { bytes + 8, std::min ((size_t) n, length - 8) };
    }
    else
    {
        text = { bytes, length };
    }

    if (auto* zero = static_cast<const Byte*> (std::memchr (text.data, 0, text.size)))
        text.size = (size_t) (zero - text.data);

    return true;
}

// The length of the well-formed UTF-8 sequence at i (up to U+10FFFF, no overlong forms), or 0.
// Surrogate code points are let through: JUCE decodes them like any other three-byte form.
size_t sequenceLength (const XmlText& t, size_t i)
{
    const Byte b = t.data[i];
    if (b < 0x80)
        return 1;

    size_t extra = 0;
    Byte low = 0x80, high = 0xbf; // allowed range of the second byte
    if (b >= 0xc2 && b <= 0xdf)
        extra = 1;
    else if (b >= 0xe0 && b <= 0xef)
    {
        extra = 2;
        if (b == 0xe0)
            low = 0xa0;
    }
    else if (b >= 0xf0 && b <= 0xf4)
    {
        extra = 3;
        if (b == 0xf0)
            low = 0x90;
        if (b == 0xf4)
            high = 0x8f;
    }
    else
        return 0;

    if (i + extra >= t.size || t.data[i + 1] < low || t.data[i + 1] > high)
        return 0;
    for (size_t k = 2; k <= extra; ++k)
        if ((t.data[i + k] & 0xc0) != 0x80)
            return 0;

    return extra + 1;
}

bool matchesAt (const XmlText& t, size_t at, const char* ascii)
{
    const auto n = std::strlen (ascii);
    return at + n <= t.size && std::memcmp (t.data + at, ascii, n) == 0;
}

size_t findFrom (const XmlText& t, size_t from, const char* ascii)
{
    const auto n = std::strlen (ascii);
    for (size_t i = from; i + n <= t.size; ++i)
        if (t.data[i] == (Byte) ascii[0] && std::memcmp (t.data + i, ascii, n) == 0)
            return i;
    return npos;
}

bool matchesIgnoringCaseAt (const Byte* p, size_t available, const char* ascii)
{
    const auto n = std::strlen (ascii);
    if (available < n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) p[k]) != (juce::juce_wchar) ascii[k])
            return false;
    return true;
}

// The "&" at i begins one of the references that JUCE's reader consumes in place: the five
// named ones (any letter case, as JUCE compares them) or a decimal or hex character number.
bool isCompleteReference (const XmlText& t, size_t i)
{
    static const char* const named[] = { "amp;", "quot;", "apos;", "lt;", "gt;" };
    const auto* p = t.data + i + 1;
    const auto rest = t.size - i - 1;

    for (auto* name : named)
        if (matchesIgnoringCaseAt (p, rest, name))
            return true;

    if (rest < 1 || p[0] != '#')
        return false;

    const bool hex = rest >= 2 && (p[1] == 'x' || p[1] == 'X');
    const size_t first = hex ? 2 : 1;
    const size_t maxDigits = hex ? 8 : 12; // JUCE's own limits
    uint64_t value = 0;
    size_t k = first;

    for (; k < rest && k - first < maxDigits; ++k)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) p[k])
                              : (p[k] >= '0' && p[k] <= '9' ? p[k] - '0' : -1);
        if (digit < 0)
            break;
        value = value * (hex ? 16u : 10u) + (uint64_t) digit;
    }

    return k > first && k < rest && p[k] == ';' && value <= 0x10ffff;
}

// One pass over the text for what JUCE's reader must never see (see the header).
bool isSafeForJuce (const XmlText& t)
{
    for (size_t i = 0; i < t.size;)
    {
        if (t.data[i] == '&' && ! isCompleteReference (t, i))
            return false;
        if (t.data[i] == '<' && matchesAt (t, i, "<!DOCTYPE"))
            return false;

        const auto length = sequenceLength (t, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// Walks the text the way JUCE's XmlDocument reads elements, without recursion. Positions are
// byte offsets into well-formed UTF-8, so every ASCII byte is a whole character.
class DepthScanner
{
public:
    explicit DepthScanner (const XmlText& textToScan) : t (textToScan) {}

    int run()
    {
        size_t pos = 0;

        while (pos < t.size)
        {
            switch (state)
            {
                case State::content: pos = inContent (pos); break;
                case State::tagName: pos = inTagName (pos); break;
                case State::attributes: pos = inAttributes (pos); break;
                case State::afterName: pos = afterAttributeName (pos); break;
                case State::afterEquals: pos = afterEquals (pos); break;
                case State::quoted: pos = inQuotedValue (pos); break;
                case State::closeTag: pos = inCloseTag (pos); break;
            }
        }

        return unsafe ? unsafeXmlDepth : maxDepth;
    }

private:
    enum class State
    {
        content,
        tagName,
        attributes,
        afterName,
        afterEquals,
        quoted,
        closeTag
    };

    const XmlText& t;
    State state = State::content;
    Byte quote = 0;
    int depth = 0, maxDepth = 0;
    bool elementSeen = false, unsafe = false;

    Byte at (size_t i) const { return i < t.size ? t.data[i] : 0; }

    juce::juce_wchar codePointAt (size_t i) const
    {
        return i < t.size ? juce::CharPointer_UTF8 ((const char*) t.data + i).operator*() : 0;
    }

    size_t nextCodePoint (size_t i) const
    {
        const auto b = at (i);
        const size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2
                                      : b < 0xf0   ? 3
                                                   : 4;
        return std::min (i + len, t.size);
    }

    // The character test of JUCE's XML reader for tag and attribute names.
    bool isNameCharacter (size_t i) const
    {
        const auto c = codePointAt (i);
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == ':' || c == '.';
        return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
    }

    size_t endOfName (size_t i) const
    {
        while (i < t.size && isNameCharacter (i))
            i = nextCodePoint (i);
        return i;
    }

    size_t skipTo (size_t from, const char* terminator) const
    {
        const auto found = findFrom (t, from, terminator);
        return found == npos ? t.size : found + std::strlen (terminator);
    }

    // JUCE's skipNextWhiteSpace: blanks, comments and processing instructions.
    size_t skipBlanksAndMarkup (size_t i) const
    {
        for (;;)
        {
            while (i < t.size && juce::CharacterFunctions::isWhitespace (codePointAt (i)))
                i = nextCodePoint (i);

            if (matchesAt (t, i, "<!--"))
                i = skipTo (i + 4, "-->");
            else if (matchesAt (t, i, "<?"))
                i = skipTo (i + 2, "?>");
            else
                return i;
        }
    }

    // A "<" opens a level unless blanks and then "/", "!" or "?" follow. This counts a little
    // more than JUCE opens (it also counts the "<" of a failed tag), never less.
    void countOpeningAt (size_t lessThan)
    {
        size_t i = lessThan + 1;
        while (i < t.size && juce::CharacterFunctions::isWhitespace (codePointAt (i)))
            i = nextCodePoint (i);

        const auto next = at (i);
        if (next == '/' || next == '!' || next == '?')
            return;

        maxDepth = std::max (maxDepth, ++depth);
    }

    void closeLevel() { depth = std::max (0, depth - 1); }

    size_t inContent (size_t pos)
    {
        if (t.data[pos] != '<')
            return pos + 1;

        if (matchesAt (t, pos, "<!--"))
            return skipTo (pos + 4, "-->");
        if (matchesAt (t, pos, "<?"))
            return processingInstruction (pos);
        if (at (pos + 1) == '/')
        {
            closeLevel();
            state = State::closeTag;
            return pos + 2;
        }
        if (matchesAt (t, pos, "<![CDATA["))
            return skipTo (pos + 9, "]]>");

        elementSeen = true;
        countOpeningAt (pos);
        state = State::tagName;
        return pos + 1;
    }

    // Before the first element (the XML declaration) an instruction is harmless. Inside an
    // element JUCE's reader loops forever when text follows one: it steps back to before the
    // instruction, which its text reading does not skip. JUCE never writes one there.
    size_t processingInstruction (size_t pos)
    {
        if (elementSeen)
            unsafe = true;
        return skipTo (pos + 2, "?>");
    }

    // After "<": the tag name, possibly after blanks. Without one JUCE gives up on the element
    // and goes on reading the parent's content from here.
    size_t inTagName (size_t pos)
    {
        if (! isNameCharacter (pos))
            pos = skipBlanksAndMarkup (pos);

        if (pos < t.size && isNameCharacter (pos))
        {
            state = State::attributes;
            return endOfName (pos);
        }

        state = State::content;
        return pos;
    }

    size_t inAttributes (size_t pos)
    {
        pos = skipBlanksAndMarkup (pos);
        const auto c = at (pos);

        if (c == '/' && at (pos + 1) == '>')
        {
            closeLevel();
            state = State::content;
            return pos + 2;
        }
        if (c == '>')
        {
            state = State::content;
            return pos + 1;
        }
        if (pos < t.size && isNameCharacter (pos))
        {
            state = State::afterName;
            return endOfName (pos);
        }

        // Anything else ends the element; JUCE reads on from this character as content.
        state = State::content;
        return pos;
    }

    // JUCE takes the next character whatever it is; only "=" keeps the element going.
    size_t afterAttributeName (size_t pos)
    {
        pos = skipBlanksAndMarkup (pos);
        const auto c = at (pos);
        state = (pos < t.size && c == '=') ? State::afterEquals : State::content;
        return nextCodePoint (pos);
    }

    size_t afterEquals (size_t pos)
    {
        pos = skipBlanksAndMarkup (pos);
        const auto c = at (pos);

        if (c == '"' || c == '\'')
        {
            quote = c;
            state = State::quoted;
            return pos + 1;
        }

        state = State::content;
        return pos;
    }

    size_t inQuotedValue (size_t pos)
    {
        const auto c = t.data[pos];
        if (c == quote)
            state = State::attributes;
        else if (c == '<')
            countOpeningAt (pos);
        return pos + 1;
    }

    // JUCE skips a closing tag up to its ">".
    size_t inCloseTag (size_t pos)
    {
        const auto c = t.data[pos];
        if (c == '>')
            state = State::content;
        else if (c == '<')
            countOpeningAt (pos);
        return pos + 1;
    }
};
} // namespace

int xmlNestingDepth (const char* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return 0;

    XmlText text;
    if (! locateXmlText (reinterpret_cast<const Byte*> (bytes), (size_t) length, text))
        return 0;

    if (! isSafeForJuce (text))
        return unsafeXmlDepth;

    return DepthScanner (text).run();
}
