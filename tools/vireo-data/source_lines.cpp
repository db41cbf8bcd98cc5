/*
 * Reads a source file into lines and splits a line into an optional label and tokens. The lexer
 * walks the text once with a single index; each round takes a label, a word or number, or a quoted
 * string, and a key found before '=' is kept in the token being built. Its errors name a column
 * counted in bytes, but not the file or line. After a false return the output line may hold the
 * tokens read before the error.
 */
#include "source_lines.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"
#include "input_file.h"

namespace {

constexpr size_t MAX_TEXT_BYTES = 4u << 20;  // far beyond any script, screen or drawing

// '=', ':', '#' and '"' are left out because they end a word. Bytes from 0x80 up are let in so
// that UTF-8 characters can stand in words, and '-' lets "-5" arrive as one word.
bool is_word_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '/' || c == '+' ||
           u >= 0x80;
}

// Decimal or 0x-prefixed hexadecimal, with an optional minus sign.
bool parse_number(const std::string& s, long& v) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    int base = 10;
    // A bare "0x" is too short to count as a prefix and then fails on its 'x'. "-0x10" starts at i
    // = 1, moves to 3 and gives -16.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
    for (size_t k = i; k < s.size(); k++)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(s[k]))
                         : std::isdigit(static_cast<unsigned char>(s[k]))))
            return false;
    // Counts the digits after sign and prefix, leading zeros included. Nine hexadecimal digits can
    // still overflow a 32-bit long, which errno shows below.
    if (s.size() - i > 9) return false;  // far beyond any value the formats take
    errno = 0;
    v = std::strtol(s.c_str() + i, nullptr, base);
    if (s[0] == '-') v = -v;
    return errno == 0;
}

}  // namespace

bool read_text_lines(const std::string& path, std::vector<std::string>& lines, std::string& err) {
    InputFile f;
    switch (read_input_file(path, MAX_TEXT_BYTES, false, f)) {
    case InputStatus::ok: break;
    case InputStatus::refused: err = f.error; return false;
    case InputStatus::too_large:
        err = strf("%s: %llu bytes, too large for a source", path.c_str(), static_cast<unsigned long long>(f.size));
        return false;
    }
    std::string all(f.bytes.begin(), f.bytes.end());
    // Has to happen before the split, or the mark's bytes would become part of the first line's
    // first word.
    if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);
    if (all.find('\0') != std::string::npos) {
        err = path + ": holds a NUL byte; it is not a text file";
        return false;
    }
    lines.clear();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        // Steps past the newline, so "a\nb" and "a\nb\n" both give two lines, and an empty file
        // gives none.
        start = end + 1;
    }
    return true;
}

bool lex_line(const std::string& text, int number, SourceLine& out, std::string& err) {
    out = SourceLine{};
    out.number = number;
    size_t i = 0, n = text.size();
    auto fail = [&](size_t col, const std::string& what) {
        err = strf("column %zu: %s", col + 1, what.c_str());
        return false;
    };
    while (true) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) i++;
        if (i >= n || text[i] == '#') break;
        Token t;
        t.column = static_cast<int>(i + 1);
        size_t start = i;
        if (text[i] != '"') {
            while (i < n && is_word_char(text[i])) i++;
            if (i == start) return fail(i, strf("unexpected character '%c'", text[i]));
            std::string word = text.substr(start, i - start);
            // Only the first item of a line can be a label, and no blank is needed after its ':'.
            // In "a: b:" the second ':' is left to the check after the word and refused there.
            if (i < n && text[i] == ':' && out.tokens.empty() && out.label.empty()) {
                if (!is_name(word)) return fail(start, "a label is a name: a letter, then letters, digits, '-' or '_'");
                out.label = word;
                i++;
                continue;
            }
            if (i < n && text[i] == '=') {
                t.key = word;
                i++;
                start = i;
                if (i < n && text[i] != '"') {
                    while (i < n && is_word_char(text[i])) i++;
                    if (i == start) return fail(i, "a value must follow '='");
                    word = text.substr(start, i - start);
                } else if (i >= n) {
                    return fail(i, "a value must follow '='");
                }
            }
            // For key="..." this branch is passed by, and the string is read below with t.key set.
            // Without a key, as in foo"bar", the word is taken here and the quote is refused as an
            // unexpected character.
            if (i >= n || text[i] != '"' || t.key.empty()) {
                t.text = word;
                // Text that is not wholly a number, such as 12ab or 1.5, is no error here; it
                // becomes a word.
                t.kind = parse_number(word, t.value) ? Token::Kind::number : Token::Kind::word;
                if (i < n && !(text[i] == ' ' || text[i] == '\t' || text[i] == '#'))
                    return fail(i, strf("unexpected character '%c'", text[i]));
                out.tokens.push_back(t);
                continue;
            }
        }
        // A quoted string (alone or as the value of a key).
        i++;
        t.kind = Token::Kind::string;
        bool closed = false;
        while (i < n) {
            char c = text[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\') {
                if (i >= n || (text[i] != '"' && text[i] != '\\'))
                    return fail(i - 1, "in a string, '\\' is written before '\"' or '\\' only");
                // The escaped character is taken as it is and never reaches the test for a closing
                // quote, so "a\"b" gives a"b.
                c = text[i++];
            }
            t.text.push_back(c);
        }
        // Here start is the opening quote, even after a key, while t.column stays at the key.
        if (!closed) return fail(start, "the string is not closed with '\"'");
        if (i < n && !(text[i] == ' ' || text[i] == '\t' || text[i] == '#'))
            return fail(i, "a blank must follow a string");
        out.tokens.push_back(t);
    }
    return true;
}

bool is_name(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}
