// Rules of calculation: each item a product, a quotient or a power of powers
// ("2⁵ × 2³", "a⁷/a²", "(x³)²", "((a²)³ × a⁴)/a⁵") and its answer, one power
// ("2⁸", "(ab)³", "(a/b)⁶", "(−3)⁶"). Both are read into a tree and worked out
// exactly, as fractions, for two sets of values of the letters.
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vx::test_support {

namespace {

using Int = __int128;

Int Gcd(Int a, Int b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A fraction in lowest terms, its denominator positive.
struct Fraction {
    Int n = 0;
    Int d = 1;
    bool operator==(const Fraction&) const = default;
};

std::optional<Fraction> Times(const Fraction& a, const Fraction& b) {
    const Int g1 = std::max<Int>(Gcd(a.n, b.d), 1);
    const Int g2 = std::max<Int>(Gcd(b.n, a.d), 1);
    Fraction r;
    if (__builtin_mul_overflow(a.n / g1, b.n / g2, &r.n) ||
        __builtin_mul_overflow(a.d / g2, b.d / g1, &r.d))
        return std::nullopt;
    return r;
}

std::optional<Fraction> Inverse(const Fraction& a) {
    if (a.n == 0)
        return std::nullopt;
    return a.n < 0 ? Fraction{-a.d, -a.n} : Fraction{a.d, a.n};
}

// The terms of a fraction in lowest terms, raised to one power, are still
// prime to each other: no reduction is needed.
std::optional<Fraction> Raise(Fraction a, int exponent) {
    if (exponent < 0) {
        const auto inverse = Inverse(a);
        if (!inverse)
            return std::nullopt;
        a = *inverse;
        exponent = -exponent;
    }
    Fraction r{1, 1};
    for (int i = 0; i < exponent; ++i) {
        if (__builtin_mul_overflow(r.n, a.n, &r.n) || __builtin_mul_overflow(r.d, a.d, &r.d))
            return std::nullopt;
    }
    return r;
}

// --- Reading ----------------------------------------------------------------

struct Token {
    enum Type { Number, Letter, Times, Slash, Open, Close, Minus, Exponent, End } type = End;
    std::int64_t value = 0; // a number or an exponent
    char32_t letter = 0;
};

bool IsLetter(char32_t c) {
    return c == 'a' || c == 'b' || c == 'x' || c == 'y';
}

// The tokens of an item; nothing for a character or a blank out of place.
// " x " and " × " are the product, whatever the notation; a letter x is
// never between two blanks.
std::optional<std::vector<Token>> Tokens(std::u32string_view text) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = text[i];
        if (c == ' ') {
            if (i + 2 >= text.size() || (text[i + 1] != kTimes && text[i + 1] != 'x') ||
                text[i + 2] != ' ')
                return std::nullopt;
            tokens.push_back({Token::Times});
            i += 3;
        } else if (c >= '0' && c <= '9') {
            std::int64_t value = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                value = value * 10 + (text[i] - '0');
                if (value > 1'000'000)
                    return std::nullopt;
            }
            tokens.push_back({Token::Number, value});
        } else if (SuperscriptDigit(c) >= 0 || c == kSuperMinus) {
            const std::size_t from = i;
            while (i < text.size() && (SuperscriptDigit(text[i]) >= 0 || text[i] == kSuperMinus))
                ++i;
            const auto exponent = ParseSuperscript(text.substr(from, i - from));
            if (!exponent || i - from > 4)
                return std::nullopt;
            tokens.push_back({Token::Exponent, *exponent});
        } else {
            Token t;
            if (IsLetter(c)) {
                t = {Token::Letter, 0, c};
            } else if (c == '(' || c == ')' || c == '/') {
                t.type = c == '(' ? Token::Open : c == ')' ? Token::Close : Token::Slash;
            } else if (c == kMinus || c == '-') {
                t.type = Token::Minus;
            } else {
                return std::nullopt;
            }
            tokens.push_back(t);
            ++i;
        }
    }
    tokens.push_back({Token::End});
    return tokens;
}

// A node of an item's tree. The atoms are a number, a letter, a negative
// number in parentheses, "(−3)", and, in answers, a number or letters side
// by side in parentheses, "(2a)", "(ab)".
struct Node {
    enum Type { Number, Letter, Negative, SideBySide, Product, Quotient, Power } type = Number;
    std::int64_t number = 0; // Number, Negative (its magnitude)
    char32_t letter = 0;
    std::vector<Node> kids = {}; // the operands; a power's base; the factors side by side
    int exponent = 1;            // Power
    bool parenthesized = false;

    bool IsAtom() const { return type == Number || type == Letter || type == Negative; }

    // How the atom is written: "7", "a", "(−3)".
    std::u32string Name() const {
        if (type == Letter)
            return std::u32string(1, letter);
        std::u32string digits;
        for (const char c : std::to_string(number))
            digits += static_cast<char32_t>(c);
        return type == Negative ? U"(−" + digits + U")" : digits;
    }
};

class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::optional<Node> Whole() {
        auto node = Expression();
        if (!node || Peek().type != Token::End)
            return std::nullopt;
        return node;
    }

private:
    const Token& Peek(std::size_t ahead = 0) const {
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }

    // Terms joined by products, or two terms by one "/": "/" binds as in
    // mathematics, so the program writes a product over or under it in
    // parentheses, and a "/" beside a product or another "/" is refused.
    std::optional<Node> Expression() {
        auto first = Term();
        if (!first)
            return std::nullopt;
        Node node{Node::Product};
        node.kids.push_back(std::move(*first));
        bool quotient = false;
        while (Peek().type == Token::Times || Peek().type == Token::Slash) {
            const bool slash = Peek().type == Token::Slash;
            if (quotient || (slash && node.kids.size() > 1))
                return std::nullopt;
            quotient = slash;
            ++at_;
            auto next = Term();
            if (!next)
                return std::nullopt;
            node.kids.push_back(std::move(*next));
        }
        if (node.kids.size() == 1)
            return std::move(node.kids.front());
        if (quotient)
            node.type = Node::Quotient;
        return node;
    }

    std::optional<Node> Term() {
        auto base = Primary();
        if (!base)
            return std::nullopt;
        if (Peek().type != Token::Exponent)
            return base;
        Node power{Node::Power};
        power.exponent = static_cast<int>(Peek().value);
        ++at_;
        power.kids.push_back(std::move(*base));
        return power;
    }

    std::optional<Node> Primary() {
        const Token t = Peek();
        if (t.type == Token::Number) {
            ++at_;
            return Node{Node::Number, t.value};
        }
        if (t.type == Token::Letter) {
            ++at_;
            return Node{Node::Letter, 0, t.letter};
        }
        if (t.type != Token::Open)
            return std::nullopt;
        ++at_;
        std::optional<Node> inner;
        if (Peek().type == Token::Minus && Peek(1).type == Token::Number &&
            Peek(2).type == Token::Close) {
            inner = Node{Node::Negative, Peek(1).value};
            at_ += 2;
        } else if (SideBySideAhead()) {
            inner = Node{Node::SideBySide};
            while (Peek().type != Token::Close) {
                inner->kids.push_back(Peek().type == Token::Number
                                          ? Node{Node::Number, Peek().value}
                                          : Node{Node::Letter, 0, Peek().letter});
                ++at_;
            }
        } else {
            inner = Expression();
        }
        if (!inner || Peek().type != Token::Close)
            return std::nullopt;
        ++at_;
        inner->parenthesized = true;
        return inner;
    }

    // A number or a letter then one letter or more, up to ")": "2a", "ab".
    bool SideBySideAhead() const {
        std::size_t i = Peek().type == Token::Number ? 1 : 0;
        const std::size_t letters = i;
        while (Peek(i).type == Token::Letter)
            ++i;
        return i - letters >= 1 && i >= 2 && Peek(i).type == Token::Close;
    }

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

std::optional<Node> Read(std::string_view text) {
    auto tokens = Tokens(CodePoints(text));
    if (!tokens)
        return std::nullopt;
    return Reader(std::move(*tokens)).Whole();
}

// --- Working out ------------------------------------------------------------

// Two sets of values of the letters, so that a wrong answer cannot agree
// with the question by chance: signs, fractions and sizes all differ.
using Values = std::array<Fraction, 4>; // a, b, x, y
constexpr std::array<Values, 2> kValues = {{
    {{{2, 1}, {3, 1}, {-2, 1}, {1, 2}}},
    {{{-3, 1}, {5, 2}, {7, 1}, {-2, 3}}},
}};

Fraction LetterValue(char32_t letter, const Values& values) {
    switch (letter) {
    case 'a':
        return values[0];
    case 'b':
        return values[1];
    case 'x':
        return values[2];
    default:
        return values[3];
    }
}

std::optional<Fraction> Value(const Node& node, const Values& values) {
    switch (node.type) {
    case Node::Number:
        return Fraction{node.number, 1};
    case Node::Negative:
        return Fraction{-node.number, 1};
    case Node::Letter:
        return LetterValue(node.letter, values);
    case Node::Power: {
        const auto base = Value(node.kids.front(), values);
        return base ? Raise(*base, node.exponent) : std::nullopt;
    }
    case Node::Quotient: {
        const auto top = Value(node.kids[0], values);
        const auto bottom = Value(node.kids[1], values);
        const auto inverse = bottom ? Inverse(*bottom) : std::nullopt;
        return top && inverse ? Times(*top, *inverse) : std::nullopt;
    }
    case Node::Product:
    case Node::SideBySide:
        break;
    }
    std::optional<Fraction> r = Fraction{1, 1};
    for (const Node& kid : node.kids) {
        const auto v = Value(kid, values);
        r = r && v ? Times(*r, *v) : std::nullopt;
    }
    return r;
}

// --- What an item shows -----------------------------------------------------

// A base of the question, as written.
struct Atom {
    Node::Type type = Node::Number;
    std::int64_t number = 0;
    std::u32string name;
};

struct Shape {
    int rules = 0;              // products, quotients, and powers of more than an atom
    std::vector<int> exponents; // every exponent, 1 where none is written
    std::vector<Atom> atoms;    // the bases, in order
};

void Survey(const Node& node, Shape& shape, bool raised = false) {
    if (node.IsAtom()) {
        shape.atoms.push_back({node.type, node.number, node.Name()});
        if (!raised)
            shape.exponents.push_back(1);
        return;
    }
    switch (node.type) {
    case Node::Power:
        shape.exponents.push_back(node.exponent);
        if (!node.kids.front().IsAtom())
            ++shape.rules;
        Survey(node.kids.front(), shape, true);
        return;
    case Node::Product:
    case Node::Quotient:
        shape.rules += static_cast<int>(node.kids.size()) - 1;
        for (const Node& kid : node.kids)
            Survey(kid, shape);
        return;
    default:
        return;
    }
}

// The bases of the question, each once.
std::vector<Atom> Distinct(const Shape& shape) {
    std::vector<Atom> distinct;
    for (const Atom& atom : shape.atoms) {
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const Atom& d) { return d.name == atom.name; }))
            distinct.push_back(atom);
    }
    return distinct;
}

// The answer as one power: a base with its exponent written, the base an
// atom, numbers or letters side by side, or a quotient of two atoms in
// parentheses, "(a/b)".
bool IsOnePower(const Node& answer) {
    if (answer.type != Node::Power)
        return false;
    const Node& base = answer.kids.front();
    if (base.type == Node::Number)
        return base.number >= 2;
    if (base.type == Node::Quotient)
        return base.kids[0].IsAtom() && base.kids[1].IsAtom();
    return base.IsAtom() || base.type == Node::SideBySide;
}

const char* BasesOf(const std::vector<Atom>& distinct) {
    const auto count = [&](Node::Type type) {
        return std::count_if(distinct.begin(), distinct.end(),
                             [type](const Atom& a) { return a.type == type; });
    };
    if (distinct.size() == 1) {
        switch (distinct.front().type) {
        case Node::Letter:
            return "letter";
        case Node::Negative:
            return "negative";
        default:
            return "number";
        }
    }
    if (count(Node::Letter) == 2)
        return "letters";
    if (count(Node::Letter) == 1 && count(Node::Number) == 1)
        return "number and letter";
    return count(Node::Number) == 2 ? "numbers" : "other";
}

struct Reading {
    Node question;
    Node answer;
    Shape shape;
};

// The item read and checked for its arithmetic; the reason when it fails.
std::optional<Reading> ReadItem(const Item& item, std::string* why) {
    auto question = Read(item.q);
    auto answer = Read(item.a);
    if (!question) {
        *why = "unreadable question";
        return std::nullopt;
    }
    if (!answer || !IsOnePower(*answer)) {
        *why = "the answer is not one power";
        return std::nullopt;
    }
    for (const Values& values : kValues) {
        const auto asked = Value(*question, values);
        const auto answered = Value(*answer, values);
        if (!asked || !answered) {
            *why = "no value (a division by zero or a value beyond 10^38)";
            return std::nullopt;
        }
        if (*asked != *answered) {
            *why = "wrong answer";
            return std::nullopt;
        }
    }
    Reading r{std::move(*question), std::move(*answer), {}};
    Survey(r.question, r.shape);
    if (r.shape.atoms.empty()) {
        *why = "a question without a base";
        return std::nullopt;
    }
    return r;
}

} // namespace

std::string CheckReglesItem(int level, const Item& item) {
    std::string why;
    const auto r = ReadItem(item, &why);
    if (!r)
        return why;
    const Shape& shape = r->shape;
    const int answered = r->answer.exponent;
    const std::vector<Atom> names = Distinct(shape);
    // One base: the answer keeps it (2³ × 2⁵ is 2⁸, not 4⁴). Two bases of
    // one exponent: the answer keeps that exponent (2³ × 5³ is 10³).
    const Node& base = r->answer.kids.front();
    if (names.size() == 1 && (!base.IsAtom() || base.Name() != names.front().name))
        return "the answer changes the base";
    if (names.size() == 2 && shape.rules == 1 &&
        (shape.exponents.size() != 2 || shape.exponents[0] != shape.exponents[1] ||
         answered != shape.exponents[0]))
        return "not two powers of one exponent written as one";
    if (names.size() > 2 || (names.size() == 2 && shape.rules != 1))
        return "more than one base in a chain";
    for (const Atom& atom : shape.atoms) {
        if ((atom.type == Node::Number && (atom.number < 2 || atom.number > 100)) ||
            (atom.type == Node::Negative && (atom.number < 2 || atom.number > 9)))
            return "a base out of bounds";
    }
    const auto [lowest, highest] =
        std::minmax_element(shape.exponents.begin(), shape.exponents.end());
    switch (level) {
    case kLevelEasy:
        if (shape.rules != 1 || names.size() != 1 || names.front().type != Node::Number ||
            names.front().number > 10)
            return "not one rule on a number from 2 to 10";
        if (*lowest < 1 || *highest > 9 || answered < 2)
            return "an exponent outside 1 to 9, or an answer a⁰ or a¹";
        return {};
    case kLevelStandard:
        if (shape.rules != 1)
            return "not one rule";
        if (*lowest < 1 || *highest > 9 || answered < 0)
            return "an exponent outside 1 to 9, or a negative answer";
        return {};
    case kLevelDeep:
        if (shape.rules < 1 || shape.rules > 3)
            return "not one to three rules";
        if (*lowest < -9 || *highest > 9 || std::abs(answered) > 20)
            return "an exponent outside -9 to 9, or an answer's outside -20 to 20";
        // A single rule of this level shows a negative or zero exponent.
        if (shape.rules == 1 && *lowest > 0 && answered > 0)
            return "a single rule with no negative or zero exponent";
        return {};
    default:
        return "no such level";
    }
}

std::optional<ReglesTraits> ReglesTraitsOf(const Item& item) {
    std::string why;
    const auto r = ReadItem(item, &why);
    if (!r)
        return std::nullopt;
    const Shape& shape = r->shape;
    const std::vector<Atom> distinct = Distinct(shape);
    ReglesTraits traits;
    traits.bases = BasesOf(distinct);
    const Node& q = r->question;
    if (shape.rules == 2) {
        traits.form = "two rules";
    } else if (shape.rules == 3) {
        traits.form = "three rules";
    } else if (shape.rules != 1) {
        traits.form = "other";
    } else if (q.type == Node::Power) {
        traits.form = "power of a power";
    } else {
        traits.form = q.type == Node::Product ? "product" : "quotient";
        if (distinct.size() == 2)
            traits.form += ", one exponent";
    }
    const int answered = r->answer.exponent;
    if (answered < 0 ||
        std::any_of(shape.exponents.begin(), shape.exponents.end(), [](int e) { return e < 0; }))
        traits.shows.insert("negative exponent");
    if (std::find(shape.exponents.begin(), shape.exponents.end(), 0) != shape.exponents.end())
        traits.shows.insert("zero exponent asked");
    if (answered == 0 || answered == 1)
        traits.shows.insert(answered == 0 ? "answer a⁰" : "answer a¹");
    return traits;
}

} // namespace vx::test_support
