// The line-oriented source formats (scripts, drawings) share one lexer: a line
// is an optional label ("name:"), then words, numbers, quoted strings and
// key=value pairs, then an optional comment from '#' to the end of the line.
//
//   intro:  text_at 10 y=20 "Hello \"you\""   # a comment
//
// gives the label "intro" and the tokens word text_at, number 10, number 20
// with key "y", and the string Hello "you" (only \" and \\ are resolved here;
// each format gives the rest of a string's meaning itself).
#pragma once

#include <string>
#include <vector>

struct Token {
    enum class Kind { word, number, string };
    Kind kind = Kind::word;
    std::string key;   // the name before '=', empty when none was given
    std::string text;  // the word, the number as written, or the string's contents
    long value = 0;    // the number's value
    int column = 0;    // 1-based, where the token (or its key) starts
};

struct SourceLine {
    int number = 0;  // 1-based line number in the file
    std::string label;
    std::vector<Token> tokens;
};

// Reads a text file into lines (without their line ends; a UTF-8 byte order
// mark is dropped). False with err when it cannot be read or holds a NUL byte.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines, std::string& err);

// Splits one line; false with err (which names the column) on a malformed line.
bool lex_line(const std::string& text, int number, SourceLine& out, std::string& err);

// Whether s is a name: a letter, then letters, digits, '-', '_' or '.'.
bool is_name(const std::string& s);
