/*
 * Judges a typed answer by exact arithmetic, first on its value and then on how it is written. The
 * text is decoded, its exponents are brought to one notation by WithCarets, and Lexer and Parser
 * turn it into a Tree; ValueOf computes a Monomial from it, and a function from the table kForms
 * checks the writing. Code deep in the reading throws NotRead with a French reason, which the
 * entry points turn into an Unread verdict. RightSpellings goes the other way: it generates many
 * writings of the printed answer and keeps those the same judgement finds right.
 */
#include "sheets/answers.h"

#include "toolkit/text.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace vx {

namespace {

// The verdicts as the table of cases names them.
struct VerdictRow {
    Verdict verdict;
    std::string_view name;
};

// Serves both directions, VerdictName and VerdictNamed. A verdict without a row here makes
// VerdictName throw.
constexpr std::array<VerdictRow, 4> kVerdicts = {{
    {Verdict::Right, "right"},
    {Verdict::RightOtherForm, "form"},
    {Verdict::Wrong, "wrong"},
    {Verdict::Unread, "unread"},
}};

// --- Exact numbers ------------------------------------------------------------

// Why a text is not read, in French, thrown from deep in the reading.
struct NotRead {
    std::string why;
};

constexpr std::string_view kTooLarge = "nombre trop grand pour être lu";

using Int = __int128;

// The largest exponent read: any larger is refused before a power is taken.
constexpr long long kLargestExponent = 10'000;
// Digits read in one number: more could not be held exactly.
constexpr int kMostDigits = 36;
// Brackets within brackets read before the text is refused.
constexpr int kDeepestNesting = 64;
// Characters read: an answer is short.
constexpr std::size_t kLongestAnswer = 400;

// Relies on the value not being kSmallestInt, whose opposite does not exist; Multiply refuses to
// produce it.
Int Abs(Int v) {
    return v < 0 ? -v : v;
}

// Euclid's algorithm on absolute values: (12, 18) becomes (18, 12), (12, 6), (6, 0) and gives 6.
// With one argument 0 it gives the other, and with two it gives 0, so callers test for a result
// above 1 before dividing by it.
Int Gcd(Int a, Int b) {
    a = Abs(a);
    b = Abs(b);
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

// The smallest 128-bit integer has no opposite: it counts as too large,
// so that every value read can change its sign.
constexpr Int kSmallestInt = static_cast<Int>(static_cast<unsigned __int128>(1) << 127);

Int Multiply(Int a, Int b) {
    Int out;
    if (__builtin_mul_overflow(a, b, &out) || out == kSmallestInt)
        throw NotRead{std::string(kTooLarge)};
    return out;
}

// Bounded at 10^8 on either side: (a^10000)^10000 just fits, and squaring that once more is
// refused.
long long MultiplyExponents(long long a, long long b) {
    long long out;
    if (__builtin_mul_overflow(a, b, &out) || out > kLargestExponent * kLargestExponent ||
        out < -kLargestExponent * kLargestExponent)
        throw NotRead{std::string(kTooLarge)};
    return out;
}

long long AddExponents(long long a, long long b) {
    long long out;
    if (__builtin_add_overflow(a, b, &out))
        throw NotRead{std::string(kTooLarge)};
    return out;
}

// A fraction in lowest terms, its denominator positive.
struct Ratio {
    Int num = 0;
    Int den = 1;
    bool operator==(const Ratio&) const = default;
};

// Puts a fraction in its one normal form, so that comparing the members compares the values: 6/-4
// becomes -6/4, then -3/2, and 0/5 becomes 0/1. A zero denominator is thrown as a division by
// zero.
Ratio Reduced(Int num, Int den) {
    if (den == 0)
        throw NotRead{"division par zéro"};
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Int g = Gcd(num, den);
    return g > 1 ? Ratio{num / g, den / g} : Ratio{num, den};
}

// Cancels crosswise before multiplying, so that a result that fits is not refused for a large
// product on the way. For 4/9 × 3/8, g1 = 4 and g2 = 3 leave (1 × 1)/(3 × 2) = 1/6.
Ratio Times(Ratio a, Ratio b) {
    const Int g1 = Gcd(a.num, b.den);
    const Int g2 = Gcd(b.num, a.den);
    const Int n1 = g1 > 1 ? a.num / g1 : a.num;
    const Int d2 = g1 > 1 ? b.den / g1 : b.den;
    const Int n2 = g2 > 1 ? b.num / g2 : b.num;
    const Int d1 = g2 > 1 ? a.den / g2 : a.den;
    return Reduced(Multiply(n1, n2), Multiply(d1, d2));
}

// For zero, the swapped fraction has denominator 0 and Reduced throws.
Ratio Inverse(Ratio a) {
    return Reduced(a.den, a.num);
}

// Powers by repeated squaring. A negative exponent inverts the base first, so 0 to a negative
// power is refused as a division by zero, while 0 to the power 0 gives 1.
Ratio PowerOf(Ratio base, long long n) {
    if (n < 0)
        return PowerOf(Inverse(base), -n);
    if (base.den == 1 && (base.num == 0 || base.num == 1))
        return n == 0 ? Ratio{1, 1} : base;
    if (base.den == 1 && base.num == -1)
        return {n % 2 == 0 ? 1 : -1, 1};
    Ratio out{1, 1};
    // For n = 5 the lowest bit takes base, the next takes nothing, and the last takes base⁴, which
    // makes base⁵.
    for (; n > 0; n >>= 1) {
        if (n & 1)
            out = Times(out, base);
        // Leaves out the squaring after the last bit, whose result is not needed but could
        // overflow: for 10^36 it would compute 10^64 and refuse a number that fits.
        if (n > 1)
            base = Times(base, base);
    }
    return out;
}

Ratio TenTo(long long n) {
    return PowerOf({10, 1}, n);
}

// A number times letters to powers: the value of an answer of the rules of
// calculation ("(ab)⁶" is a⁶b⁶), or a number alone.
struct Monomial {
    Ratio coef{1, 1};
    std::map<char32_t, long long> letters; // no exponent 0
    bool operator==(const Monomial&) const = default;
};

// Looking up a letter that `a` lacks creates it with exponent 0, to which e is added. A sum of 0
// is erased again, so a³ × a⁻³ compares equal to the plain number 1.
Monomial Product(Monomial a, const Monomial& b) {
    a.coef = Times(a.coef, b.coef);
    for (const auto& [letter, e] : b.letters) {
        const long long sum = AddExponents(a.letters[letter], e);
        if (sum == 0)
            a.letters.erase(letter);
        else
            a.letters[letter] = sum;
    }
    return a;
}

Monomial Raised(Monomial a, long long n) {
    // The result is 1 without letters, whatever `a` is. Past this line n is not 0, so the
    // exponents multiplied below cannot become 0 and break the rule of the map.
    if (n == 0)
        return {};
    if (!a.letters.empty() && a.coef.num == 0)
        throw NotRead{"division par zéro"};
    a.coef = PowerOf(a.coef, n);
    for (auto& [letter, e] : a.letters)
        e = MultiplyExponents(e, n);
    return a;
}

// --- Reading the characters -----------------------------------------------------

char32_t Unsuperscript(char32_t c) {
    // A result of 0 means "not a superscript", which differs from the character U'0' given for a
    // superscript zero. Superscript signs and brackets count as well, so that "⁻³" is one run.
    switch (c) {
    case 0x2070:
        return U'0';
    case 0x00B9:
        return U'1';
    case 0x00B2:
        return U'2';
    case 0x00B3:
        return U'3';
    case 0x207A:
        return U'+';
    case 0x207B:
        return U'-';
    case 0x207D:
        return U'(';
    case 0x207E:
        return U')';
    default:
        // Superscripts 4 to 9 are consecutive in Unicode: 0x2076 gives U'4' + 2 = U'6'. The digits
        // 0 to 3 lie elsewhere and have their own cases.
        return c >= 0x2074 && c <= 0x2079 ? U'4' + (c - 0x2074) : 0;
    }
}

// Includes the no-break and thin spaces that typeset text puts between groups of digits.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0 || c == 0x202F ||
           c == 0x2009 || c == 0x2007 || c == 0x2008 || c == 0x200A;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool IsLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// The hyphen, the minus sign and the en dash read alike.
bool IsMinus(char32_t c) {
    return c == U'-' || c == 0x2212 || c == 0x2013;
}

// The letter x is left out on purpose: whether it multiplies depends on what surrounds it, which
// Lexer::Next decides.
bool IsTimesSign(char32_t c) {
    return c == U'*' || c == 0x00D7 || c == 0x00B7 || c == 0x22C5 || c == 0x2219;
}

bool IsDivide(char32_t c) {
    return c == U'/' || c == 0x00F7 || c == 0x2215 || c == 0x2044;
}

std::u32string Decoded(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        if (!c.valid)
            throw NotRead{"texte illisible (caractères mal codés)"};
        out += c.cp;
        i += c.len;
    }
    return out;
}

std::string Encoded(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

char32_t Lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// `word` must be in lower case, as only the text is lowered. `at` must not exceed the text's size,
// or the subtraction would wrap round.
bool StartsWithWord(std::u32string_view text, std::size_t at, std::u32string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (Lower(text[at + k]) != word[k])
            return false;
    return true;
}

// The text with each way of writing an exponent as "^": a run of
// superscript characters becomes "^(…)" of its plain characters, "**" and
// the word "puissance" become "^".
std::u32string WithCarets(std::u32string_view text) {
    // Runs before the lexer, which then knows one notation for exponents: "10⁻³" becomes
    // "10^(-3)", and "2 puissance 3" becomes "2 ^ 3" before its letters could be refused as a
    // word. The test for "**" looks ahead, so a lone star stays a times sign.
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        if (Unsuperscript(text[i]) != 0) {
            out += U"^(";
            while (i < text.size() && Unsuperscript(text[i]) != 0)
                out += Unsuperscript(text[i++]);
            out += U')';
        } else if (text[i] == U'*' && i + 1 < text.size() && text[i + 1] == U'*') {
            out += U'^';
            i += 2;
        } else if (StartsWithWord(text, i, U"puissance")) {
            out += U'^';
            // The length of "puissance".
            i += 9;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// --- Tokens ---------------------------------------------------------------------

enum class Tok { Number, Letter, Times, Divide, Caret, Open, Close, Minus, Plus, End };

struct Token {
    Tok type = Tok::End;
    Ratio value;          // a number: its value (the mantissa of "3,84e6")
    bool decimal = false; // a number written with a decimal mark
    bool sci = false;     // a number in "e" notation
    // Kept apart from `value` so that IsScientific can test the mantissa alone; ValueOf multiplies
    // the two.
    long long sciExp = 0; // its power of ten
    char32_t letter = 0;
};

Token Op(Tok type) {
    Token t;
    t.type = type;
    return t;
}

Token LetterToken(char32_t letter) {
    Token t = Op(Tok::Letter);
    t.letter = letter;
    return t;
}

class Lexer {
public:
    // `letters`: whether the answer may hold letters (those of the rules of
    // calculation); elsewhere a letter is a word typed, not read.
    Lexer(std::u32string text, bool letters) : s_(std::move(text)), letters_(letters) {}

    // Each token is read knowing the type of the one before, End standing for the start of the
    // text. The End token appended last is what lets Parser look at the current token without
    // checking bounds.
    std::vector<Token> Tokens() {
        std::vector<Token> out;
        while (true) {
            SkipBlanks();
            if (i_ >= s_.size())
                break;
            out.push_back(Next(out.empty() ? Tok::End : out.back().type));
        }
        out.push_back({});
        return out;
    }

private:
    void SkipBlanks() {
        while (i_ < s_.size() && IsBlank(s_[i_]))
            ++i_;
    }

    std::size_t NextNonBlank(std::size_t from) const {
        while (from < s_.size() && IsBlank(s_[from]))
            ++from;
        return from;
    }

    // Gives 0 past the end, which is neither a digit, a letter nor a blank, so looking ahead needs
    // no separate check.
    char32_t At(std::size_t k) const { return k < s_.size() ? s_[k] : 0; }

    static bool EndsOperand(Tok t) {
        return t == Tok::Number || t == Tok::Letter || t == Tok::Close;
    }

    bool StartsOperandAt(std::size_t k) const {
        const char32_t c = At(k);
        return IsDigit(c) || IsLetter(c) || c == U'(' || IsMinus(c);
    }

    // "10" then an exponent: the point before it is the French times of
    // "3,84.10^6", never a decimal mark.
    bool TenPowerAt(std::size_t k) const {
        // Superscripts are already carets here, thanks to WithCarets, so testing for "^" also
        // covers "10⁶".
        return At(k) == U'1' && At(k + 1) == U'0' && At(NextNonBlank(k + 2)) == U'^';
    }

    Token Next(Tok previous) {
        const char32_t c = s_[i_];
        // A mark can begin a number, as in ",5", when no operand stands before it. After an
        // operand, a point is left for the times test below.
        if (IsDigit(c) || ((c == U',' || c == U'.') && IsDigit(At(i_ + 1)) && !TenPowerAt(i_ + 1) &&
                           !EndsOperand(previous)))
            return Number();
        // An x is a times sign when operands stand on both sides and either a blank touches it or
        // it sits tight between a number or closing bracket and a digit or opening bracket. So "3
        // x 10" and "3x10" multiply, while the x of "2x" or "xy" is a letter.
        if (c == U'x' || c == U'X') {
            const bool blankBefore = i_ > 0 && IsBlank(s_[i_ - 1]);
            const bool blankAfter = IsBlank(At(i_ + 1));
            const std::size_t next = NextNonBlank(i_ + 1);
            const bool tight = (previous == Tok::Number || previous == Tok::Close) &&
                               (IsDigit(At(next)) || At(next) == U'(');
            ++i_;
            if (EndsOperand(previous) && StartsOperandAt(next) &&
                (blankBefore || blankAfter || tight))
                return Op(Tok::Times);
            return Letter(i_ - 1);
        }
        ++i_;
        if (IsLetter(c))
            return Letter(i_ - 1);
        // In "3,84.10^6" Number stops before the point because of TenPowerAt, and the point
        // arrives here as a times sign.
        if (IsTimesSign(c) || (c == U'.' && EndsOperand(previous)))
            return Op(Tok::Times);
        if (IsDivide(c))
            return Op(Tok::Divide);
        if (IsMinus(c))
            return Op(Tok::Minus);
        switch (c) {
        case U'^':
            return Op(Tok::Caret);
        case U'(':
            return Op(Tok::Open);
        case U')':
            return Op(Tok::Close);
        case U'+':
            return Op(Tok::Plus);
        default:
            throw NotRead{"caractère non lu : « " + Encoded(std::u32string(1, c)) + " »"};
        }
    }

    // The letter at `at`, unless it starts a word: letters side by side are
    // multiplied, "ab", but three or more are a word typed ("premier").
    Token Letter(std::size_t at) const {
        std::size_t end = at;
        while (IsLetter(At(end)))
            ++end;
        // The run is measured from its first letter. When the lexer comes to the b of "ab" it must
        // not take it for the start of another word.
        const bool first = at == 0 || !IsLetter(s_[at - 1]);
        if (first && (end - at >= 3 || (!letters_ && end - at >= 2)))
            throw NotRead{"mot non lu : « " + Encoded(s_.substr(at, end - at)) + " »"};
        if (!letters_)
            throw NotRead{"lettre non lue : « " + Encoded(s_.substr(at, 1)) + " »"};
        return LetterToken(s_[at]);
    }

    // Digits, blanks between digits read as the blanks of digit groups.
    std::string Digits() {
        // Moves over blanks only when a digit follows: "2 401" gives 2401. Otherwise i_ stays
        // right behind the last digit, where Number looks for a decimal mark and ReadENotation for
        // an e.
        std::string digits;
        while (true) {
            while (IsDigit(At(i_)))
                digits += static_cast<char>(s_[i_++]);
            const std::size_t next = NextNonBlank(i_);
            if (next == i_ || !IsDigit(At(next)))
                return digits;
            i_ = next;
        }
    }

    Token Number() {
        const std::string whole = Digits();
        std::string fraction;
        bool decimal = false;
        const char32_t mark = At(i_);
        if ((mark == U',' || mark == U'.') && IsDigit(At(i_ + 1)) &&
            !(mark == U'.' && TenPowerAt(i_ + 1))) {
            ++i_;
            decimal = true;
            fraction = Digits();
            if (At(i_) == U',' && IsDigit(At(i_ + 1)))
                throw NotRead{"deux virgules dans un nombre"};
        }
        std::string digits = whole + fraction;
        // Leading zeros do not count towards the limit. When there are only zeros,
        // find_first_not_of gives npos, std::min brings it down to the size, and the empty string
        // left reads as 0.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        // The fraction has its own limit because its length becomes a power of ten below, even
        // when its digits are zeros. 10^36 still fits in 128 bits.
        if (digits.size() > kMostDigits || fraction.size() > kMostDigits)
            throw NotRead{std::string(kTooLarge)};
        Int n = 0;
        for (const char d : digits)
            n = n * 10 + (d - '0');
        Token t = Op(Tok::Number);
        t.decimal = decimal;
        // "0,05" has n = 5 and two decimals, so it is 5 × 1/100, reduced to 1/20. No floating
        // point is involved, and equal numbers compare equal exactly.
        t.value = Times({n, 1}, Inverse(TenTo(static_cast<long long>(fraction.size()))));
        ReadENotation(t);
        return t;
    }

    // "e6", "E-3", "e+6" right after a number's digits.
    void ReadENotation(Token& t) {
        // For "3,84e-6" the sign is noted and passed over, and sciExp becomes -6. When no digit
        // follows, i_ has not moved and the e is read again as a letter.
        if (At(i_) != U'e' && At(i_) != U'E')
            return;
        std::size_t k = i_ + 1;
        bool negative = false;
        if (IsMinus(At(k)) || At(k) == U'+')
            negative = IsMinus(At(k++));
        if (!IsDigit(At(k)))
            return;
        i_ = k;
        t.sci = true;
        t.sciExp = ExponentDigits();
        if (negative)
            t.sciExp = -t.sciExp;
    }

    long long ExponentDigits() {
        long long n = 0;
        while (IsDigit(At(i_))) {
            n = n * 10 + (s_[i_++] - U'0');
            // Tested after each digit, so n cannot overflow however many digits are typed.
            if (n > kLargestExponent)
                throw NotRead{std::string(kTooLarge)};
        }
        return n;
    }

    std::u32string s_;
    bool letters_;
    std::size_t i_ = 0;
};

// --- The answer's shape -----------------------------------------------------------

enum class NodeType { Number, Letter, Negative, Power, Product, Quotient, Group };

struct Node {
    NodeType type = NodeType::Number;
    Token number;           // Number
    char32_t letter = 0;    // Letter
    long long exponent = 0; // Power
    // Indices into the parser's vector of nodes. Pointers would break when the vector grows.
    std::vector<int> kids;
};

Node Branch(NodeType type, std::vector<int> kids) {
    Node node;
    node.type = type;
    node.kids = std::move(kids);
    return node;
}

// A recursive descent over the tokens: Expression reads a sign, Term products and quotients,
// Factor a power, Primary a number, a letter or a bracket. Addition has no rule, so "2+3" stops at
// the plus and is refused by Answer. Errors are thrown, after which the parser is of no further
// use.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    // The whole answer; nodes_ holds it, its root returned.
    int Answer() {
        if (Peek() == Tok::End)
            throw NotRead{"aucune réponse"};
        const int root = Expression();
        if (Peek() != Tok::End)
            throw NotRead{Peek() == Tok::Close ? "parenthèse fermée sans avoir été ouverte"
                                               : "écriture non lue"};
        return root;
    }

    // Moves the nodes out, so it comes after Answer, whose result is an index into them.
    std::vector<Node> TakeNodes() { return std::move(nodes_); }

private:
    Tok Peek() const { return t_[k_].type; }

    int Add(Node node) {
        nodes_.push_back(std::move(node));
        return static_cast<int>(nodes_.size()) - 1;
    }

    // A sign, then a product or quotient: "-1,563 × 10".
    int Expression() {
        if (Peek() == Tok::Plus)
            ++k_;
        // The minus covers the whole term: "-7²" is -(7²) = -49, while the bracket in "(-7)²"
        // makes the sign part of the base and gives 49.
        if (Peek() == Tok::Minus) {
            ++k_;
            const int inner = Term();
            return Add(Branch(NodeType::Negative, {inner}));
        }
        return Term();
    }

    static bool StartsFactor(Tok t) {
        return t == Tok::Number || t == Tok::Letter || t == Tok::Open;
    }

    int Term() {
        int left = Factor();
        // Collects factors multiplied by a sign or merely side by side, both at the same level, so
        // that "2 × 3 × 5" becomes one node with three kids and not a nest of pairs. The form
        // checks count on this flat shape.
        std::vector<int> product{left};
        while (true) {
            if (Peek() == Tok::Times) {
                ++k_;
                product.push_back(Factor());
            } else if (StartsFactor(Peek())) {
                product.push_back(Factor());
            } else if (Peek() == Tok::Divide) {
                ++k_;
                // Everything multiplied so far goes on top and a single factor below, from left to
                // right: "ab/cd" is ((ab)/c) × d.
                const int top = Collapse(product);
                const int bottom = Factor();
                product = {Add(Branch(NodeType::Quotient, {top, bottom}))};
            } else {
                return Collapse(product);
            }
        }
    }

    // A lone factor stays its own node, so that "7" is seen as a number and not as a product of
    // one.
    int Collapse(const std::vector<int>& product) {
        return product.size() == 1 ? product.front() : Add(Branch(NodeType::Product, product));
    }

    int Factor() {
        const int base = Primary();
        if (Peek() != Tok::Caret)
            return base;
        ++k_;
        const long long e = Exponent();
        // "2^3^2" can be read two ways, so it is refused rather than given a value.
        if (Peek() == Tok::Caret)
            throw NotRead{"deux exposants à la suite"};
        Node power = Branch(NodeType::Power, {base});
        power.exponent = e;
        return Add(std::move(power));
    }

    // A whole number, signed, in brackets or not: "3", "-3", "(+3)", "(−3)".
    long long Exponent() {
        if (Peek() == Tok::Open) {
            Enter();
            ++k_;
            const long long e = Exponent();
            if (Peek() != Tok::Close)
                throw NotRead{"parenthèse non fermée"};
            ++k_;
            --depth_;
            return e;
        }
        bool negative = false;
        // Signs in a row cancel in pairs: "--3" is 3.
        while (Peek() == Tok::Plus || Peek() == Tok::Minus) {
            negative ^= Peek() == Tok::Minus;
            ++k_;
        }
        // Goes by the writing and not just the value: "2,0" is a whole number but is refused as an
        // exponent because of its decimal mark.
        if (Peek() != Tok::Number || t_[k_].decimal || t_[k_].sci || t_[k_].value.den != 1)
            throw NotRead{"exposant non lu (un nombre entier est attendu)"};
        // The sign was taken off above, so the number is not negative and one upper bound is
        // enough before narrowing it to long long.
        const Int e = t_[k_++].value.num;
        if (e > kLargestExponent)
            throw NotRead{std::string(kTooLarge)};
        return negative ? -static_cast<long long>(e) : static_cast<long long>(e);
    }

    // Each level of brackets adds a round of recursion here and, later, in functions that walk the
    // tree, so this limit bounds the stack for them too. The matching decrement is made on success
    // alone, as a throw ends the parsing.
    void Enter() {
        if (++depth_ > kDeepestNesting)
            throw NotRead{"trop de parenthèses"};
    }

    int Primary() {
        const Token& t = t_[k_];
        switch (t.type) {
        case Tok::Number: {
            ++k_;
            Node number;
            number.number = t;
            return Add(std::move(number));
        }
        case Tok::Letter: {
            ++k_;
            Node letter;
            letter.type = NodeType::Letter;
            letter.letter = t.letter;
            return Add(std::move(letter));
        }
        case Tok::Open: {
            Enter();
            ++k_;
            const int inner = Expression();
            if (Peek() != Tok::Close)
                throw NotRead{"parenthèse non fermée"};
            ++k_;
            --depth_;
            // Brackets stay in the tree, since forms depend on them: IsSinglePower treats a
            // bracketed base differently from a bare one.
            return Add(Branch(NodeType::Group, {inner}));
        }
        case Tok::End:
            throw NotRead{"écriture incomplète"};
        default:
            throw NotRead{"écriture non lue"};
        }
    }

    std::vector<Token> t_;
    std::size_t k_ = 0;
    int depth_ = 0;
    std::vector<Node> nodes_;
};

// An answer read: its nodes and its root.
struct Tree {
    std::vector<Node> nodes;
    int root = 0;

    const Node& operator[](int n) const { return nodes[static_cast<std::size_t>(n)]; }
    const Node& Kid(int n, std::size_t k = 0) const { return (*this)[(*this)[n].kids[k]]; }
};

Tree Read(std::string_view text, bool letters) {
    // Measured in bytes, before any decoding, so an accented letter or a superscript counts for
    // more than one.
    if (text.size() > kLongestAnswer)
        throw NotRead{"réponse trop longue"};
    Lexer lexer(WithCarets(Decoded(text)), letters);
    Parser parser(lexer.Tokens());
    Tree tree;
    tree.root = parser.Answer();
    tree.nodes = parser.TakeNodes();
    return tree;
}

bool HasLetters(const Tree& tree) {
    return std::any_of(tree.nodes.begin(), tree.nodes.end(),
                       [](const Node& node) { return node.type == NodeType::Letter; });
}

// Computes bottom up with exact fractions. It can throw NotRead for an overflow or a division by
// zero, so a text that parses may still end up unread.
Monomial ValueOf(const Tree& tree, int n) {
    const Node& node = tree[n];
    switch (node.type) {
    case NodeType::Number: {
        Monomial m;
        m.coef = node.number.value;
        if (node.number.sci)
            m.coef = Times(m.coef, TenTo(node.number.sciExp));
        return m;
    }
    case NodeType::Letter: {
        Monomial m;
        m.letters[node.letter] = 1;
        return m;
    }
    case NodeType::Negative: {
        Monomial m = ValueOf(tree, node.kids[0]);
        // The numerator cannot be kSmallestInt, as Multiply refuses it, so its sign can be
        // changed.
        m.coef.num = -m.coef.num;
        return m;
    }
    case NodeType::Power:
        return Raised(ValueOf(tree, node.kids[0]), node.exponent);
    case NodeType::Product: {
        Monomial m;
        for (const int kid : node.kids)
            m = Product(m, ValueOf(tree, kid));
        return m;
    }
    case NodeType::Quotient: {
        const Monomial bottom = ValueOf(tree, node.kids[1]);
        if (bottom.coef.num == 0)
            throw NotRead{"division par zéro"};
        return Product(ValueOf(tree, node.kids[0]), Raised(bottom, -1));
    }
    case NodeType::Group:
        return ValueOf(tree, node.kids[0]);
    }
    throw std::logic_error("no such node");
}

// The node under any brackets around it.
int Unbracketed(const Tree& tree, int n) {
    while (tree[n].type == NodeType::Group)
        n = tree[n].kids[0];
    return n;
}

// The node under brackets and one minus sign, and whether there was one:
// "-1,563 × 10", "(−16 641)".
int Unsigned(const Tree& tree, int n) {
    // Takes off one minus and no more: under "-(-3)" a Negative node is left, which the checks for
    // a plain number refuse.
    n = Unbracketed(tree, n);
    return tree[n].type == NodeType::Negative ? Unbracketed(tree, tree[n].kids[0]) : n;
}

bool IsPlainNumber(const Node& node) {
    return node.type == NodeType::Number && !node.number.sci;
}

// "7" qualifies but "7,0" does not, although both have the value 7.
bool IsWholeLiteral(const Node& node) {
    return IsPlainNumber(node) && !node.number.decimal;
}

bool IsTen(const Node& node) {
    return IsWholeLiteral(node) && node.number.value == Ratio{10, 1};
}

// "10" or "10ⁿ".
bool IsPowerOfTen(const Tree& tree, int n) {
    const Node& node = tree[n];
    return IsTen(node) || (node.type == NodeType::Power && IsTen(tree.Kid(n)));
}

// The mantissa of "m × 10ⁿ" (also "m × 10"), or -1.
int MantissaOf(const Tree& tree, int n) {
    const Node& node = tree[n];
    // The order and the number of factors matter: "3 × 10²" qualifies, "10² × 3" and "3 × 10 × 10"
    // do not.
    if (node.type != NodeType::Product || node.kids.size() != 2 ||
        !IsPowerOfTen(tree, node.kids[1]))
        return -1;
    return IsPlainNumber(tree.Kid(n)) ? node.kids[0] : -1;
}

// Tests 1 <= m < 10 without dividing, which works because the denominator is positive. 3,84 is
// 96/25: 96 >= 25 and 96 < 250.
bool IsMantissa(Ratio m) {
    return m.num >= m.den && m.num < 10 * m.den;
}

// A number written as one: digits ("2 401", "0,125"), a fraction of two
// ("1/8"), "e" notation or a number times a power of ten ("1 × 10^2"); a
// power alone ("10²") asks a calculation still.
bool IsWrittenNumber(const Tree& tree, int root) {
    const int n = Unsigned(tree, root);
    const Node& node = tree[n];
    if (node.type == NodeType::Number)
        return true;
    // Each side may carry its own sign, as in "(-1)/8", but must otherwise be plain digits.
    if (node.type == NodeType::Quotient)
        return IsPlainNumber(tree[Unsigned(tree, node.kids[0])]) &&
               IsPlainNumber(tree[Unsigned(tree, node.kids[1])]);
    return MantissaOf(tree, n) >= 0;
}

bool IsScientific(const Tree& tree, int root) {
    const int n = Unsigned(tree, root);
    const Node& node = tree[n];
    if (node.type == NodeType::Number)
        return node.number.sci && IsMantissa(node.number.value);
    // "10⁵" alone is accepted, its mantissa 1 being understood. "3,84 × 10⁶" passes below, while
    // "38,4 × 10⁵" has the same value and fails on the mantissa.
    if (node.type == NodeType::Power)
        return IsTen(tree.Kid(n));
    const int mantissa = MantissaOf(tree, n);
    return mantissa >= 0 && IsMantissa(tree[mantissa].number.value);
}

bool IsDecimalWriting(const Tree& tree, int root) {
    return IsPlainNumber(tree[Unsigned(tree, root)]);
}

bool IsIrreducibleFraction(const Tree& tree, int root) {
    const int n = Unsigned(tree, root);
    const Node& node = tree[n];
    // A whole number needs no fraction bar, so "3" is accepted.
    if (IsWholeLiteral(node))
        return true;
    if (node.type != NodeType::Quotient)
        return false;
    const Node& top = tree[Unbracketed(tree, node.kids[0])];
    const Node& bottom = tree[Unbracketed(tree, node.kids[1])];
    // 6/8 has a common divisor of 2 and is refused, as is 0/3, whose gcd is 3. A sign is accepted
    // in front of the fraction, but not on its top or bottom.
    return IsWholeLiteral(top) && IsWholeLiteral(bottom) &&
           Gcd(top.number.value.num, bottom.number.value.num) == 1;
}

// The largest number tried as a prime, by trial division up to its square
// root (a million divisions): far above any number the sheets decompose.
constexpr Int kLargestPrimeTried = 1'000'000'000'000;

// False for a number too large to be tried.
bool IsPrime(Int n) {
    if (n < 2 || n > kLargestPrimeTried)
        return false;
    // Starting from 2, the first divisor found ends the loop. When none is found up to the square
    // root there is none above it either, since divisors come in pairs.
    for (Int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

// The base of a factor "7" or "2³" (an exponent of at least 1), or -1.
int FactorBase(const Tree& tree, int n) {
    n = Unbracketed(tree, n);
    const Node& node = tree[n];
    // Looks through nested powers, so "(2³)²" has base 2. An exponent of 0 or below at one of the
    // levels gives -1, because such a factor is 1 or a fraction.
    if (node.type == NodeType::Power)
        return node.exponent >= 1 ? FactorBase(tree, node.kids[0]) : -1;
    return IsWholeLiteral(node) ? n : -1;
}

// Whole numbers or their powers multiplied, each base a prime. The shape is
// checked first: the primes are tried only in a product of whole numbers,
// none larger than the value.
bool IsDecomposition(const Tree& tree, int root) {
    const int n = Unbracketed(tree, root);
    // A lone factor is treated as a list of one, so "7" and "2³" are checked like a product. A
    // minus sign is not taken off, and FactorBase refuses it.
    const std::vector<int> factors =
        tree[n].type == NodeType::Product ? tree[n].kids : std::vector<int>{n};
    std::vector<int> bases;
    for (const int factor : factors) {
        bases.push_back(FactorBase(tree, factor));
        if (bases.back() < 0)
            return false;
    }
    return std::all_of(bases.begin(), bases.end(),
                       [&](int base) { return IsPrime(tree[base].number.value.num); });
}

// Numbers and letters, multiplied or divided, without a power: what may
// stand in the brackets of a single power's base, "(ab)", "(2a)", "(x / y)",
// "(−7)".
bool IsPowerFree(const Tree& tree, int n) {
    const Node& node = tree[n];
    switch (node.type) {
    case NodeType::Number:
        return !node.number.sci;
    case NodeType::Letter:
        return true;
    case NodeType::Power:
        return false;
    default:
        // Goes down through signs, products, quotients and inner brackets: one power found at
        // whatever depth refuses the base.
        return std::all_of(node.kids.begin(), node.kids.end(),
                           [&](int kid) { return IsPowerFree(tree, kid); });
    }
}

// One power with its exponent written, its base a number, a letter, or in
// brackets numbers and letters without a power.
bool IsSinglePower(const Tree& tree, int root) {
    // "(ab)⁶" qualifies, but "a⁶b⁶" is a product of two powers and "-7²" a sign over a power, so
    // neither does.
    const int n = Unbracketed(tree, root);
    const Node& node = tree[n];
    if (node.type != NodeType::Power)
        return false;
    const Node& base = tree.Kid(n);
    if (base.type == NodeType::Group)
        return IsPowerFree(tree, base.kids[0]);
    return IsPlainNumber(base) || base.type == NodeType::Letter;
}

// --- What each form asks, one row a form -----------------------------------

struct FormRow {
    AnswerForm form;
    std::string_view name;                     // in the table of cases
    std::string_view asked;                    // the form asked for, as a verdict "form" names it
    bool (*holds)(const Tree& tree, int root); // whether an answer is written in the form
};

// Ties each form to its name, its French wording and its check, so ReadAgainst needs no switch of
// its own. A new form needs a row here, or RowOf throws, and a case in Writings if it has other
// ways of being written.
constexpr std::array<FormRow, 6> kForms = {{
    {AnswerForm::Value, "value", "un nombre écrit sans calcul à faire", IsWrittenNumber},
    {AnswerForm::Power, "power", "une seule puissance", IsSinglePower},
    {AnswerForm::Scientific, "scientific", "l'écriture scientifique", IsScientific},
    {AnswerForm::Decimal, "decimal", "l'écriture décimale", IsDecimalWriting},
    {AnswerForm::Decomposition, "decomposition", "un produit de facteurs premiers",
     IsDecomposition},
    {AnswerForm::Fraction, "fraction", "une fraction irréductible", IsIrreducibleFraction},
}};

const FormRow& RowOf(AnswerForm form) {
    for (const FormRow& row : kForms)
        if (row.form == form)
            return row;
    throw std::invalid_argument("no such answer form");
}

// A prime's decomposition as the sheets print it, in words; the prime
// itself, its own decomposition, reads right too.
constexpr std::string_view kPrimeWords = "nombre premier";
// Written as Words leaves a text: lower case, single blanks, no final point. An entry written
// otherwise could not match.
constexpr std::array<std::string_view, 5> kPrimeSayings = {
    "nombre premier", "premier", "est premier", "il est premier", "c'est un nombre premier"};

// The words typed, lower case, blanks as one and a final point left out.
std::string Words(std::string_view typed) {
    std::string out;
    for (const char c : typed) {
        // A blank is added only after something else, so leading blanks disappear and several
        // count as one: "  Nombre  Premier. " gives "nombre premier".
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

bool SaysPrime(std::string_view typed) {
    const std::string words = Words(typed);
    return std::find(kPrimeSayings.begin(), kPrimeSayings.end(), words) != kPrimeSayings.end();
}

AnswerReading Reading(Verdict verdict, std::string why = {}) {
    return {verdict, std::move(why)};
}

} // namespace

namespace {

// The value of the row of `rows` named `name`, in `value`; false for none.
template <typename Row, std::size_t N, typename Value>
bool ValueNamed(const std::array<Row, N>& rows, Value Row::*field, std::string_view name,
                Value& value) {
    // The member pointer selects what to copy out of the row found, so one function serves both
    // tables. When no row has the name, `value` keeps what it held.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == name; });
    if (row == rows.end())
        return false;
    value = (*row).*field;
    return true;
}

} // namespace

std::string_view FormName(AnswerForm form) {
    return RowOf(form).name;
}

bool FormNamed(std::string_view name, AnswerForm& form) {
    return ValueNamed(kForms, &FormRow::form, name, form);
}

std::string_view VerdictName(Verdict verdict) {
    for (const VerdictRow& row : kVerdicts)
        if (row.verdict == verdict)
            return row.name;
    throw std::invalid_argument("no such verdict");
}

bool VerdictNamed(std::string_view name, Verdict& verdict) {
    return ValueNamed(kVerdicts, &VerdictRow::verdict, name, verdict);
}

// Every kind asks one form of all its items: a prime printed "nombre
// premier" is read as its own decomposition.
AnswerForm FormOf(Kind kind, [[maybe_unused]] const Item& item) {
    // There is no default case: a kind that is not listed reaches the throw below instead of
    // quietly getting some form.
    switch (kind) {
    case Kind::Puiss1:
    case Kind::Puiss2:
    case Kind::Table:
        return AnswerForm::Value;
    case Kind::Regles:
        return AnswerForm::Power;
    case Kind::Decomp:
        return AnswerForm::Decomposition;
    case Kind::P10Nb:
        return AnswerForm::Decimal;
    case Kind::NbP10:
        return AnswerForm::Scientific;
    }
    throw std::invalid_argument("no such kind");
}

namespace {

// What a typed answer is compared with: the printed answer's value, whether
// it holds letters, and whether it is a prime's decomposition in words.
struct Expected {
    Monomial value;
    bool letters = false;
    bool prime = false;
};

// Throws NotRead for a printed answer the rule cannot read.
Expected ExpectedOf(const Item& item, AnswerForm form) {
    Expected expected;
    expected.prime = form == AnswerForm::Decomposition && item.a == kPrimeWords;
    // The words "nombre premier" have no value to compute, so the number in the question is read
    // in their place. Letters are accepted here whatever the form, because this reading is what
    // tells whether a typed answer may hold them.
    const Tree printed = Read(expected.prime ? item.q : item.a, true);
    expected.value = ValueOf(printed, printed.root);
    expected.letters = HasLetters(printed);
    return expected;
}

AnswerReading ReadAgainst(std::string_view typed, const Expected& expected, AnswerForm form) {
    // Comes before the reading, because the lexer would refuse these sayings as words. Saying
    // "premier" of a number that is not one is a wrong answer, not an unread one.
    if (form == AnswerForm::Decomposition && SaysPrime(typed))
        return Reading(expected.prime ? Verdict::Right : Verdict::Wrong);
    try {
        const Tree tree = Read(typed, expected.letters);
        // The value is judged before the form. When 7⁶ is asked as a power, "117649" has the right
        // value and gets RightOtherForm, while "7^5" is Wrong although it is a single power.
        if (!(ValueOf(tree, tree.root) == expected.value))
            return Reading(Verdict::Wrong);
        if (!RowOf(form).holds(tree, tree.root))
            return Reading(Verdict::RightOtherForm, std::string(RowOf(form).asked));
        return Reading(Verdict::Right);
    } catch (const NotRead& e) {
        return Reading(Verdict::Unread, e.why);
    }
}

} // namespace

AnswerReading ReadAnswer(std::string_view typed, const Item& item, AnswerForm form) {
    // The printed answer is read first and in its own try block, so that a failure there is
    // reported as such and not blamed on what was typed.
    Expected expected;
    try {
        expected = ExpectedOf(item, form);
    } catch (const NotRead& e) {
        return Reading(Verdict::Unread, "réponse attendue illisible : " + e.why);
    }
    return ReadAgainst(typed, expected, form);
}

namespace {

// --- Spellings of a right answer ------------------------------------------------

// How a spelling writes each piece of the printed answer: as printed, or as
// pupils type it.
enum class ExponentStyle { Printed, Caret, CaretBracketed, DoubleStar };
enum class TimesStyle { Printed, LetterX, Star, Cross };

struct Style {
    ExponentStyle exponents = ExponentStyle::Printed;
    TimesStyle times = TimesStyle::Printed;
    bool noBlanks = false;
    bool swapDecimal = false;
    bool asciiMinus = false;

    // How far from the printed answer: the spellings nearest come first.
    int Distance() const {
        // Counts the pieces changed, from 0 for the answer as printed to 5. Candidates sorts by
        // this.
        return (exponents != ExponentStyle::Printed) + (times != TimesStyle::Printed) + noBlanks +
               swapDecimal + asciiMinus;
    }
};

bool IsPrintedTimes(std::u32string_view s, std::size_t i) {
    if (s[i] == 0x00D7)
        return true;
    // The letter counts as a times sign only between two blanks, so that the x of "(xy)⁶" is not
    // rewritten as a star.
    return s[i] == U'x' && i > 0 && i + 1 < s.size() && IsBlank(s[i - 1]) && IsBlank(s[i + 1]);
}

std::u32string_view TimesText(TimesStyle style, char32_t printed) {
    switch (style) {
    case TimesStyle::LetterX:
        return U"x";
    case TimesStyle::Star:
        return U"*";
    case TimesStyle::Cross:
        return U"\u00D7";
    case TimesStyle::Printed:
        break;
    }
    return printed == 0x00D7 ? U"\u00D7" : U"x";
}

std::u32string Rendered(std::u32string_view s, const Style& style) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (Unsuperscript(c) != 0 && style.exponents != ExponentStyle::Printed) {
            std::u32string plain;
            // Takes the whole run of superscripts at once: "10⁻³" becomes "10^-3", "10^(-3)" or
            // "10**-3" according to the style.
            for (; i < s.size() && Unsuperscript(s[i]) != 0; ++i)
                plain += Unsuperscript(s[i]);
            // The inner loop stopped on the character after the run, and the outer loop is about
            // to step forward again. Without this step back that character would be lost.
            --i;
            if (style.exponents == ExponentStyle::CaretBracketed)
                out += U"^(" + plain + U")";
            else
                out += (style.exponents == ExponentStyle::Caret ? U"^" : U"**") + plain;
        } else if (IsPrintedTimes(s, i)) {
            out += TimesText(style.times, c);
        } else if (IsBlank(c)) {
            if (!style.noBlanks)
                out += c;
        } else if ((c == U',' || c == U'.') && style.swapDecimal && i > 0 && IsDigit(s[i - 1]) &&
                   i + 1 < s.size() && IsDigit(s[i + 1])) {
            out += c == U',' ? U'.' : U',';
        } else if (c == 0x2212 && style.asciiMinus) {
            out += U'-';
        } else {
            out += c;
        }
    }
    return out;
}

// Whether each piece the style writes otherwise is in the text: a style
// that changes nothing gives a spelling that another gives already.
bool Changes(const Style& style, std::u32string_view s) {
    bool superscript = false, times = false, blank = false, mark = false, minus = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        superscript |= Unsuperscript(s[i]) != 0;
        times |= IsPrintedTimes(s, i);
        blank |= IsBlank(s[i]);
        mark |= (s[i] == U',' || s[i] == U'.') && i > 0 && IsDigit(s[i - 1]);
        minus |= s[i] == 0x2212;
    }
    // A style passes when each change it asks for has something to act on. For "7⁶" the styles
    // that rewrite a times sign or a blank are dropped, as they would repeat the text of a simpler
    // style.
    return (style.exponents == ExponentStyle::Printed || superscript) &&
           (style.times == TimesStyle::Printed || times) && (!style.noBlanks || blank) &&
           (!style.swapDecimal || mark) && (!style.asciiMinus || minus);
}

std::vector<Style> Styles() {
    // Makes the 4 × 4 × 2 × 2 × 2 = 128 combinations. The sort is stable, so styles at the same
    // distance keep the order of these loops and the result is the same on each run.
    std::vector<Style> styles;
    for (const ExponentStyle e : {ExponentStyle::Printed, ExponentStyle::Caret,
                                  ExponentStyle::CaretBracketed, ExponentStyle::DoubleStar})
        for (const TimesStyle t :
             {TimesStyle::Printed, TimesStyle::LetterX, TimesStyle::Star, TimesStyle::Cross})
            for (const bool noBlanks : {false, true})
                for (const bool swap : {false, true})
                    for (const bool ascii : {false, true})
                        styles.push_back({e, t, noBlanks, swap, ascii});
    std::stable_sort(styles.begin(), styles.end(),
                     [](const Style& a, const Style& b) { return a.Distance() < b.Distance(); });
    return styles;
}

// The exact decimal writing of a fraction whose denominator divides a power
// of ten, with a decimal comma ("0,125"); nothing for 1/3.
std::optional<std::u32string> DecimalWriting(Ratio r) {
    int places = 0;
    Int scale = 1;
    // Looks for the smallest power of ten the denominator divides. For 1/8 it goes through 10 and
    // 100 to 1000, with 3 places; for 1/3 it gives up after 21 places.
    while (places <= 20 && scale % r.den != 0) {
        scale *= 10;
        ++places;
    }
    if (scale % r.den != 0)
        return std::nullopt;
    Int n = Abs(r.num) * (scale / r.den);
    std::u32string digits;
    // Goes on until there is one digit more than the decimal places, so that a zero stands before
    // the comma: 125 with 3 places becomes "0125", then "0,125". Zero itself gives "0".
    for (; n > 0 || static_cast<int>(digits.size()) <= places; n /= 10)
        digits.insert(digits.begin(), static_cast<char32_t>(U'0' + static_cast<int>(n % 10)));
    if (places > 0)
        digits.insert(digits.end() - places, U',');
    return (r.num < 0 ? U"-" : U"") + digits;
}

// "m × 10ⁿ" or "10ⁿ" in "e" notation: "3,84e6", "1e-4".
std::vector<std::u32string> ENotations(std::u32string_view s) {
    // Takes the last "10" of the text as the base and wants nothing but superscripts behind it. A
    // plain "210" also matches and gives "2e1", which is not its value; RightSpellings drops such
    // texts when it reads them back.
    std::size_t ten = s.rfind(U"10");
    if (ten == std::u32string_view::npos)
        return {};
    std::u32string exponent;
    for (std::size_t i = ten + 2; i < s.size(); ++i) {
        if (Unsuperscript(s[i]) == 0)
            return {};
        exponent += Unsuperscript(s[i]);
    }
    std::u32string mantissa(s.substr(0, ten));
    // Strips the blanks and the times sign. The letter x is tested by itself, since IsPrintedTimes
    // wants a blank after it and the mantissa ends there.
    while (!mantissa.empty() &&
           (IsBlank(mantissa.back()) || IsPrintedTimes(mantissa, mantissa.size() - 1) ||
            mantissa.back() == U'x'))
        mantissa.pop_back();
    // A power of ten alone has no mantissa to write, so "10⁻⁴" gives "1-based" text "1e-4" and
    // "−10⁴" gives "−1e4".
    if (mantissa.empty() || mantissa == U"-" || mantissa == U"\u2212")
        mantissa += U"1";
    if (exponent.empty())
        exponent = U"1";
    return {mantissa + U"e" + exponent, mantissa + U"E" + exponent};
}

std::u32string Superscripted(long long n) {
    static constexpr std::array<char32_t, 10> kDigits = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                                         0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    std::u32string out;
    for (const char c : std::to_string(n))
        out += c == '-' ? char32_t{0x207B} : kDigits[static_cast<std::size_t>(c - '0')];
    return out;
}

// The prime factors of a decomposition in another order (the largest
// first) and as repeated factors ("2 × 2 × 3 × 5 × 7").
std::vector<std::u32string> OtherDecompositions(const Tree& tree) {
    // Expects a tree that is already a decomposition: each factor is taken as a whole number or as
    // a power of one, without checking.
    const Node& root = tree[Unbracketed(tree, tree.root)];
    std::vector<std::pair<Int, long long>> factors;
    for (const int kid : root.type == NodeType::Product ? root.kids : std::vector<int>{tree.root}) {
        const Node& f = tree[Unbracketed(tree, kid)];
        if (f.type == NodeType::Power)
            factors.emplace_back(tree.Kid(Unbracketed(tree, kid)).number.value.num, f.exponent);
        else
            factors.emplace_back(f.number.value.num, 1);
    }
    const auto write = [](const std::vector<std::pair<Int, long long>>& list) {
        std::u32string out;
        for (const auto& [p, e] : list) {
            if (!out.empty())
                out += U" \u00D7 ";
            // std::to_string has no version for 128-bit integers, hence the cast.
            for (const char c : std::to_string(static_cast<long long>(p)))
                out += static_cast<char32_t>(c);
            if (e != 1)
                out += Superscripted(e);
        }
        return out;
    };
    // For "2 × 3²" this gives "3² × 2", and the list of repeated factors gives "2 × 3 × 3".
    std::vector<std::pair<Int, long long>> reversed(factors.rbegin(), factors.rend());
    std::vector<std::pair<Int, long long>> repeated;
    // Stops at 16 factors to keep the text short. A list cut off there no longer has the right
    // product, and RightSpellings then discards it.
    for (const auto& [p, e] : factors)
        for (long long k = 0; k < e && repeated.size() < 16; ++k)
            repeated.emplace_back(p, 1);
    return {write(reversed), write(repeated)};
}

// A single power with another base of the same value: "7⁶" for "(−7)⁶",
// "(ba)⁶" and "(a × b)⁶" for "(ab)⁶", "(x / y)⁹" for "(x/y)⁹".
std::vector<std::u32string> OtherPowers(std::u32string_view s) {
    if (s.size() < 4 || s[0] != U'(')
        return {};
    const std::size_t close = s.find(U')');
    if (close == std::u32string_view::npos || close + 1 >= s.size())
        return {};
    const std::u32string inner(s.substr(1, close - 1));
    const std::u32string exponent(s.substr(close + 1));
    std::vector<std::u32string> out;
    // The last digit of the exponent decides whether it is even. The sign of the base may be
    // dropped only then: (−7)⁶ equals 7⁶, but (−7)⁵ does not equal 7⁵.
    const bool even = !exponent.empty() && (Unsuperscript(exponent.back()) - U'0') % 2 == 0 &&
                      exponent.find(0x207B) == std::u32string::npos;
    if ((inner[0] == 0x2212 || inner[0] == U'-') && even)
        out.push_back(inner.substr(1) + exponent);
    const std::size_t slash = inner.find(U'/');
    if (slash != std::u32string::npos) {
        out.push_back(U"(" + inner.substr(0, slash) + U" / " + inner.substr(slash + 1) + U")" +
                      exponent);
    } else if (inner.size() >= 2 && IsLetter(inner.back()) && inner[0] != 0x2212 &&
               inner[0] != U'-') {
        // Splits off the last letter, so "(2a)⁶" gives "(a2)⁶" and "(2 × a)⁶". Both have the same
        // value because the factors commute.
        const std::u32string left = inner.substr(0, inner.size() - 1);
        const std::u32string right = inner.substr(inner.size() - 1);
        out.push_back(U"(" + right + left + U")" + exponent);
        out.push_back(U"(" + left + U" \u00D7 " + right + U")" + exponent);
    }
    return out;
}

// The printed answer, then the other writings of it the form takes.
std::vector<std::u32string> Writings(std::u32string_view printed, const Tree& tree,
                                     AnswerForm form) {
    // The printed text stays first: Candidates counts each later entry as one step further away.
    std::vector<std::u32string> out{std::u32string(printed)};
    const auto add = [&](std::vector<std::u32string> more) {
        out.insert(out.end(), more.begin(), more.end());
    };
    const Monomial value = ValueOf(tree, tree.root);
    switch (form) {
    case AnswerForm::Value:
    case AnswerForm::Fraction:
        // A fraction may also be written with blanks round the bar. Its decimal writing is added
        // for the form Value alone, since "0,125" is not a fraction.
        if (tree[Unsigned(tree, tree.root)].type == NodeType::Quotient) {
            const std::size_t slash = printed.find(U'/');
            out.push_back(std::u32string(printed.substr(0, slash)) + U" / " +
                          std::u32string(printed.substr(slash + 1)));
            if (form == AnswerForm::Value)
                if (const auto decimal = DecimalWriting(value.coef))
                    out.push_back(*decimal);
        }
        if (form == AnswerForm::Value)
            add(ENotations(printed));
        break;
    case AnswerForm::Scientific:
        add(ENotations(printed));
        // "3 × 10" may also be written "3 × 10¹". The size test leaves out a bare "10".
        if (printed.ends_with(U"10") && printed.size() > 2)
            out.push_back(std::u32string(printed) + Superscripted(1));
        break;
    case AnswerForm::Decomposition:
        add(OtherDecompositions(tree));
        break;
    case AnswerForm::Power:
        add(OtherPowers(printed));
        break;
    case AnswerForm::Decimal:
        break;
    }
    return out;
}

// Every spelling of the printed answer, the nearest to it first: each of
// its writings in each style.
std::vector<std::u32string> Candidates(std::u32string_view printed, const Tree& tree,
                                       AnswerForm form) {
    struct Candidate {
        int distance;
        std::u32string text;
    };
    std::vector<Candidate> candidates;
    const std::vector<std::u32string> writings = Writings(printed, tree, form);
    // Built on the first call and kept, as the styles do not depend on the answer.
    static const std::vector<Style> styles = Styles();
    for (std::size_t w = 0; w < writings.size(); ++w)
        for (const Style& style : styles)
            if (Changes(style, writings[w]))
                candidates.push_back({style.Distance() + (w > 0), Rendered(writings[w], style)});
    // Stable, so at equal distance the writings keep their order. The printed answer in its own
    // style has distance 0 and comes out first.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::u32string> texts;
    for (Candidate& c : candidates)
        texts.push_back(std::move(c.text));
    return texts;
}

// A prime's decomposition printed in words: the words, then the prime.
std::vector<std::string> PrimeWritings(const Item& item) {
    // The number in the question may have blanks between its groups of digits, so "1 009" is
    // offered as "1009" too.
    std::string digits = item.q;
    std::erase_if(digits, [](char c) { return c == ' '; });
    return {item.a, "premier", item.q, digits};
}

} // namespace

// Generates freely and then checks: each text goes through ReadAgainst, the same judgement a typed
// answer gets, and is dropped unless the verdict is Right. The generators above may therefore
// offer texts that turn out wrong or unreadable. The list is empty when the printed answer itself
// cannot be read.
std::vector<std::string> RightSpellings(const Item& item, AnswerForm form, std::size_t limit) {
    Expected expected;
    try {
        expected = ExpectedOf(item, form);
    } catch (const NotRead&) {
        return {};
    }
    std::vector<std::string> texts;
    if (expected.prime) {
        texts = PrimeWritings(item);
    } else {
        const Tree tree = Read(item.a, true); // read already, by ExpectedOf
        for (const std::u32string& text : Candidates(Decoded(item.a), tree, form))
            texts.push_back(Encoded(text));
    }
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (std::string& text : texts) {
        // Tested before a text is read, so a small limit also saves the work of judging the
        // remaining candidates.
        if (out.size() >= limit)
            break;
        // Different styles can give the same text. The set is asked first, so a repeated text is
        // neither judged nor listed twice.
        if (seen.insert(text).second && ReadAgainst(text, expected, form).verdict == Verdict::Right)
            out.push_back(std::move(text));
    }
    return out;
}

} // namespace vx
