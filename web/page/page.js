// The page: input, settings, the run in the engine's worker, and the results drawn from the
// engine's JSON (the very bytes of the JSON download) and its overview rows. No figure is
// computed here; numbers are only rounded for the screen.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const kWeightSchemes = ['linear', 'quadratic', 'ordinal', 'radical', 'ratio', 'circular', 'bipolar'];
  const kSettingsKey = 'ratemark.settings';
  const kLanguageKey = 'ratemark.language';
  const kExample = 'A B C\n2 2 2\n1 1 1\n1 1 2\n2 2 2\n3 3 3\n3 2 3\n1 999 1\n2 3 4\n3 3 3\n';

  let language = 'de';
  let catalogue = null;
  let compiledModule = null;
  let worker = null;
  let workerReady = false;
  let running = null;        // {id, started}
  let nextId = 1;
  let loaded = null;         // {name, bytes, text}: the file as opened, sent as its bytes while unchanged
  let result = null;         // {view, notes, outputs, record}: downloads and record made when first needed
  let heatMarkup = null;
  const outputWaiters = new Map();

  // ---- Texts ---------------------------------------------------------------------------

  function text(key, values) {
    let t = (RATEMARK_TEXTS[language] && RATEMARK_TEXTS[language][key]) || RATEMARK_TEXTS.en[key] || key;
    if (values) for (const name in values) t = t.split('{' + name + '}').join(String(values[name]));
    return t;
  }

  function applyTexts() {
    document.documentElement.lang = language;
    document.title = text('page.title');
    for (const node of document.querySelectorAll('[data-text]')) node.textContent = text(node.dataset.text);
    for (const node of document.querySelectorAll('[data-text-placeholder]')) {
      node.placeholder = text(node.dataset.textPlaceholder);
    }
    for (const node of document.querySelectorAll('[data-text-aria-label]')) {
      node.setAttribute('aria-label', text(node.dataset.textAriaLabel));
    }
    $('language-de').setAttribute('aria-pressed', String(language === 'de'));
    $('language-en').setAttribute('aria-pressed', String(language === 'en'));
    if (loaded) $('file-name').textContent = text('input.file', {name: loaded.name});
    if (catalogue) fillHeatFigures();
    if (result) {
      showResult();
      showPairs();
    }
  }

  function setLanguage(chosen) {
    language = chosen;
    try { localStorage.setItem(kLanguageKey, chosen); } catch (e) { /* settings stay for this visit */ }
    applyTexts();
  }

  function initialLanguage() {
    try {
      const stored = localStorage.getItem(kLanguageKey);
      if (stored === 'de' || stored === 'en') return stored;
    } catch (e) { /* no stored settings */ }
    const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'de'];
    for (const tag of wanted) {
      const primary = String(tag).toLowerCase().split('-')[0];
      if (primary === 'de' || primary === 'en') return primary;
    }
    return 'en';
  }

  // ---- Numbers on screen ---------------------------------------------------------------

  function shown(value, digits) {
    if (value === null || value === undefined) return '–';
    if (Number.isInteger(value) && Math.abs(value) < 1e15) return String(value);
    return value.toFixed(digits === undefined ? 3 : digits);
  }

  function interval(ci) {
    return ci ? '[' + shown(ci[0]) + ', ' + shown(ci[1]) + ']' : '';
  }

  // A reason from the engine's JSON (English), in the page's language where the engine gave it.
  function reasonText(english) {
    if (!english) return '';
    const reason = result && result.view.reasons.find((r) => r.en === english);
    return reason ? reason[language] : english;
  }

  function reasonAt(index) {
    return index === null || index === undefined ? '' : result.view.reasons[index][language];
  }

  // A download of the shown study (json, csv, report), asked of the worker once.
  function output(which) {
    const shownResult = result;
    if (!shownResult.outputs[which]) {
      shownResult.outputs[which] = new Promise((resolve) => {
        const id = nextId++;
        outputWaiters.set(id, resolve);
        worker.postMessage({type: 'output', id, which});
      });
    }
    return shownResult.outputs[which];
  }

  // The whole JSON, parsed when a pair's details are first asked for.
  async function record() {
    if (!result.record) result.record = JSON.parse(new TextDecoder().decode(await output('json')));
    return result.record;
  }

  // ---- Settings ------------------------------------------------------------------------

  function buildWeights() {
    const box = $('weights');
    for (const scheme of kWeightSchemes) {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.value = scheme;
      input.addEventListener('change', saveSettings);
      label.append(input, ' ' + scheme);
      box.appendChild(label);
    }
  }

  function settings() {
    return {
      metric: $('metric').value,
      bootstrap: $('bootstrap').value,
      seed: $('seed').value.trim(),
      confidence: $('confidence').value,
      weights: [...document.querySelectorAll('#weights input:checked')].map((input) => input.value),
      form: $('form').value,
    };
  }

  function saveSettings() {
    try { localStorage.setItem(kSettingsKey, JSON.stringify(settings())); } catch (e) { /* kept for this visit */ }
  }

  function restoreSettings() {
    let stored = null;
    try { stored = JSON.parse(localStorage.getItem(kSettingsKey) || 'null'); } catch (e) { stored = null; }
    if (!stored) return;
    if (stored.metric) $('metric').value = stored.metric;
    if (stored.bootstrap !== undefined) $('bootstrap').value = stored.bootstrap;
    if (stored.seed) $('seed').value = stored.seed;
    if (stored.confidence) $('confidence').value = stored.confidence;
    if (stored.form) $('form').value = stored.form;
    for (const input of document.querySelectorAll('#weights input')) {
      input.checked = Array.isArray(stored.weights) && stored.weights.includes(input.value);
    }
  }

  // ---- Input ---------------------------------------------------------------------------

  function formOfName(name) {
    const lower = name.toLowerCase();
    if (lower.endsWith('.csv')) return 'csv';
    if (lower.endsWith('.tsv')) return 'tsv';
    return 'text';
  }

  // What the engine reads: the file's own bytes while the text shows it unchanged (its
  // encoding is the engine's to find), otherwise the text as UTF-8.
  function inputBytes() {
    const value = $('data').value;
    if (loaded && value === loaded.text) return loaded.bytes.slice(0);
    return new TextEncoder().encode(value).buffer;
  }

  function chosenForm() {
    const chosen = $('form').value;
    if (chosen !== 'auto') return {form: chosen, named: true};
    const fromName = loaded && $('data').value === loaded.text ? formOfName(loaded.name) : 'text';
    return {form: fromName, named: false};
  }

  function decodeForDisplay(bytes) {
    try {
      return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch (e) {
      return new TextDecoder('windows-1252').decode(bytes);
    }
  }

  async function openFile(file) {
    const bytes = await file.arrayBuffer();
    const shownText = decodeForDisplay(new Uint8Array(bytes));
    loaded = {name: file.name, bytes, text: shownText};
    $('data').value = shownText;
    $('file-name').textContent = text('input.file', {name: file.name});
  }

  // ---- The worker ----------------------------------------------------------------------

  function decodeModule() {
    const binary = atob(RATEMARK_ENGINE.module);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A worker, not yet given the module: it starts its thread and reads its script meanwhile.
  function createWorker() {
    workerReady = false;
    $('compute').disabled = true;
    const url = URL.createObjectURL(new Blob([RATEMARK_ENGINE.worker], {type: 'text/javascript'}));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      workerFailed(event.message || 'worker');
    };
  }

  function startWorker() {
    createWorker();
    worker.postMessage({type: 'init', module: compiledModule});
  }

  function onWorkerMessage(message) {
    if (message.type === 'ready') {
      workerReady = true;
      const restarted = catalogue !== null;
      if (!catalogue) {
        catalogue = JSON.parse(message.catalogue);
        fillHeatFigures();
        window.ratemarkTimings.ready = performance.now();
      }
      $('compute').disabled = running !== null;
      // A worker started after a cancel or a fault leaves the status that told of it.
      if (!running && !restarted) setStatus(text('run.ready'));
    } else if (message.type === 'warm') {
      if (!window.ratemarkTimings.warm) window.ratemarkTimings.warm = performance.now();
    } else if (message.type === 'progress') {
      onProgress(message);
    } else if (message.type === 'result') {
      onResult(message);
    } else if (message.type === 'output') {
      const waiter = outputWaiters.get(message.id);
      outputWaiters.delete(message.id);
      if (waiter) waiter(message.bytes);
    } else if (message.type === 'failed') {
      workerFailed(message.text);
    }
  }

  // The study shown lives in the worker that made it: a new worker has none to download.
  function forgetResult() {
    result = null;
    $('results').hidden = true;
  }

  function workerFailed(why) {
    if (worker) worker.terminate();
    const wasRunning = running !== null;
    startWorker();
    finishRun();
    forgetResult();
    if (wasRunning) showMessages([{kind: 'error', text: text('run.failed', {text: why})}]);
  }

  // ---- Running a study -----------------------------------------------------------------

  function setStatus(t) { $('status').textContent = t; }

  function compute(event) {
    if (!workerReady || running) return;
    const value = $('data').value;
    if (!value.trim() && !loaded) {
      showMessages([{kind: 'error', text: text('run.empty')}]);
      return;
    }
    const chosen = settings();
    const form = chosenForm();
    const options = {
      form: form.form, formNamed: form.named, metric: chosen.metric,
      bootstrap: Number(chosen.bootstrap === '' ? 0 : chosen.bootstrap),
      seed: chosen.seed || '1', confidence: Number(chosen.confidence), weights: chosen.weights,
    };
    // The table's columns, as --id-column, --unit-column, --coder-column and --code-column.
    for (const [id, key] of [['id-column', 'idColumn'], ['unit-column', 'unitColumn'],
                             ['coder-column', 'coderColumn'], ['code-column', 'codeColumn']]) {
      const value = $(id).value.trim();
      if (value) options[key] = value;
    }
    saveSettings();
    // Timed from the click itself where there was one.
    const started = event && event.timeStamp ? event.timeStamp : performance.now();
    running = {id: nextId++, started};
    $('compute').disabled = true;
    $('cancel').disabled = false;
    $('progress').hidden = true;
    setStatus(text('run.running'));
    const bytes = inputBytes();
    worker.postMessage({type: 'run', id: running.id, bytes, options: JSON.stringify(options)}, [bytes]);
  }

  function onProgress(message) {
    if (!running) return;
    const progress = $('progress');
    progress.hidden = false;
    progress.max = message.total || 1;
    progress.value = message.done;
    setStatus(text(message.stage === 1 ? 'run.replicates' : 'run.pairs', {done: message.done, total: message.total}));
  }

  function finishRun() {
    running = null;
    $('compute').disabled = !workerReady;
    $('cancel').disabled = true;
    $('progress').hidden = true;
  }

  function cancel() {
    if (!running) return;
    // The worker is busy inside the module and hears nothing until it is done: it is ended,
    // and a new one starts on the module already compiled.
    worker.terminate();
    startWorker();
    finishRun();
    forgetResult();
    setStatus(text('run.cancelled'));
  }

  function onResult(message) {
    if (!running || message.id !== running.id) return;
    const started = running.started;
    finishRun();
    const notes = JSON.parse(message.notes || '{}');
    if (message.status === 2) {
      setStatus(text('run.cancelled'));
      return;
    }
    if (message.status !== 0) {
      result = null;
      $('results').hidden = true;
      setStatus('');
      showMessages([{kind: 'error', text: errorText(notes.error || {kind: 'read', text: ''})}]);
      return;
    }
    const arrived = performance.now();
    result = {view: notes.view, notes, outputs: {}, record: null, pairPlaces: null};
    $('heat-map').textContent = '';
    $('coder-ranking').tBodies[0].textContent = '';
    showResult();
    window.ratemarkTimings.arrived = arrived - started;
    window.ratemarkTimings.drawn = performance.now() - started;
    const list = [];
    if (notes.hint) list.push({kind: 'hint', text: notes.hint});
    for (const shownMessage of notes.messages || []) list.push({kind: 'hint', text: shownMessage});
    if (notes.classic_skipped) {
      list.push({kind: 'hint', text: text('messages.classic_skipped', {reason: notes.classic_skipped[language]})});
    }
    showMessages(list);
    // On screen once the browser has painted the table; then the pairs.
    const shownResult = result;
    afterPaint(() => {
      const ms = performance.now() - started;
      window.ratemarkTimings.lastRun = ms;
      window.ratemarkTimings.lastEngine = message.computed;
      setStatus(text('run.done', {ms: Math.round(ms)}));
      if (result !== shownResult) return;
      showPairs();
      afterPaint(() => { window.ratemarkTimings.lastDrawn = performance.now() - started; });
    });
  }

  function afterPaint(then) {
    requestAnimationFrame(() => setTimeout(then, 0));
  }

  function errorText(error) {
    if (error.kind === 'order') return text('error.order');
    if (error.kind === 'options') return text('error.options', {text: error.text});
    if (error.kind === 'weights') return text('error.weights', {text: error.text});
    return error.text;
  }

  // The same message many times over (a hint for each of a thousand pairs) is one line with
  // its count.
  function showMessages(list) {
    const box = $('messages');
    box.textContent = '';
    let last = null;
    let count = 0;
    const flush = () => {
      if (!last) return;
      const item = document.createElement('li');
      item.className = last.kind;
      item.textContent = count > 1 ? last.text + ' (' + count + '×)' : last.text;
      box.appendChild(item);
    };
    for (const entry of list) {
      if (last && entry.text === last.text && entry.kind === last.kind) {
        ++count;
        continue;
      }
      flush();
      last = entry;
      count = 1;
    }
    flush();
    $('messages-section').hidden = list.length === 0;
  }

  // ---- Results -------------------------------------------------------------------------

  function showResult() {
    const view = result.view;
    $('results').hidden = false;
    $('summary').textContent = text('results.summary', {
      coders: view.coders.length, units: view.units, pairs: view.pair_count,
    });
    const body = $('study-table').tBodies[0];
    body.textContent = '';
    for (const row of result.notes.overview) {
      const tr = body.insertRow();
      tr.insertCell().textContent = row.label[language];
      const value = tr.insertCell();
      value.className = 'number';
      value.textContent = row.estimate === null ? text('results.not_defined') : shown(row.estimate);
      const ci = tr.insertCell();
      ci.className = 'number';
      ci.textContent = interval(row.ci);
      tr.insertCell().textContent = row.reason ? row.reason[language] : '';
    }
    const bootstrap = view.bootstrap;
    $('bootstrap-note').textContent = bootstrap.replicates > 0 && bootstrap.valid > 0
      ? text('results.bootstrap', {valid: bootstrap.valid, replicates: bootstrap.replicates}) : '';
    $('pair-detail').hidden = true;
  }

  // The pairs and the coders: drawn after the study table is on screen, so that the table of
  // a study of a thousand pairs does not wait for its heat map.
  function showPairs() {
    drawHeatMap();
    showRanking();
  }

  function fillHeatFigures() {
    const select = $('heat-figure');
    const chosen = select.value || 'cohen_kappa';
    select.textContent = '';
    for (const entry of catalogue.pair) {
      if (!entry.overview) continue;
      const option = document.createElement('option');
      option.value = entry.id;
      option.textContent = entry.label[language];
      select.appendChild(option);
    }
    select.value = chosen;
  }

  // The place of pair a < b among the study's pairs (and the JSON's), or undefined where the
  // pair got no figures of its own (beyond fifty coders, pairs without enough common units).
  function pairIndex(a, b) {
    if (!result.pairPlaces) {
      result.pairPlaces = new Map();
      const n = result.view.coders.length;
      result.view.pair_coders.forEach(([first, second], k) => result.pairPlaces.set(first * n + second, k));
    }
    return result.pairPlaces.get(a * result.view.coders.length + b);
  }

  function heatFigure() {
    const figure = $('heat-figure').value || 'cohen_kappa';
    return {id: figure, entry: catalogue.pair.find((e) => e.id === figure), cells: result.view.pairs[figure]};
  }

  function drawHeatMap() {
    const view = result.view;
    const figure = heatFigure();
    const value = (a, b) => {
      const k = pairIndex(a, b);
      return k === undefined ? null : figure.cells.values[k];
    };
    heatMarkup = RatemarkHeatMap.build(view.coders, value, (v) => shown(v, 2),
                                       figure.entry ? figure.entry.label[language] : figure.id);
    $('heat-map').innerHTML = heatMarkup;
  }

  function cellOf(target) {
    if (!target.classList || !target.classList.contains('cell')) return null;
    return {a: Number(target.dataset.a), b: Number(target.dataset.b)};
  }

  function onHeatHover(event) {
    const tooltip = $('heat-tooltip');
    const cell = cellOf(event.target);
    if (!cell || !result) {
      tooltip.hidden = true;
      return;
    }
    const view = result.view;
    const figure = heatFigure();
    const k = pairIndex(cell.a, cell.b);
    const v = k === undefined ? null : figure.cells.values[k];
    const reason = k === undefined ? '' : reasonAt(figure.cells.reasons[k]);
    const valueText = v !== null ? shown(v) : text('heat.undefined') + (reason ? ' (' + reason + ')' : '');
    tooltip.textContent = view.coders[cell.a] + ' × ' + view.coders[cell.b] + ': ' +
      (figure.entry ? figure.entry.label[language] : figure.id) + ' = ' + valueText;
    tooltip.hidden = false;
    const box = $('heat-map').getBoundingClientRect();
    tooltip.style.left = (event.clientX - box.left + 14) + 'px';
    tooltip.style.top = (event.clientY - box.top + 14) + 'px';
  }

  async function showPair(a, b) {
    const k = pairIndex(a, b);
    if (k === undefined) return;
    const full = await record();
    const pair = full.pairs[k];
    const box = $('pair-detail');
    box.textContent = '';
    const head = document.createElement('div');
    head.className = 'pair-head';
    const title = document.createElement('h3');
    title.textContent = text('pair.title', {a: full.coders[a], b: full.coders[b]});
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = text('pair.close');
    close.addEventListener('click', () => { box.hidden = true; });
    head.append(title, close);
    box.appendChild(head);
    const units = document.createElement('p');
    units.textContent = text('pair.units', {units: pair.units});
    box.appendChild(units);

    const figures = document.createElement('table');
    figures.className = 'pair-figures';
    const headRow = figures.createTHead().insertRow();
    for (const key of ['results.figure', 'results.estimate', 'pair.se', 'results.ci', 'pair.p']) {
      const th = document.createElement('th');
      th.textContent = text(key);
      headRow.appendChild(th);
    }
    const body = figures.createTBody();
    for (const entry of catalogue.pair) {
      const member = pair[entry.id];
      if (!member) continue;
      const tr = body.insertRow();
      tr.insertCell().textContent = entry.label[language];
      const estimate = tr.insertCell();
      estimate.className = 'number';
      estimate.textContent = member.estimate === null ? text('results.not_defined') : shown(member.estimate);
      if (member.reason) estimate.title = reasonText(member.reason);
      const se = tr.insertCell();
      se.className = 'number';
      se.textContent = member.se === undefined ? '' : shown(member.se);
      const ci = tr.insertCell();
      ci.className = 'number';
      ci.textContent = interval(member.ci);
      const p = tr.insertCell();
      p.className = 'number';
      p.textContent = member.p === undefined || member.p === null ? '' : member.p < 0.0001 ? '< 0.0001' : shown(member.p, 4);
    }
    box.appendChild(figures);

    const caption = document.createElement('p');
    caption.textContent = text('pair.table', {a: full.coders[a], b: full.coders[b]});
    box.appendChild(caption);
    const table = document.createElement('table');
    table.className = 'cross-table';
    const codesRow = table.createTHead().insertRow();
    codesRow.appendChild(document.createElement('th'));
    for (const code of pair.table.codes) {
      const th = document.createElement('th');
      th.textContent = code;
      codesRow.appendChild(th);
    }
    // The JSON lists the table's cells that are not empty: [row code, column code, count].
    const codes = pair.table.codes;
    const place = new Map(codes.map((code, i) => [code, i]));
    const counts = codes.map(() => codes.map(() => 0));
    for (const [row, column, count] of pair.table.cells) counts[place.get(row)][place.get(column)] = count;
    const rows = table.createTBody();
    counts.forEach((row, i) => {
      const tr = rows.insertRow();
      const th = document.createElement('th');
      th.textContent = codes[i];
      tr.appendChild(th);
      row.forEach((count, j) => {
        const td = tr.insertCell();
        td.className = 'number' + (i === j ? ' diagonal' : '');
        td.textContent = count;
      });
    });
    box.appendChild(table);
    box.hidden = false;
  }

  function showRanking() {
    const view = result.view;
    const entry = catalogue.coder.find((e) => e.id === 'mean_cohen_kappa');
    $('ranking-figure').textContent = entry ? entry.label[language] : 'mean_cohen_kappa';
    const estimate = (c) => c.mean_cohen_kappa.estimate;
    // Highest first; coders without the figure last, in their order.
    const coders = view.coder_figures.slice().sort((x, y) => {
      const ex = estimate(x);
      const ey = estimate(y);
      if (ex === null || ey === null) return (ex === null) - (ey === null);
      return ey - ex;
    });
    const body = $('coder-ranking').tBodies[0];
    body.textContent = '';
    coders.forEach((coder, i) => {
      const tr = body.insertRow();
      tr.insertCell().textContent = estimate(coder) === null ? '' : String(i + 1);
      tr.insertCell().textContent = view.coders[coder.coder];
      const value = tr.insertCell();
      value.className = 'number';
      value.textContent = estimate(coder) === null ? text('results.not_defined') : shown(estimate(coder));
      if (coder.mean_cohen_kappa.reason !== null) value.title = reasonAt(coder.mean_cohen_kappa.reason);
      const units = tr.insertCell();
      units.className = 'number';
      units.textContent = coder.units;
      const missing = tr.insertCell();
      missing.className = 'number';
      missing.textContent = coder.missing;
    });
  }

  // ---- Downloads -----------------------------------------------------------------------

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function downloadOutput(which, name, type) {
    if (!result) return;
    const bytes = await output(which);
    if (bytes.length) download(new Blob([bytes], {type}), name);
  }

  // ---- Wiring --------------------------------------------------------------------------

  function wire() {
    $('language-de').addEventListener('click', () => setLanguage('de'));
    $('language-en').addEventListener('click', () => setLanguage('en'));
    $('open-file').addEventListener('click', () => $('file-input').click());
    $('file-input').addEventListener('change', () => {
      const file = $('file-input').files[0];
      if (file) openFile(file);
      $('file-input').value = '';
    });
    $('insert-example').addEventListener('click', () => {
      loaded = null;
      $('file-name').textContent = '';
      $('data').value = kExample;
    });
    $('clear-data').addEventListener('click', () => {
      loaded = null;
      $('file-name').textContent = '';
      $('data').value = '';
    });
    const area = $('drop-area');
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      area.classList.add('dropping');
    });
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) area.classList.remove('dropping');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      area.classList.remove('dropping');
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) openFile(file);
    });
    for (const id of ['metric', 'bootstrap', 'seed', 'confidence', 'form']) $(id).addEventListener('change', saveSettings);
    $('compute').addEventListener('click', compute);
    $('cancel').addEventListener('click', cancel);
    $('data').addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) compute(event);
    });
    $('heat-figure').addEventListener('change', () => { if (result) drawHeatMap(); });
    $('heat-map').addEventListener('mousemove', onHeatHover);
    $('heat-map').addEventListener('mouseleave', () => { $('heat-tooltip').hidden = true; });
    $('heat-map').addEventListener('click', (event) => {
      const cell = cellOf(event.target);
      if (cell) showPair(cell.a, cell.b);
    });
    $('download-report').addEventListener('click',
      () => downloadOutput('report', 'RATEMARK_OUT.txt', 'text/plain;charset=windows-1252'));
    $('download-json').addEventListener('click', () => downloadOutput('json', 'ratemark.json', 'application/json'));
    $('download-csv').addEventListener('click', () => downloadOutput('csv', 'ratemark.csv', 'text/csv;charset=utf-8'));
    $('download-svg').addEventListener('click', () => {
      if (heatMarkup) download(new Blob([RatemarkHeatMap.svgText(heatMarkup)], {type: 'image/svg+xml'}), 'ratemark-heatmap.svg');
    });
    $('download-png').addEventListener('click', async () => {
      if (heatMarkup) download(await RatemarkHeatMap.pngBlob(heatMarkup), 'ratemark-heatmap.png');
    });
  }

  async function start() {
    window.ratemarkTimings = {started: performance.now()};
    language = initialLanguage();
    buildWeights();
    restoreSettings();
    wire();
    applyTexts();
    setStatus(text('run.loading'));
    createWorker();
    const bytes = decodeModule();
    window.ratemarkTimings.decoded = performance.now();
    compiledModule = await WebAssembly.compile(bytes);
    window.ratemarkTimings.compiled = performance.now();
    worker.postMessage({type: 'init', module: compiledModule});
  }

  start();
})();
