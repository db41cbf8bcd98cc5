// The facts a viewer can check, as the demonstration's sources state them:
// wherever a text screen, a label or a drawing's text gives a price, the
// machine's size or weight or its cells' life, it gives the value of the
// facts table in content/PLAN.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(VIREO_SOURCE_DIR) / "content";

// The quoted strings of a line ("..." with \" and \\ inside).
std::vector<std::string> strings_of(const std::string& line) {
    std::vector<std::string> out;
    for (size_t i = line.find('"'); i != std::string::npos; i = line.find('"', i + 1)) {
        std::string s;
        size_t j = i + 1;
        for (; j < line.size() && line[j] != '"'; ++j) {
            if (line[j] == '\\' && j + 1 < line.size()) ++j;
            s += line[j];
        }
        out.push_back(s);
        i = j;
    }
    return out;
}

// What the sources say, statement by statement: a text screen's rows joined,
// a script's run of text lines (a caption and its key caps) joined, each of a
// drawing's strings.
std::vector<std::pair<std::string, std::string>> statements() {
    std::vector<std::pair<std::string, std::string>> out;
    auto lines_of = [](const fs::path& p) {
        std::vector<std::string> lines;
        std::string text = read_file(p.string());
        size_t at = 0;
        for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
        if (at < text.size()) lines.push_back(text.substr(at));
        return lines;
    };
    for (const auto& e : fs::directory_iterator(kContent / "screens")) {
        std::string s;
        for (const std::string& l : lines_of(e.path())) {
            if (l == "attributes") break;
            if (l.size() > 2 && l.front() == '|') s += l.substr(1, l.size() - 2) + " ";
        }
        out.emplace_back(e.path().filename().string(), s);
    }
    for (const auto& e : fs::directory_iterator(kContent / "scripts")) {
        std::string s;
        for (const std::string& l : lines_of(e.path())) {
            const bool text = std::regex_search(l, std::regex("^\\s*(\\w+:\\s*)?(text_at|text_next|text_underlined|key_cap)\\b"));
            if (!text) {
                if (!s.empty()) out.emplace_back(e.path().filename().string(), s);
                s.clear();
                continue;
            }
            for (const std::string& q : strings_of(l)) s += q + " ";
        }
        if (!s.empty()) out.emplace_back(e.path().filename().string(), s);
    }
    for (const auto& e : fs::directory_iterator(kContent / "pictures")) {
        if (e.path().extension() != ".draw") continue;
        // Each string alone: a drawing places its strings anywhere.
        for (const std::string& l : lines_of(e.path()))
            if (std::regex_search(l, std::regex("^\\s*(text|label)\\b")))
                for (const std::string& q : strings_of(l)) out.emplace_back(e.path().filename().string(), q);
    }
    return out;
}

struct Fact {
    const char* what;
    const char* pattern;  // its first group is the value stated
    const char* value;
};

// The facts table's values (content/PLAN.md).
const Fact kFacts[] = {
    {"the small card's price", "256 KB[^$]{0,20}[$]([0-9,.]+)", "129"},
    {"the large card's price", "1 MB[^$]{0,20}[$]([0-9,.]+)", "349"},
    {"the Link set's price", "(?:Vireo Desk|Link cable|cable|floppy)[^$]{0,24}[$]([0-9,.]+)", "59"},
    {"the Vireo's price", "[$]([0-9,.]+) with cells", "699"},
    {"the Vireo's price", "Price[^$]{0,12}[$]([0-9,.]+)", "699"},
    {"the Vireo's price", "[$]([0-9,.]+) at your (?:computer )?dealer", "699"},
    {"the size", "([0-9.]+ by [0-9.]+ by [0-9.]+) ?cm", "18 by 9.5 by 2.4"},
    {"the weight", "\\b([0-9]+) ?g\\b", "320"},
    {"the cells' life", "(?:[Ff]or|[Aa]bout|[Ll]ast) ([0-9]+) hours", "30"},
};

TEST(ContentFacts, EveryPriceSizeAndBatteryLifeIsTheFactsTables) {
    int stated = 0;
    for (const auto& [where, text] : statements())
        for (const Fact& f : kFacts) {
            const std::regex re(f.pattern);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
                std::string v = (*it)[1].str();
                while (!v.empty() && (v.back() == '.' || v.back() == ',')) v.pop_back();
                ++stated;
                EXPECT_EQ(v, f.value) << where << " states " << f.what << " as " << v << ": \"" << it->str() << "\"";
            }
        }
    // The facts are stated somewhere: the test reads what it should.
    EXPECT_GE(stated, 6);
}

}  // namespace
