/*
 * Decides whether a player name may be stored by matching it against tables of words, telephone
 * prefixes and mail labels. Check raises full-width letters to upper case, has Split cut the name
 * by character kind and blanks, and passes the pieces and the whole to holdsWord; the telephone
 * and mail tests see only the whole name. Cutting comes before look-alikes are folded, so ０ still
 * counts as a digit there and becomes Ｏ only inside holdsWord.
 */
#include "seq/util/name_check.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "seq/util/NameCheckTables.h"

namespace {

constexpr char32_t BLANK = U'\u3000';
constexpr char32_t AT_SIGN = U'＠';

constexpr char32_t SymbolData[] = {
    U'￣', U'＿', U'―', U'‐', U'～', U'－', U'→',  U'←',  U'⇒',  U'⇔',  U'─',  U'━',  U'〇',
    U'○',  U'◇',  U'◯', U'□', U'！', U'？', U'｜', U'”',  U'＆', U'＠', U'（', U'）', U'＜',
    U'＞', U'＋', U'×', U'÷', U'／', U'＼', U'＊', U'＝', U'．', U'・', U'；', U'：',
};

struct stCharPair {
    char32_t from;
    char32_t to;
};

// Look-alikes folded to one character before any comparison; the first match wins.
constexpr stCharPair UnifyData[] = {
    {U'￣', U'ー'},     {U'＿', U'ー'},     {U'―', U'ー'},  {U'‐', U'ー'},  {U'～', U'ー'}, {U'－', U'ー'},
    {U'→', U'ー'},      {U'←', U'ー'},      {U'⇒', U'ー'},  {U'⇔', U'ー'},  {U'─', U'ー'},  {U'━', U'ー'},
    {U'一', U'ー'},     {U'〇', U'Ｏ'},     {U'○', U'Ｏ'},  {U'◇', U'Ｏ'},  {U'◯', U'Ｏ'},  {U'０', U'Ｏ'},
    {U'\u039F', U'Ｏ'}, {U'\u041E', U'Ｏ'}, {U'１', U'Ｉ'}, {U'！', U'Ｉ'}, {U'｜', U'Ｉ'},
};

// Letters that may stand for each other.
constexpr stCharPair ChangeData[] = {{U'Ｉ', U'Ｌ'}, {U'Ｌ', U'Ｉ'}};

constexpr stCharPair ChangeToArabiaNumberData[] = {
    {U'Ⅰ', U'１'}, {U'Ⅱ', U'２'}, {U'Ⅲ', U'３'}, {U'Ⅳ', U'４'}, {U'Ⅴ', U'５'}, {U'Ⅵ', U'６'}, {U'Ⅶ', U'７'},
    {U'Ⅷ', U'８'}, {U'Ⅸ', U'９'}, {U'Ⅹ', U'９'}, {U'ⅰ', U'１'}, {U'ⅱ', U'２'}, {U'ⅲ', U'３'}, {U'ⅳ', U'４'},
    {U'ⅴ', U'５'}, {U'ⅵ', U'６'}, {U'ⅶ', U'７'}, {U'ⅷ', U'８'}, {U'ⅸ', U'９'}, {U'ⅹ', U'９'},
};

constexpr std::u32string_view TelList[] = {
    U"０５０", U"０６０", U"０７０", U"０８０", U"０９０", U"０１２０", U"０５７０", U"０８８０", U"０９９０",
};

// A telephone number has more digits than this.
constexpr std::size_t TEL_MIN_DIGITS = 7;

bool isSymbol(char32_t c) { return std::ranges::find(SymbolData, c) != std::end(SymbolData); }
bool isDigit(char32_t c) { return c >= U'０' && c <= U'９'; }

enum emKind { KIND_NONE = -1, KIND_OTHER = 0, KIND_DIGIT = 1, KIND_SYMBOL = 2 };

emKind kindOf(char32_t c)
{
    if (isDigit(c)) {
        return KIND_DIGIT;
    }
    return isSymbol(c) ? KIND_SYMBOL : KIND_OTHER;
}

char32_t replaced(char32_t c, std::span<const stCharPair> table)
{
    auto pair = std::ranges::find(table, c, &stCharPair::from);
    return pair == table.end() ? c : pair->to;
}

std::u32string without(std::u32string text, auto&& drop)
{
    std::erase_if(text, drop);
    return text;
}

// Only an exact match counts. The table is compared as it stands, so an entry holding a blank, a
// full-width lower-case letter or a character that UnifyData replaces can never match.
bool isListedWord(const std::u32string& form)
{
    return std::ranges::find(nsNameCheck::WordList, std::u32string_view(form)) != nsNameCheck::WordList.end();
}

// Whether a piece, in any of its readings, with or without its symbols, is a listed word.
bool holdsWord(std::u32string piece)
{
    std::erase(piece, BLANK);
    for (char32_t& c : piece) {
        c = replaced(c, UnifyData);
    }
    std::vector<std::u32string> readings = nsNameCheck::ChangeWord2(piece);
    readings.push_back(piece);
    // Folding has already run when symbols are dropped: a dash has become ー and stays, while ＊ is
    // still a symbol, so Ａ＊Ｂ is tried as it is and as ＡＢ.
    return std::ranges::any_of(readings, [](const std::u32string& reading) {
        return isListedWord(reading) || isListedWord(without(reading, isSymbol));
    });
}

bool looksLikeTelephone(const std::u32string& name)
{
    std::u32string digits;
    for (char32_t c : name) {
        // Digits are gathered across whatever stands between them: ０９０－１２３４ gives ０９０１２３４, seven
        // digits with a listed prefix, and counts as a number. The prefix has to open the gathered
        // digits.
        c = replaced(c, ChangeToArabiaNumberData);
        if (isDigit(c)) {
            digits += c;
        }
    }
    return digits.size() >= TEL_MIN_DIGITS &&
           std::ranges::any_of(TelList, [&](std::u32string_view prefix) { return digits.starts_with(prefix); });
}

bool looksLikeMail(const std::u32string& name)
{
    const std::u32string text = without(name, [](char32_t c) { return c == BLANK; });
    const std::size_t at = text.find(AT_SIGN);
    if (at == std::u32string::npos) {
        return false;
    }
    // A label counts anywhere after the first ＠, not just at the end. Check hands over upper-case
    // text, so labels are compared in that form.
    return std::ranges::any_of(nsNameCheck::MailList, [&](std::u32string_view label) {
        return text.find(label, at + 1) != std::u32string::npos;
    });
}

// The result's elements cut at their blanks, the new pieces appended behind them.
void cutAtBlanks(std::vector<std::u32string>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A copy, because push_back may move the vector's storage. The loop reaches the new pieces
        // too, but they hold no blank, so they add nothing and it ends.
        const std::u32string element = pieces[i];
        std::u32string collected;
        for (char32_t c : element) {
            if (c == BLANK) {
                pieces.push_back(collected);
                collected.clear();
            } else {
                collected += c;
            }
        }
        if (!collected.empty() && collected.size() < element.size()) {
            pieces.push_back(collected);
        }
    }
}

}  // namespace

bool nsNameCheck::Check(const std::u32string& name)
{
    std::u32string upper = name;
    for (char32_t& c : upper) {
        if (c >= U'ａ' && c <= U'ｚ') {
            // Full-width lower case lies 0x20 above upper case; half-width letters are left as
            // they are.
            c -= 0x20;
        }
    }
    std::vector<std::u32string> pieces = Split(upper);
    pieces.push_back(upper);
    if (std::ranges::any_of(pieces, holdsWord)) {
        return false;
    }
    return !looksLikeTelephone(upper) && !looksLikeMail(upper);
}

std::vector<std::u32string> nsNameCheck::Split(const std::u32string& name)
{
    std::vector<std::u32string> pieces;
    std::u32string run;
    emKind runKind = KIND_NONE;
    for (char32_t c : name) {
        // A blank takes the current kind and so never ends a run. Ａ, blank, Ｂ, １ gives the runs
        // Ａ-blank-Ｂ and １; cutAtBlanks then adds Ａ and Ｂ behind them, and the uncut run stays in
        // the list.
        const emKind kind = c == BLANK ? runKind : kindOf(c);
        if (kind != runKind) {
            runKind = kind;
            if (!run.empty()) {
                pieces.push_back(run);
                run.clear();
            }
        }
        run += c;
    }
    if (!pieces.empty()) {
        pieces.push_back(run);
    }
    cutAtBlanks(pieces);
    return pieces;
}

std::vector<std::u32string> nsNameCheck::ChangeWord2(const std::u32string& name)
{
    for (std::size_t k = 0; k < name.size(); ++k) {
        auto pair = std::ranges::find(ChangeData, name[k], &stCharPair::from);
        if (pair == std::end(ChangeData) || pair->to == pair->from) {
            continue;
        }
        const std::u32string as = name.substr(0, k + 1);
        const std::u32string other = name.substr(0, k) + pair->to;
        std::vector<std::u32string> readings;
        // Recursion reads the text behind the first such letter: ＩＡＬ yields ＩＡＬ, ＬＡＬ, ＩＡＩ and ＬＡＩ.
        // Each further letter doubles the work, so the cost depends on the name's length.
        for (const std::u32string& rest : ChangeWord2(name.substr(k + 1))) {
            readings.push_back(as + rest);
            readings.push_back(other + rest);
        }
        return readings;
    }
    return {name};
}

bool nsNameCheck::Test(const std::u32string&)
{
    // Split gives four pieces here: ０９０ with its blank, ＠, ＡＢＣＤアイ, and then ０９０ cut free of the
    // blank.
    for (const std::u32string& piece : Split(U"０９０\u3000＠ＡＢＣＤアイ")) {
        for (char32_t c : piece) {
            std::wcout << static_cast<wchar_t>(c);
        }
        std::wcout << L'\n';
    }
    return false;
}
