// A written page as a pupil uses it, in Debian's headless Chromium with
// every request refused: a test's page opened from its file, right, wrong,
// wrongly formed and unreadable answers typed with the keyboard, the
// marks, a reload that keeps them, the second try, the correction and the
// score; at a phone's width, nothing wider than the screen. The answers
// typed are worked out here from the questions, by BigInt arithmetic.
//
//   node page_test.mjs VEXALOR_CLI [SCREENSHOT_FOLDER]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kViewports, openFile, withBrowser } from './harness.mjs';

// Four elementary powers, then three rules of calculation: 10⁸, 7³, 7², 2⁷;
// (2³)⁶, 8⁴ × 8⁵, 5⁶/5³.
const kRef = 'P1S4x1RS3x1_S656644';
const [cli, shots] = process.argv.slice(2);
if (!cli) throw new Error('usage: node page_test.mjs VEXALOR_CLI [SCREENSHOT_FOLDER]');

const kSupers = '⁰¹²³⁴⁵⁶⁷⁸⁹';
const digits = (s) => [...s].map((c) => kSupers.indexOf(c)).join('');
// "7³" as [7n, 3n]; every power of these items is a whole base and exponent.
const power = (text) => {
  const m = /^\(?(\d+)([⁰-⁹¹²³]+)\)?([⁰-⁹¹²³]*)$/u.exec(text);
  if (!m) throw new Error(`not a power: ${text}`);
  const exponent = BigInt(digits(m[2])) * (m[3] ? BigInt(digits(m[3])) : 1n);
  return [BigInt(m[1]), exponent];
};
// The single power of a rule of calculation: a product or a quotient of two
// powers of one base, or a power of a power.
const single = (text) => {
  const [left, sign, right] = text.split(/\s*([×/])\s*/u);
  if (!sign) return power(left);
  const [a, m] = power(left);
  const [b, n] = power(right);
  assert.equal(a, b, text);
  return [a, sign === '×' ? m + n : m - n];
};

const folder = mkdtempSync(join(tmpdir(), 'vexalor-page-'));
const version = JSON.parse(execFileSync(cli, ['test', '--ref', kRef, '--format', 'json']));
execFileSync(cli, ['test', '--ref', kRef, '--format', 'html', '--out', folder]);
const file = join(folder, `${kRef}.html`);
const [p1, regles] = version.sections.map((s) => s.items.flat().map((item) => item.q));
const value = (q) => {
  const [b, e] = power(q);
  return (b ** e).toString();
};
const hostile = '<img src="x" onerror="window.hacked=1">';

// What is typed in each field at the first try, and what the rule says.
const firstTry = [
  ['1.1a', value(p1[0]), 'right'],
  ['1.1b', (BigInt(value(p1[1])) + 1n).toString(), 'wrong'],
  ['1.1c', p1[2].replace(/[⁰-⁹¹²³]+/u, (e) => '^' + digits(e)), 'form'],
  ['1.1d', '', 'unread'],
  ['2.1a', single(regles[0]).join('^'), 'right'],
  ['2.1b', (single(regles[1])[0] ** single(regles[1])[1]).toString(), 'form'],
  ['2.1c', hostile, 'unread'],
];

const fields = (page) =>
  page.$$eval('input', (inputs) =>
    inputs.map((i) => ({ name: i.name, value: i.value, verdict: i.dataset.verdict ?? null,
      readOnly: i.readOnly, mark: document.getElementById('m-' + i.name).textContent })));
const text = (page, id) => page.$eval('#' + id, (e) => e.textContent);

async function typeInto(page, name, typed) {
  await page.focus(`input[name="${name}"]`);
  await page.$eval(`input[name="${name}"]`, (i) => i.select());
  await page.keyboard.press('Backspace');
  if (typed) await page.keyboard.type(typed);
}

// The verdicts as marked, with the reason where the rule gives one.
function expectMarks(marks, expected) {
  for (const [name, , verdict] of expected) {
    const field = marks.find((f) => f.name === name);
    assert.equal(field.verdict, verdict, name);
    if (field.verdict === 'form') assert.match(field.mark, /^Juste, mais la forme demandée est /);
    if (field.verdict === 'unread') assert.match(field.mark, /^Réponse non lue : /);
  }
}

await withBrowser(async (browser) => {
  const { page, refused, errors } = await openFile(browser, file);

  const marks0 = await fields(page);
  assert.deepEqual(marks0.map((f) => f.name), firstTry.map(([name]) => name));
  assert.equal(await text(page, 'score'), '0 / 7');
  assert.equal(await page.$eval('#correction', (b) => b.disabled), true);
  assert.match(await page.$eval('main', (m) => m.textContent), new RegExp(kRef));

  for (const [name, typed] of firstTry) await typeInto(page, name, typed);
  // What is typed is kept as it is typed: the page opened again holds it
  // before any check (a new page, which no form restoration of a reload
  // fills).
  const again = await openFile(browser, file);
  assert.deepEqual((await fields(again.page)).map((f) => [f.name, f.value]),
    firstTry.map(([name, typed]) => [name, typed]));
  await again.page.close();
  await page.bringToFront();
  await page.focus('input[name="2.1c"]');
  // The keyboard alone: from the last field, Tab reaches Vérifier.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'verifier');
  await page.keyboard.press('Enter');
  const marks1 = await fields(page);
  expectMarks(marks1, firstTry);
  assert.equal(await text(page, 'score'), '2 / 7');
  assert.equal(await page.$eval('#correction', (b) => b.disabled), true);
  if (shots) await page.screenshot({ path: join(shots, 'desktop-first-try.png'), fullPage: true });

  // A reload keeps what was typed and the marks.
  await page.reload({ waitUntil: 'load' });
  const kept = await fields(page);
  assert.deepEqual(kept.map((f) => [f.name, f.value, f.verdict]),
    marks1.map((f) => [f.name, f.value, f.verdict]));

  // The second try, Enter in a field checking again.
  const secondTry = [...firstTry];
  secondTry[1] = ['1.1b', value(p1[1]), 'right'];
  secondTry[3] = ['1.1d', value(p1[3]), 'right'];
  await typeInto(page, '1.1b', secondTry[1][1]);
  await typeInto(page, '1.1d', secondTry[3][1]);
  // A field changed since the check loses its mark, also when the page is
  // opened again: a reload marks nothing that was not checked.
  await page.reload({ waitUntil: 'load' });
  const changed = await fields(page);
  for (const name of ['1.1b', '1.1d']) {
    const field = changed.find((f) => f.name === name);
    assert.deepEqual([field.value, field.verdict, field.mark],
      [secondTry.find(([n]) => n === name)[1], null, ''], name);
  }
  assert.equal(await text(page, 'score'), '2 / 7');
  await page.focus('input[name="1.1d"]');
  await page.keyboard.press('Enter');
  const marks2 = await fields(page);
  expectMarks(marks2, secondTry);
  assert.equal(await text(page, 'score'), '4 / 7');
  assert.ok(marks2.every((f) => f.readOnly), 'no third try');
  assert.equal(await page.$eval('#verifier', (b) => b.disabled), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'correction');

  // Then the correction, each printed answer shown under its field.
  await page.keyboard.press('Enter');
  const answers = await page.$$eval('.answer', (ps) =>
    ps.map((p) => ({ hidden: p.hidden, shown: p.checkVisibility(), text: p.textContent })));
  assert.ok(answers.every((a) => !a.hidden && a.shown));
  for (const i of [0, 1, 2, 3])
    assert.equal(answers[i].text.replace(/\D/gu, ''), value(p1[i]), firstTry[i][0]);
  assert.equal(await text(page, 'score'), '4 / 7');
  if (shots) await page.screenshot({ path: join(shots, 'desktop-correction.png'), fullPage: true });

  // What was typed stayed text: no element made of it, no script run.
  assert.equal(await page.$$eval('img', (imgs) => imgs.length), 0);
  assert.equal(await page.evaluate(() => window.hacked), undefined);
  assert.deepEqual(refused, []);
  assert.deepEqual(errors, []);

  // A phone: the kept answers, and nothing wider than the screen.
  const phone = await openFile(browser, file, { viewport: kViewports.phone });
  const width = await phone.page.evaluate(() => ({
    page: document.documentElement.scrollWidth, screen: window.innerWidth,
    widest: Math.max(...[...document.querySelectorAll('input, button, label')]
      .map((e) => e.getBoundingClientRect().right)),
  }));
  assert.ok(width.page <= width.screen && width.widest <= width.screen, JSON.stringify(width));
  assert.equal((await fields(phone.page))[0].value, firstTry[0][1]);
  if (shots) await phone.page.screenshot({ path: join(shots, 'phone.png'), fullPage: true });
  assert.deepEqual(phone.refused, []);
  assert.deepEqual(phone.errors, []);
});
rmSync(folder, { recursive: true, force: true });
console.log('page: marks, second try, correction and score as expected, no request');
