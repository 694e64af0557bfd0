// The page's behaviour: "Vérifier" reads every answer with the rule of
// answers.js (VexalorAnswers.read), marks each field (data-verdict) and
// gives the score; a second try; then "Voir la correction". What the pupil
// types is kept in the browser's storage under the sheet's code, so that a
// reload keeps it, and is only ever read as text: it is never written into
// the page as markup.
(() => {
  'use strict';
  const kTries = 2;
  const page = document.querySelector('main');
  const form = document.getElementById('page');
  const fields = Array.from(document.querySelectorAll('input[data-answer]'));
  const verify = document.getElementById('verifier');
  const correction = document.getElementById('correction');
  const score = document.getElementById('score');
  const status = document.getElementById('status');
  const key = 'vexalor:' + page.dataset.ref;

  // Storage may be refused (a private window, a browser's settings for
  // files): the page then works without keeping anything.
  const load = () => {
    try {
      const saved = JSON.parse(window.localStorage.getItem(key) || '{}');
      return saved && typeof saved === 'object' ? saved : {};
    } catch (e) {
      return {};
    }
  };
  // answers: as typed; checked: as they were at the last check, which the
  // marks are of.
  const state = Object.assign({ answers: {}, checked: {}, tries: 0, shown: false }, load());
  for (const part of ['answers', 'checked']) {
    if (typeof state[part] !== 'object' || state[part] === null) state[part] = {};
  }
  const typedIn = (answers, input) =>
    typeof answers[input.name] === 'string' ? answers[input.name] : '';
  const save = () => {
    try {
      window.localStorage.setItem(key, JSON.stringify(state));
    } catch (e) {
      // nothing kept; the answers stay on the page
    }
  };

  const message = (reading) => {
    switch (reading.verdict) {
      case 'right': return 'Juste.';
      case 'form': return 'Juste, mais la forme demandée est ' + reading.why + '.';
      case 'wrong': return 'Faux.';
      default: return 'Réponse non lue : ' + reading.why + '.';
    }
  };

  const readField = (input, typed) => {
    try {
      // The question too: a decomposition whose answer reads "nombre
      // premier" is the prime asked.
      const item = { q: input.dataset.question, a: input.dataset.answer };
      return window.VexalorAnswers.read(typed, item, input.dataset.form);
    } catch (e) {
      return { verdict: 'unread', why: 'écriture non lue' };
    }
  };

  const finished = () => state.shown || state.tries >= kTries;

  // A field changed since its mark shows none.
  const unmark = (input) => {
    delete input.dataset.verdict;
    input.removeAttribute('aria-invalid');
    document.getElementById('m-' + input.name).textContent = '';
  };

  // Marks every field as it was at the last check, shows the score and
  // what the pupil may do next.
  const mark = () => {
    let right = 0;
    for (const input of fields) {
      const reading = readField(input, typedIn(state.checked, input));
      if (reading.verdict === 'right') right += 1;
      if (input.value !== typedIn(state.checked, input)) {
        unmark(input);
        continue;
      }
      input.dataset.verdict = reading.verdict;
      input.setAttribute('aria-invalid', reading.verdict === 'right' ? 'false' : 'true');
      document.getElementById('m-' + input.name).textContent = message(reading);
    }
    score.textContent = right + ' / ' + fields.length;
    const all = right === fields.length;
    correction.disabled = !(all || state.tries >= kTries || state.shown);
    verify.disabled = finished() || all;
    for (const input of fields) input.readOnly = finished() || all;
    if (state.shown) status.textContent = 'Correction affichée.';
    else if (all) status.textContent = 'Tout est juste !';
    else if (state.tries < kTries)
      status.textContent = 'Essai ' + state.tries + ' sur ' + kTries +
        ' : corrigez les réponses marquées, puis vérifiez à nouveau.';
    else status.textContent = 'Deux essais faits : vous pouvez voir la correction.';
  };

  const showCorrection = () => {
    for (const answer of document.querySelectorAll('.answer')) answer.hidden = false;
  };

  for (const input of fields) {
    const kept = state.answers[input.name];
    if (typeof kept === 'string') input.value = kept;
    input.addEventListener('input', () => {
      state.answers[input.name] = input.value;
      save();
      unmark(input);
    });
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (finished()) return;
    state.tries += 1;
    state.checked = {};
    for (const input of fields) state.checked[input.name] = input.value;
    save();
    mark();
    const first = fields.find((input) => input.dataset.verdict !== 'right' && !input.readOnly);
    if (first) first.focus();
    else if (!correction.disabled) correction.focus();
  });

  correction.addEventListener('click', () => {
    state.shown = true;
    save();
    mark();
    showCorrection();
    correction.disabled = true;
  });

  if (state.tries > 0) mark();
  if (state.shown) {
    showCorrection();
    correction.disabled = true;
  }
})();
