// The rule by which a pupil's typed answer is read against an item's printed
// answer, in the page that corrects itself: the same rule as the core's
// (sheets/answers.cpp), step for step, so that the page and a Moodle quiz
// never disagree. docs/answers.md states it; the shared table of cases
// (tests/data/answer_cases.tsv) is run through both in the test suite.
//
// Plain ES2020, no dependency, no network. Every value is exact: BigInt
// fractions, held to the core's 128-bit bounds so that a number too large
// for the core is not read here either.
//
//   VexalorAnswers.read(typed, expected, form)
//     typed: the pupil's text; expected: the printed answer, or
//     {q, a} (question and printed answer: a decomposition printed
//     "nombre premier" reads the prime from its question); form: "value",
//     "power", "scientific", "decimal", "decomposition" or "fraction".
//     Returns {verdict: "right" | "form" | "wrong" | "unread", why}, why
//     in French for "form" (the form asked) and "unread" (why not read).
//   VexalorAnswers.formOf(kindName) -> the form a kind's answers ask.
// A form or a kind that is none throws a TypeError: the page's own fault,
// never the pupil's, whose every text gets a verdict.
(function (global) {
  'use strict';

  // Why a text is not read, thrown from deep in the reading.
  class NotRead {
    constructor(why) {
      this.why = why;
    }
  }

  const kTooLarge = 'nombre trop grand pour être lu';
  const kLargestExponent = 10000;
  const kMostDigits = 36;
  const kDeepestNesting = 64;
  const kLongestAnswer = 400; // bytes of UTF-8, as the core counts them
  // The core holds numbers in signed 128-bit integers, their smallest left out.
  const kIntBound = 1n << 127n;

  // --- Exact numbers ---------------------------------------------------------

  const abs = (v) => (v < 0n ? -v : v);

  function gcd(a, b) {
    a = abs(a);
    b = abs(b);
    while (b !== 0n) [a, b] = [b, a % b];
    return a;
  }

  function multiply(a, b) {
    const out = a * b;
    if (out >= kIntBound || out <= -kIntBound) throw new NotRead(kTooLarge);
    return out;
  }

  function multiplyExponents(a, b) {
    const out = a * b;
    const most = kLargestExponent * kLargestExponent;
    if (out > most || out < -most) throw new NotRead(kTooLarge);
    return out;
  }

  function reduced(num, den) {
    if (den === 0n) throw new NotRead('division par zéro');
    if (den < 0n) {
      num = -num;
      den = -den;
    }
    const g = gcd(num, den);
    return g > 1n ? { num: num / g, den: den / g } : { num, den };
  }

  function times(a, b) {
    const g1 = gcd(a.num, b.den);
    const g2 = gcd(b.num, a.den);
    const n1 = g1 > 1n ? a.num / g1 : a.num;
    const d2 = g1 > 1n ? b.den / g1 : b.den;
    const n2 = g2 > 1n ? b.num / g2 : b.num;
    const d1 = g2 > 1n ? a.den / g2 : a.den;
    return reduced(multiply(n1, n2), multiply(d1, d2));
  }

  const inverse = (a) => reduced(a.den, a.num);
  const ratioEquals = (a, b) => a.num === b.num && a.den === b.den;

  // n: a Number, |n| within the exponents read.
  function powerOf(base, n) {
    if (n < 0) return powerOf(inverse(base), -n);
    if (base.den === 1n && (base.num === 0n || base.num === 1n))
      return n === 0 ? { num: 1n, den: 1n } : base;
    if (base.den === 1n && base.num === -1n) return { num: n % 2 === 0 ? 1n : -1n, den: 1n };
    let out = { num: 1n, den: 1n };
    for (; n > 0; n = Math.floor(n / 2)) {
      if (n % 2 === 1) out = times(out, base);
      if (n > 1) base = times(base, base);
    }
    return out;
  }

  const tenTo = (n) => powerOf({ num: 10n, den: 1n }, n);

  // A number times letters to powers: { coef, letters: Map(letter -> exponent) },
  // no exponent 0.
  const one = () => ({ coef: { num: 1n, den: 1n }, letters: new Map() });

  function product(a, b) {
    const out = { coef: times(a.coef, b.coef), letters: new Map(a.letters) };
    for (const [letter, e] of b.letters) {
      const sum = (out.letters.get(letter) || 0) + e;
      if (sum === 0) out.letters.delete(letter);
      else out.letters.set(letter, sum);
    }
    return out;
  }

  function raised(a, n) {
    if (n === 0) return one();
    if (a.letters.size > 0 && a.coef.num === 0n) throw new NotRead('division par zéro');
    const letters = new Map();
    for (const [letter, e] of a.letters) letters.set(letter, multiplyExponents(e, n));
    return { coef: powerOf(a.coef, n), letters };
  }

  function monomialEquals(a, b) {
    if (!ratioEquals(a.coef, b.coef) || a.letters.size !== b.letters.size) return false;
    for (const [letter, e] of a.letters) if (b.letters.get(letter) !== e) return false;
    return true;
  }

  // --- Reading the characters ------------------------------------------------

  const kSuperscripts = new Map([
    [0x2070, '0'], [0x00b9, '1'], [0x00b2, '2'], [0x00b3, '3'], [0x2074, '4'],
    [0x2075, '5'], [0x2076, '6'], [0x2077, '7'], [0x2078, '8'], [0x2079, '9'],
    [0x207a, '+'], [0x207b, '-'], [0x207d, '('], [0x207e, ')'],
  ]);
  const unsuperscript = (c) => (c === undefined ? undefined : kSuperscripts.get(c.codePointAt(0)));

  const kBlanks = new Set([' ', '\t', '\n', '\r', '\u00a0', '\u202f', '\u2009', '\u2007', '\u2008', '\u200a']);
  const kTimesSigns = new Set(['*', '\u00d7', '\u00b7', '\u22c5', '\u2219']);
  const kDivides = new Set(['/', '\u00f7', '\u2215', '\u2044']);
  const kMinuses = new Set(['-', '\u2212', '\u2013']);

  const isBlank = (c) => kBlanks.has(c);
  const isDigit = (c) => c !== undefined && c >= '0' && c <= '9' && c.length === 1;
  const isLetter = (c) => c !== undefined && c.length === 1 && /[a-zA-Z]/.test(c);
  const isMinus = (c) => kMinuses.has(c);

  // The bytes of the text in UTF-8, a lone surrogate counted as the core
  // would meet its three bytes.
  function utf8Length(text) {
    let n = 0;
    for (const c of text) {
      const cp = c.codePointAt(0);
      n += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    return n;
  }

  // The text as an array of code points (one string each).
  function decoded(text) {
    const out = Array.from(text);
    for (const c of out) {
      const cp = c.codePointAt(0);
      if (cp >= 0xd800 && cp <= 0xdfff) throw new NotRead('texte illisible (caractères mal codés)');
    }
    return out;
  }

  // The text with each way of writing an exponent as "^": a run of
  // superscript characters becomes "^(…)" of its plain characters, "**" and
  // the word "puissance" become "^".
  function withCarets(s) {
    const out = [];
    for (let i = 0; i < s.length; ) {
      if (unsuperscript(s[i]) !== undefined) {
        out.push('^', '(');
        while (i < s.length && unsuperscript(s[i]) !== undefined) out.push(unsuperscript(s[i++]));
        out.push(')');
      } else if (s[i] === '*' && s[i + 1] === '*') {
        out.push('^');
        i += 2;
      } else if (startsWithWord(s, i, 'puissance')) {
        out.push('^');
        i += 9;
      } else {
        out.push(s[i++]);
      }
    }
    return out;
  }

  function startsWithWord(s, at, word) {
    if (s.length - at < word.length) return false;
    for (let k = 0; k < word.length; ++k) {
      const c = s[at + k];
      const lower = c >= 'A' && c <= 'Z' ? c.toLowerCase() : c;
      if (lower !== word[k]) return false;
    }
    return true;
  }

  // --- Tokens ----------------------------------------------------------------

  const Tok = {
    Number: 'number', Letter: 'letter', Times: 'times', Divide: 'divide', Caret: 'caret',
    Open: 'open', Close: 'close', Minus: 'minus', Plus: 'plus', End: 'end',
  };

  const op = (type) => ({ type });
  const endsOperand = (t) => t === Tok.Number || t === Tok.Letter || t === Tok.Close;

  // `letters`: whether the answer may hold letters (those of the rules of
  // calculation); elsewhere a letter is a word typed, not read.
  function tokens(s, letters) {
    let i = 0;
    const at = (k) => s[k];
    const nextNonBlank = (from) => {
      while (from < s.length && isBlank(s[from])) ++from;
      return from;
    };
    const startsOperandAt = (k) => {
      const c = at(k);
      return isDigit(c) || isLetter(c) || c === '(' || isMinus(c);
    };
    // "10" then an exponent: the point before it is the French times of
    // "3,84.10^6", never a decimal mark.
    const tenPowerAt = (k) => at(k) === '1' && at(k + 1) === '0' && at(nextNonBlank(k + 2)) === '^';

    // The letter at `from`, unless it starts a word: letters side by side
    // are multiplied, "ab", but three or more are a word typed ("premier").
    function letter(from) {
      let end = from;
      while (isLetter(at(end))) ++end;
      const first = from === 0 || !isLetter(s[from - 1]);
      if (first && (end - from >= 3 || (!letters && end - from >= 2)))
        throw new NotRead('mot non lu : « ' + s.slice(from, end).join('') + ' »');
      if (!letters) throw new NotRead('lettre non lue : « ' + s[from] + ' »');
      return { type: Tok.Letter, letter: s[from] };
    }

    // Digits, blanks between digits read as the blanks of digit groups.
    function digits() {
      let out = '';
      for (;;) {
        while (isDigit(at(i))) out += s[i++];
        const next = nextNonBlank(i);
        if (next === i || !isDigit(at(next))) return out;
        i = next;
      }
    }

    function exponentDigits() {
      let n = 0;
      while (isDigit(at(i))) {
        n = n * 10 + Number(s[i++]);
        if (n > kLargestExponent) throw new NotRead(kTooLarge);
      }
      return n;
    }

    // "e6", "E-3", "e+6" right after a number's digits.
    function readENotation(t) {
      if (at(i) !== 'e' && at(i) !== 'E') return;
      let k = i + 1;
      let negative = false;
      if (isMinus(at(k)) || at(k) === '+') negative = isMinus(at(k++));
      if (!isDigit(at(k))) return;
      i = k;
      t.sci = true;
      t.sciExp = exponentDigits();
      if (negative) t.sciExp = -t.sciExp;
    }

    function number() {
      const whole = digits();
      let fraction = '';
      let decimal = false;
      const mark = at(i);
      if ((mark === ',' || mark === '.') && isDigit(at(i + 1)) && !(mark === '.' && tenPowerAt(i + 1))) {
        ++i;
        decimal = true;
        fraction = digits();
        if (at(i) === ',' && isDigit(at(i + 1))) throw new NotRead('deux virgules dans un nombre');
      }
      const all = (whole + fraction).replace(/^0+/, '');
      if (all.length > kMostDigits || fraction.length > kMostDigits) throw new NotRead(kTooLarge);
      const n = all === '' ? 0n : BigInt(all);
      const t = { type: Tok.Number, decimal, sci: false, sciExp: 0 };
      t.value = times({ num: n, den: 1n }, inverse(tenTo(fraction.length)));
      readENotation(t);
      return t;
    }

    function next(previous) {
      const c = s[i];
      if (
        isDigit(c) ||
        ((c === ',' || c === '.') && isDigit(at(i + 1)) && !tenPowerAt(i + 1) && !endsOperand(previous))
      )
        return number();
      if (c === 'x' || c === 'X') {
        const blankBefore = i > 0 && isBlank(s[i - 1]);
        const blankAfter = isBlank(at(i + 1));
        const after = nextNonBlank(i + 1);
        const tight =
          (previous === Tok.Number || previous === Tok.Close) && (isDigit(at(after)) || at(after) === '(');
        ++i;
        if (endsOperand(previous) && startsOperandAt(after) && (blankBefore || blankAfter || tight))
          return op(Tok.Times);
        return letter(i - 1);
      }
      ++i;
      if (isLetter(c)) return letter(i - 1);
      if (kTimesSigns.has(c) || (c === '.' && endsOperand(previous))) return op(Tok.Times);
      if (kDivides.has(c)) return op(Tok.Divide);
      if (isMinus(c)) return op(Tok.Minus);
      switch (c) {
        case '^':
          return op(Tok.Caret);
        case '(':
          return op(Tok.Open);
        case ')':
          return op(Tok.Close);
        case '+':
          return op(Tok.Plus);
        default:
          throw new NotRead('caractère non lu : « ' + c + ' »');
      }
    }

    const out = [];
    for (;;) {
      i = nextNonBlank(i);
      if (i >= s.length) break;
      out.push(next(out.length === 0 ? Tok.End : out[out.length - 1].type));
    }
    out.push(op(Tok.End));
    return out;
  }

  // --- The answer's shape ----------------------------------------------------

  // Nodes: {type: 'number', number: token} | {type: 'letter', letter}
  // | {type: 'negative' | 'product' | 'quotient' | 'group', kids}
  // | {type: 'power', kids: [base], exponent}.
  function parse(t) {
    let k = 0;
    let depth = 0;
    const nodes = [];
    const peek = () => t[k].type;
    const add = (node) => nodes.push(node) - 1;
    const branch = (type, kids) => add({ type, kids });
    const enter = () => {
      if (++depth > kDeepestNesting) throw new NotRead('trop de parenthèses');
    };
    const startsFactor = (type) => type === Tok.Number || type === Tok.Letter || type === Tok.Open;
    // What `inner` reads between an opening bracket, at the token read, and
    // its closing one.
    function bracketed(inner) {
      enter();
      ++k;
      const read = inner();
      if (peek() !== Tok.Close) throw new NotRead('parenthèse non fermée');
      ++k;
      --depth;
      return read;
    }
    const collapse = (list) => (list.length === 1 ? list[0] : branch('product', list));

    // A sign, then a product or quotient: "-1,563 × 10".
    function expression() {
      if (peek() === Tok.Plus) ++k;
      if (peek() === Tok.Minus) {
        ++k;
        return branch('negative', [term()]);
      }
      return term();
    }

    function term() {
      let list = [factor()];
      for (;;) {
        if (peek() === Tok.Times) {
          ++k;
          list.push(factor());
        } else if (startsFactor(peek())) {
          list.push(factor());
        } else if (peek() === Tok.Divide) {
          ++k;
          const top = collapse(list);
          const bottom = factor();
          list = [branch('quotient', [top, bottom])];
        } else {
          return collapse(list);
        }
      }
    }

    function factor() {
      const base = primary();
      if (peek() !== Tok.Caret) return base;
      ++k;
      const e = exponent();
      if (peek() === Tok.Caret) throw new NotRead('deux exposants à la suite');
      return add({ type: 'power', kids: [base], exponent: e });
    }

    // A whole number, signed, in brackets or not: "3", "-3", "(+3)", "(−3)".
    function exponent() {
      if (peek() === Tok.Open) return bracketed(exponent);
      let negative = false;
      while (peek() === Tok.Plus || peek() === Tok.Minus) {
        negative = negative !== (peek() === Tok.Minus);
        ++k;
      }
      const n = t[k];
      if (n.type !== Tok.Number || n.decimal || n.sci || n.value.den !== 1n)
        throw new NotRead('exposant non lu (un nombre entier est attendu)');
      ++k;
      if (n.value.num > BigInt(kLargestExponent)) throw new NotRead(kTooLarge);
      const e = Number(n.value.num);
      return negative ? -e : e;
    }

    function primary() {
      const token = t[k];
      switch (token.type) {
        case Tok.Number:
          ++k;
          return add({ type: 'number', number: token });
        case Tok.Letter:
          ++k;
          return add({ type: 'letter', letter: token.letter });
        case Tok.Open:
          return branch('group', [bracketed(expression)]);
        case Tok.End:
          throw new NotRead('écriture incomplète');
        default:
          throw new NotRead('écriture non lue');
      }
    }

    if (peek() === Tok.End) throw new NotRead('aucune réponse');
    const root = expression();
    if (peek() !== Tok.End)
      throw new NotRead(peek() === Tok.Close ? 'parenthèse fermée sans avoir été ouverte' : 'écriture non lue');
    return { nodes, root };
  }

  function read(text, letters) {
    if (utf8Length(text) > kLongestAnswer) throw new NotRead('réponse trop longue');
    return parse(tokens(withCarets(decoded(text)), letters));
  }

  const hasLetters = (tree) => tree.nodes.some((node) => node.type === 'letter');

  function valueOf(tree, n) {
    const node = tree.nodes[n];
    switch (node.type) {
      case 'number': {
        const m = one();
        m.coef = node.number.value;
        if (node.number.sci) m.coef = times(m.coef, tenTo(node.number.sciExp));
        return m;
      }
      case 'letter': {
        const m = one();
        m.letters.set(node.letter, 1);
        return m;
      }
      case 'negative': {
        const m = valueOf(tree, node.kids[0]);
        return { coef: { num: -m.coef.num, den: m.coef.den }, letters: m.letters };
      }
      case 'power':
        return raised(valueOf(tree, node.kids[0]), node.exponent);
      case 'product':
        return node.kids.reduce((m, kid) => product(m, valueOf(tree, kid)), one());
      case 'quotient': {
        const bottom = valueOf(tree, node.kids[1]);
        if (bottom.coef.num === 0n) throw new NotRead('division par zéro');
        return product(valueOf(tree, node.kids[0]), raised(bottom, -1));
      }
      default: // group
        return valueOf(tree, node.kids[0]);
    }
  }

  // --- What each form asks ---------------------------------------------------

  // The node under any brackets around it.
  function unbracketed(tree, n) {
    while (tree.nodes[n].type === 'group') n = tree.nodes[n].kids[0];
    return n;
  }

  // The node under brackets and one minus sign: "-1,563 × 10", "(−16 641)".
  function unsigned(tree, n) {
    n = unbracketed(tree, n);
    return tree.nodes[n].type === 'negative' ? unbracketed(tree, tree.nodes[n].kids[0]) : n;
  }

  const kid = (tree, n, k = 0) => tree.nodes[tree.nodes[n].kids[k]];
  const isPlainNumber = (node) => node.type === 'number' && !node.number.sci;
  const isWholeLiteral = (node) => isPlainNumber(node) && !node.number.decimal;
  const isTen = (node) => isWholeLiteral(node) && node.number.value.num === 10n && node.number.value.den === 1n;

  // "10" or "10ⁿ".
  function isPowerOfTen(tree, n) {
    const node = tree.nodes[n];
    return isTen(node) || (node.type === 'power' && isTen(kid(tree, n)));
  }

  // The mantissa of "m × 10ⁿ" (also "m × 10"), or -1.
  function mantissaOf(tree, n) {
    const node = tree.nodes[n];
    if (node.type !== 'product' || node.kids.length !== 2 || !isPowerOfTen(tree, node.kids[1])) return -1;
    return isPlainNumber(kid(tree, n)) ? node.kids[0] : -1;
  }

  const isMantissa = (m) => m.num >= m.den && m.num < 10n * m.den;

  // A number written as one: digits, a fraction of two, "e" notation or a
  // number times a power of ten; a power alone ("10²") asks a calculation still.
  function isWrittenNumber(tree, root) {
    const n = unsigned(tree, root);
    const node = tree.nodes[n];
    if (node.type === 'number') return true;
    if (node.type === 'quotient')
      return (
        isPlainNumber(tree.nodes[unsigned(tree, node.kids[0])]) &&
        isPlainNumber(tree.nodes[unsigned(tree, node.kids[1])])
      );
    return mantissaOf(tree, n) >= 0;
  }

  function isScientific(tree, root) {
    const n = unsigned(tree, root);
    const node = tree.nodes[n];
    if (node.type === 'number') return node.number.sci && isMantissa(node.number.value);
    if (node.type === 'power') return isTen(kid(tree, n));
    const mantissa = mantissaOf(tree, n);
    return mantissa >= 0 && isMantissa(tree.nodes[mantissa].number.value);
  }

  const isDecimalWriting = (tree, root) => isPlainNumber(tree.nodes[unsigned(tree, root)]);

  function isIrreducibleFraction(tree, root) {
    const node = tree.nodes[unsigned(tree, root)];
    if (isWholeLiteral(node)) return true;
    if (node.type !== 'quotient') return false;
    const top = tree.nodes[unbracketed(tree, node.kids[0])];
    const bottom = tree.nodes[unbracketed(tree, node.kids[1])];
    return (
      isWholeLiteral(top) && isWholeLiteral(bottom) && gcd(top.number.value.num, bottom.number.value.num) === 1n
    );
  }

  // The largest number tried as a prime, by trial division up to its square
  // root: far above any number the sheets decompose.
  const kLargestPrimeTried = 1000000000000n;

  function isPrime(big) {
    if (big < 2n || big > kLargestPrimeTried) return false;
    const n = Number(big); // exact: below 2^53
    for (let d = 2; d * d <= n; ++d) if (n % d === 0) return false;
    return true;
  }

  // The base of a factor "7" or "2³" (an exponent of at least 1), or -1.
  function factorBase(tree, n) {
    n = unbracketed(tree, n);
    const node = tree.nodes[n];
    if (node.type === 'power') return node.exponent >= 1 ? factorBase(tree, node.kids[0]) : -1;
    return isWholeLiteral(node) ? n : -1;
  }

  // Whole numbers or their powers multiplied, each base a prime; the shape
  // first, the primes tried only in a product of whole numbers.
  function isDecomposition(tree, root) {
    const n = unbracketed(tree, root);
    const factors = tree.nodes[n].type === 'product' ? tree.nodes[n].kids : [n];
    const bases = [];
    for (const f of factors) {
      bases.push(factorBase(tree, f));
      if (bases[bases.length - 1] < 0) return false;
    }
    return bases.every((base) => isPrime(tree.nodes[base].number.value.num));
  }

  // Numbers and letters, multiplied or divided, without a power: what may
  // stand in the brackets of a single power's base.
  function isPowerFree(tree, n) {
    const node = tree.nodes[n];
    switch (node.type) {
      case 'number':
        return !node.number.sci;
      case 'letter':
        return true;
      case 'power':
        return false;
      default:
        return node.kids.every((k) => isPowerFree(tree, k));
    }
  }

  // One power with its exponent written, its base a number, a letter, or in
  // brackets numbers and letters without a power.
  function isSinglePower(tree, root) {
    const n = unbracketed(tree, root);
    const node = tree.nodes[n];
    if (node.type !== 'power') return false;
    const base = kid(tree, n);
    if (base.type === 'group') return isPowerFree(tree, base.kids[0]);
    return isPlainNumber(base) || base.type === 'letter';
  }

  // One row a form: its name in the table of cases, the form asked as a
  // verdict "form" names it, whether an answer is written in it.
  const kForms = {
    value: { asked: 'un nombre écrit sans calcul à faire', holds: isWrittenNumber },
    power: { asked: 'une seule puissance', holds: isSinglePower },
    scientific: { asked: "l'écriture scientifique", holds: isScientific },
    decimal: { asked: "l'écriture décimale", holds: isDecimalWriting },
    decomposition: { asked: 'un produit de facteurs premiers', holds: isDecomposition },
    fraction: { asked: 'une fraction irréductible', holds: isIrreducibleFraction },
  };

  // The form of each kind's answers, by the kind's name on the command line.
  const kKindForms = {
    puiss1: 'value',
    puiss2: 'value',
    table: 'value',
    regles: 'power',
    decomp: 'decomposition',
    p10nb: 'decimal',
    nbp10: 'scientific',
  };

  // A prime's decomposition as the sheets print it, in words; the prime
  // itself, its own decomposition, reads right too.
  const kPrimeWords = 'nombre premier';
  const kPrimeSayings = ['nombre premier', 'premier', 'est premier', 'il est premier', "c'est un nombre premier"];

  // The words typed, lower case, blanks as one and a final point left out.
  function words(typed) {
    let out = '';
    for (const c of typed) {
      if (c === ' ' || c === '\t') {
        if (out !== '' && !out.endsWith(' ')) out += ' ';
      } else {
        out += c >= 'A' && c <= 'Z' ? c.toLowerCase() : c;
      }
    }
    return out.replace(/[ .]+$/, '');
  }

  const saysPrime = (typed) => kPrimeSayings.includes(words(typed));
  const reading = (verdict, why = '') => ({ verdict, why });

  function expectedOf(item, form) {
    const prime = form === 'decomposition' && item.a === kPrimeWords;
    const printed = read(prime ? item.q : item.a, true);
    return { value: valueOf(printed, printed.root), letters: hasLetters(printed), prime };
  }

  function readAgainst(typed, expected, form) {
    if (form === 'decomposition' && saysPrime(typed)) return reading(expected.prime ? 'right' : 'wrong');
    try {
      const tree = read(typed, expected.letters);
      if (!monomialEquals(valueOf(tree, tree.root), expected.value)) return reading('wrong');
      if (!kForms[form].holds(tree, tree.root)) return reading('form', kForms[form].asked);
      return reading('right');
    } catch (e) {
      if (e instanceof NotRead) return reading('unread', e.why);
      throw e;
    }
  }

  function readAnswer(typed, expected, form) {
    if (!Object.prototype.hasOwnProperty.call(kForms, form)) throw new TypeError('no such answer form: ' + form);
    const item = typeof expected === 'string' ? { q: '', a: expected } : { q: String(expected.q || ''), a: String(expected.a) };
    let exp;
    try {
      exp = expectedOf(item, form);
    } catch (e) {
      if (e instanceof NotRead) return reading('unread', 'réponse attendue illisible : ' + e.why);
      throw e;
    }
    return readAgainst(String(typed), exp, form);
  }

  function formOf(kindName) {
    const form = kKindForms[String(kindName).toLowerCase()];
    if (form === undefined) throw new TypeError('no such kind: ' + kindName);
    return form;
  }

  global.VexalorAnswers = Object.freeze({ read: readAnswer, formOf });
})(globalThis);
