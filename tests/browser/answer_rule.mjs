// The page's script (output/page/answers.js) against the core's rule, in
// Debian's headless Chromium with no network:
//  - every row of the shared table of cases gets the table's verdict and the
//    core's French reason;
//  - for the items of sheets of every kind and level, in both notations
//    (drawn by vexalor-cli from fixed codes), the script names the form the
//    core names, reads every spelling the core lists for a quiz as right,
//    and gives the core's verdict and reason for texts near the printed
//    answer (a digit changed, a sign, a power left, the question copied).
//
//   node answer_rule.mjs ANSWER_ORACLE VEXALOR_CLI
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openFile, withBrowser } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '..', '..');
const [oracle, cli] = process.argv.slice(2);
if (!oracle || !cli) {
  console.error('usage: node answer_rule.mjs ANSWER_ORACLE VEXALOR_CLI');
  process.exit(2);
}

// The rows of the table of cases: {line, form, question, expected, typed, verdict}.
function cases() {
  const rows = [];
  readFileSync(join(source, 'tests/data/answer_cases.tsv'), 'utf8')
    .split('\n')
    .forEach((text, k) => {
      if (text === '' || text.startsWith('#') || text.startsWith('form\t')) return;
      const [form, question, expected, typed, verdict] = text.split('\t');
      rows.push({ line: k + 1, form, question, expected, typed, verdict });
    });
  return rows;
}

// The core's answers to lines of tab-separated fields.
function askCore(mode, lines) {
  const input = lines.map((f) => f.join('\t')).join('\n') + '\n';
  const out = execFileSync(oracle, [mode], { input, maxBuffer: 1 << 28 });
  return out.toString('utf8').replace(/\n$/, '').split('\n').map((line) => line.split('\t'));
}

// Each sheet's code: the kind's letters, the level's letter and the second
// form's "2", six digits; and the first form's codes of level 2.
const kCodeLetters = { puiss1: 'P1', puiss2: 'P2', regles: 'R', decomp: 'Decomp', p10nb: 'P10_NB', nbp10: 'NB_P10' };
const kLevelLetters = ['F', 'S', 'A'];
const kDigits = ['000042', '314159', '999999'];

function codes() {
  const out = [];
  for (const [kind, letters] of Object.entries(kCodeLetters)) {
    for (const digits of kDigits) {
      for (const level of kLevelLetters) out.push(`${letters}${level}2_${digits}`);
      out.push(`${letters}_${digits}`);
    }
  }
  return out;
}

// The items of every sheet, each {kind, q, a}.
function items() {
  const out = [];
  codes().forEach((code, k) => {
    const notation = k % 2 ? 'fr' : 'point';
    const json = execFileSync(cli, ['sheet', '--ref', code, '--questions', '40', '--notation', notation, '--format', 'json'], {
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    });
    const sheet = JSON.parse(json.toString('utf8'));
    for (const row of sheet.items) for (const { q, a } of row) out.push({ kind: sheet.kind, q, a, code });
  });
  return out;
}

// Texts near the printed answer, right or not, for both rules to agree on.
function neighbours({ q, a }) {
  const lastDigit = a.search(/[0-9](?!.*[0-9])/);
  const changed =
    lastDigit < 0 ? a : a.slice(0, lastDigit) + String((Number(a[lastDigit]) + 1) % 10) + a.slice(lastDigit + 1);
  return [
    changed,
    a + '0',
    '-' + a,
    '(' + a,
    a + '^2',
    a.replace(/\s/g, ''),
    a.replace(/ [x×] /g, ' / '),
    a.replace(/[,.]/g, ''),
    q,
    q.replace(/[⁰¹²³⁴⁵⁶⁷⁸⁹]+/g, (e) => '^' + [...e].map((c) => '⁰¹²³⁴⁵⁶⁷⁸⁹'.indexOf(c)).join('')),
  ];
}

// Texts at the edges of the rule (its bounds, its signs, its blanks, the
// words it takes), each read against one item of every form. No tab or
// line break: the oracle reads lines of tab-separated fields.
const kEdgeItems = [
  { q: '10²', a: '100', form: 'value' },
  { q: '3 840 000', a: '3,84 × 10⁶', form: 'scientific' },
  { q: '3 000 000', a: '3 × 10⁶', form: 'scientific' },
  { q: '1 000 000', a: '10⁶', form: 'scientific' },
  { q: 'a⁶ × b⁶', a: '(ab)⁶', form: 'power' },
  { q: '7,7 × 10⁻¹', a: '0,77', form: 'decimal' },
  { q: '420', a: '2² × 3 × 5 × 7', form: 'decomposition' },
  { q: '281', a: 'nombre premier', form: 'decomposition' },
  { q: '2⁻³', a: '1/8', form: 'fraction' },
];
const kEdgeTexts = [
  '9'.repeat(36), '9'.repeat(37), '0,' + '0'.repeat(35) + '1', '0,' + '0'.repeat(36) + '1',
  '00000000000000000000000000000000000000000100',
  '('.repeat(64) + '100' + ')'.repeat(64), '('.repeat(65) + '100' + ')'.repeat(65),
  '10^(' + '('.repeat(63) + '2' + ')'.repeat(64), '10^10000', '10^10001', '1e10000', '1e10001',
  '2^126', '2^127', '-(2^126)', '(-2)^127', '1/((-2)^127)', '(10^9999)^9999', '((a^9999)^9999)^9999',
  '(a^9999)^9999', '0^-1', '0^0', '1/(1-1)', '(0a)^-1', '2^^3', '2^3^4', '2^', '^2', '10^2,5', '10^1e1',
  '10 × 10^5', '1 × 10^6', '0,384 × 10^7', '3,84 . 10^6', '3,84.10 ^6', '3,84 .10^6', '3,84.10^ 6',
  '3.10 ^6', '3.10^6', '3 .10 ^ 6', '3,0.10^6', '3x10^6', '3X10 ^6', '1.10^6', '1000000e0', '10e5', '1e6',
  '3,84x10^6', '3,84X10^6', '3,84 x10^6', '3,84x 10^6', '3,84·10⁶', '3,84 × 10⁽⁶⁾', '3,84 × 10⁺⁶',
  '3,84E+6', '3,84e-', '3,84e', '3,84e 6', '384e4', '3,84 * 10 ** 6', '3,8,4', '3,84,',
  '2 x -3', 'x -3', '2 x(3)', '2x3', '2 X 3', 'ax b', 'a x b', 'axb', 'ab', 'ba', 'abc', '2a', 'a2',
  '(a b)^6', '(a×b)⁶', '(a·b)^6', 'a^6b^6', '(ab)^(6)', '(ab)^+6', '(ab)^-6', '((ab))^6', '(ab)^6,0',
  '+100', '++100', '--100', '-(-100)', '−(−100)', '–100', '100)', ')(', '()', '(+100)', '10^(+(2))',
  '10^((2))', '10^(-(-2))', '100/1', '100÷1', '100∕1', '100⁄1', '200/2', '1/8', '1/ 8', '1 /8', '1/8/1',
  '(1/8)', '1/(8)', '-1/-8', '1/-8', '0,125', ',125', '.125', '0.12 5', '1 024', '1\u00a0024',
  '1\u202f024', '1\u2009024', '100 ', ' 100', '10 0', '1 00,0',
  '2·2·3·5·7', '2∙2∙3∙5∙7', '2⋅2⋅3⋅5⋅7', '2²×3×5×7', '2^2 * 3 * 5 * 7', '(2^2) x 3 x 5 x 7', '2^1 x 2 x 105',
  '2^0 × 2² × 3 × 5 × 7', '1 × 2² × 3 × 5 × 7', '(2 × 3 × 5 × 7) × 2', '4 × 105', '281', '281^1', '281 × 1',
  'Premier.', '  premier  .', 'PREMIER', 'nombre  premier', "c'est un nombre premier", 'est premier.', 'il est premier',
  'premier !', 'puissance', '8 PUISSANCE 10', '8puissance10', '10 puissance 2', '10**2', '10** 2', '10 **2',
  '10***2', '10¹', '10⁰⁰', '10⁻⁴', '10⁽⁻⁴⁾', '0,77', '77/100', '7,7 × 10^-1', '0,77 × 10^0', '0,770',
  '€'.repeat(133), '€'.repeat(134), '1'.repeat(400), '1'.repeat(401), '\u{1D7CE}', 'é', '100 %', '',
  ' ', '.', ',', '-', 'x', 'e6',
];

function edgeCases() {
  const out = [];
  for (const item of kEdgeItems) for (const typed of kEdgeTexts) out.push({ ...item, typed, code: 'edge' });
  return out;
}

// Both rules' readings of `questions` ({form, q, a, typed, code}), compared.
async function compare(questions, readAll) {
  const core = askCore('read', questions.map((n) => [n.form, n.q, n.a, n.typed]));
  const script = await readAll(questions);
  script.forEach((got, k) => {
    const n = questions[k];
    const [verdict, why = ''] = core[k];
    if (got.verdict !== verdict || got.why !== why)
      fail(`${n.code}: "${n.typed}" for ${n.a} (${n.form}): core ${verdict} "${why}", script ${got.verdict} "${got.why}"`);
  });
}

// The script in a page of its own, opened from a file.
function scriptPage(dir) {
  const script = readFileSync(join(source, 'output/page/answers.js'), 'utf8');
  const path = join(dir, 'rule.html');
  writeFileSync(path, `<!doctype html><meta charset="utf-8"><title>rule</title><script>${script}</script>\n`);
  return path;
}

const failures = [];
const fail = (text) => failures.push(text);

// The folder is made once the browser is there: a skip leaves nothing behind.
await withBrowser(async (browser) => {
  const dir = mkdtempSync(join(tmpdir(), 'vexalor-rule-'));
  try {
    const { page, refused, errors } = await openFile(browser, scriptPage(dir));
    const readAll = (questions) =>
      page.evaluate(
        (list) => list.map(({ typed, q, a, form }) => globalThis.VexalorAnswers.read(typed, { q, a }, form)),
        questions
      );

    // The table of cases.
    const rows = cases();
    const core = askCore('read', rows.map((r) => [r.form, r.question, r.expected, r.typed]));
    const script = await readAll(rows.map((r) => ({ typed: r.typed, q: r.question, a: r.expected, form: r.form })));
    rows.forEach((r, k) => {
      const [verdict, why = ''] = core[k];
      const got = script[k];
      if (got.verdict !== r.verdict || verdict !== r.verdict || got.why !== why)
        fail(
          `line ${r.line}: "${r.typed}" for ${r.expected} (${r.form}): table ${r.verdict}, ` +
            `core ${verdict} "${why}", script ${got.verdict} "${got.why}"`
        );
    });
    console.log(`table of cases: ${rows.length} rows`);

    // The items of every kind and level.
    const drawn = items();
    const listed = askCore('spellings', drawn.map((i) => [i.kind, i.q, i.a]));
    const forms = await page.evaluate(
      (kinds) => kinds.map((kind) => globalThis.VexalorAnswers.formOf(kind)),
      drawn.map((i) => i.kind)
    );
    const right = [];
    const near = [];
    drawn.forEach((item, k) => {
      const [form, ...spellings] = listed[k];
      if (forms[k] !== form) fail(`${item.code}: ${item.kind} asks ${form}, the script says ${forms[k]}`);
      if (spellings.length === 0) fail(`${item.code}: no spelling listed for ${item.a}`);
      for (const typed of spellings) right.push({ ...item, typed, form });
      for (const typed of neighbours(item)) near.push({ ...item, typed, form });
    });
    const rightRead = await readAll(right);
    rightRead.forEach((got, k) => {
      const r = right[k];
      if (got.verdict !== 'right') fail(`${r.code}: "${r.typed}" for ${r.a} (${r.form}): ${got.verdict} "${got.why}"`);
    });
    await compare(near, readAll);
    console.log(`items: ${drawn.length}, spellings read right: ${right.length}, texts near them: ${near.length}`);

    const edges = edgeCases();
    await compare(edges, readAll);
    console.log(`texts at the rule's edges: ${edges.length}`);

    if (refused.length) fail(`the page asked for ${refused.join(', ')}`);
    for (const e of errors) fail(`page error: ${e}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

for (const f of failures.slice(0, 40)) console.error(f);
if (failures.length) {
  console.error(`${failures.length} disagreements`);
  process.exit(1);
}
console.log('the page reads as the core reads');
