// Stand-in for the page's answer-reading rule, with the API the rule's own
// script exposes: read(typed, expected, form) gives {verdict, why}. It only
// compares the spellings once blanks, signs and superscripts are made plain,
// and so never gives 'form'; the rule's script replaces this file.
(() => {
  'use strict';
  const supers = { '⁰': '0', '¹': '1', '²': '2', '³': '3', '⁴': '4', '⁵': '5', '⁶': '6',
    '⁷': '7', '⁸': '8', '⁹': '9', '⁻': '-', '⁺': '+' };
  const plain = (text) => {
    let out = '';
    let inSup = false;
    for (const c of String(text)) {
      const s = supers[c];
      if (s !== undefined && !inSup) out += '^';
      inSup = s !== undefined;
      out += s !== undefined ? s : c;
    }
    return out.replace(/[\s\u00a0\u202f]+/g, '').replace(/\u2212/g, '-')
      .replace(/[×*·]/g, 'x').replace(/,/g, '.').replace(/\*\*/g, '^');
  };
  const read = (typed, expected) => {
    const answer = typeof expected === 'string' ? expected : expected.a;
    if (plain(typed) === '') return { verdict: 'unread', why: 'aucune réponse' };
    return plain(typed) === plain(answer) ? { verdict: 'right', why: '' }
      : { verdict: 'wrong', why: '' };
  };
  globalThis.VexalorAnswers = { read, formOf: () => 'value', stub: true };
})();
