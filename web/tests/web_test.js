// The web page in Debian's Chromium, headless, opened from file:// as a user opens it from a
// folder. Its downloads must be the command line's bytes for the same data and options.
//   node web_test.js GROUP WEB_DIR RATEMARK_CLI EXAMPLES_DIR
// GROUP: outputs | inputs | interaction. Nothing is downloaded: puppeteer-core drives the
// system's Chromium.
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test, after, before} = require('node:test');
const puppeteer = require('puppeteer-core');

const [group, webDir, cli, examples] = process.argv.slice(2);
const pageUrl = 'file://' + path.resolve(webDir, 'index.html');
const chromium = process.env.RATEMARK_CHROMIUM || '/usr/bin/chromium';

let browser = null;
const requests = [];

before(async () => {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Root in CI has no user namespace for the sandbox; the page is the project's own.
    args: ['--no-sandbox', '--no-first-run', '--disable-gpu'],
  });
});

after(async () => {
  if (browser) await browser.close();
});

// A fresh page of its own language, downloads into a folder of its own.
async function openPage(languages = ['en-US', 'en']) {
  const page = await browser.newPage();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ratemark-web-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => { throw error; });
  await page.evaluateOnNewDocument((wanted) => {
    Object.defineProperty(navigator, 'languages', {get: () => wanted});
    Object.defineProperty(navigator, 'language', {get: () => wanted[0]});
  }, languages);
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.ratemarkTimings && window.ratemarkTimings.ready, {timeout: 20000});
  await setSettings(page, {});
  return {page, downloads};
}

async function setData(page, text) {
  await page.$eval('#data', (area, value) => {
    area.value = value;
    area.dispatchEvent(new Event('input'));
  }, text);
}

// The page keeps its settings from one visit to the next: each case starts from the defaults.
const kDefaults = {metric: 'nominal', bootstrap: '10000', seed: '1', confidence: '0.95', form: 'auto', weights: []};

async function setSettings(page, chosen) {
  const settings = Object.assign({}, kDefaults, chosen);
  await page.evaluate((s) => {
    const set = (id, value) => {
      if (value === undefined) return;
      document.getElementById(id).value = value;
    };
    set('metric', s.metric);
    set('bootstrap', s.bootstrap);
    set('seed', s.seed);
    set('confidence', s.confidence);
    set('form', s.form);
    for (const box of document.querySelectorAll('#weights input')) box.checked = (s.weights || []).includes(box.value);
  }, settings);
}

// Clicks Compute and waits until everything is drawn, or a message tells why not.
async function compute(page) {
  await page.evaluate(() => {
    window.ratemarkTimings.lastDrawn = 0;
    document.getElementById('messages-section').hidden = true;
  });
  await page.click('#compute');
  // Done once the pairs are drawn, or once a failure hides the results and shows its message:
  // a hint shown beside good results comes before the pairs are drawn.
  await page.waitForFunction(
    () => window.ratemarkTimings.lastDrawn ||
          (document.getElementById('results').hidden && !document.getElementById('messages-section').hidden),
    {timeout: 30000});
}

async function openFile(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-file')]);
  await chooser.accept([file]);
  await page.waitForFunction((name) => document.getElementById('file-name').textContent.includes(name), {},
                             path.basename(file));
}

// Clicks a download button and returns the file's bytes once Chromium has written it whole.
async function download(page, downloads, button, name) {
  const target = path.join(downloads, name);
  fs.rmSync(target, {force: true});
  await page.click(button);
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    if (fs.existsSync(target) && !fs.existsSync(target + '.crdownload')) return fs.readFileSync(target);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('no download ' + name);
}

function commandLine(args) {
  return execFileSync(cli, args, {maxBuffer: 1 << 28});
}

function commandLineFault(args) {
  try {
    execFileSync(cli, args, {stdio: ['ignore', 'pipe', 'pipe']});
  } catch (error) {
    return error.stderr.toString();
  }
  throw new Error('ratemark-cli accepted ' + args.join(' '));
}

async function messages(page) {
  return page.$eval('#messages', (list) => list.textContent);
}

if (group === 'outputs') {
  // Each case: the data as the page gets it, the settings on the page, and the same for the
  // command line. JSON, CSV and the classic report must be its very bytes.
  const cases = [
    {name: 'pasted data text, default settings', paste: 'gemeinsame-kategorien.txt', settings: {}, args: []},
    {name: 'opened CSV, ordinal metric, two weight schemes, seed and confidence', open: 'studie.csv',
     settings: {metric: 'ordinal', bootstrap: '2000', seed: '7', confidence: '0.9', weights: ['linear', 'quadratic']},
     args: ['--metric', 'ordinal', '--bootstrap', '2000', '--seed', '7', '--confidence', '0.9',
            '--weights', 'linear,quadratic']},
    {name: 'opened long table, found by its header', open: 'studie-lang.csv', settings: {bootstrap: '500'},
     args: ['--bootstrap', '500']},
    {name: 'opened CSV whose id column is read as a coder', open: 'studie.csv', settings: {bootstrap: '300'},
     columns: {'id-column': 'none'}, args: ['--bootstrap', '300', '--id-column', 'none']},
    {name: 'opened TSV named on the page, interval metric', open: 'studie.tsv',
     settings: {form: 'tsv', metric: 'interval', bootstrap: '1000'},
     args: ['--input', 'tsv', '--metric', 'interval', '--bootstrap', '1000']},
  ];
  test('every example data text, one after the other on one page: the JSON is the command line\'s', async () => {
    const {page, downloads} = await openPage();
    await setSettings(page, {bootstrap: '1000', metric: 'interval'});
    for (const name of fs.readdirSync(examples).filter((n) => n.endsWith('.txt')).sort()) {
      const file = path.join(examples, name);
      await setData(page, fs.readFileSync(file, 'utf8'));
      await compute(page);
      const json = await download(page, downloads, '#download-json', 'ratemark.json');
      assert.ok(json.equals(commandLine(['--format', 'json', '--bootstrap', '1000', '--metric', 'interval', file])),
                name + ': JSON differs');
    }
    await page.close();
  });

  for (const c of cases) {
    test(c.name + ': JSON, CSV and report are the command line\'s bytes', async () => {
      const {page, downloads} = await openPage();
      const file = path.join(examples, c.paste || c.open);
      if (c.paste) {
        await setData(page, fs.readFileSync(file, 'utf8'));
      } else {
        await openFile(page, file);
      }
      await setSettings(page, c.settings);
      for (const [id, value] of Object.entries(c.columns || {})) {
        await page.$eval('#' + id, (input, v) => { input.value = v; }, value);
      }
      await compute(page);
      const json = await download(page, downloads, '#download-json', 'ratemark.json');
      assert.ok(json.equals(commandLine(['--format', 'json', ...c.args, file])), 'JSON differs');
      const csv = await download(page, downloads, '#download-csv', 'ratemark.csv');
      assert.ok(csv.equals(commandLine(['--format', 'csv', ...c.args, file])), 'CSV differs');
      const report = await download(page, downloads, '#download-report', 'RATEMARK_OUT.txt');
      assert.ok(report.equals(commandLine(['--report', '-', ...c.args, file])), 'report differs');
      await page.close();
    });
  }
}

if (group === 'inputs') {
  test('a dropped CSV with a bad cell is refused with the command line\'s message', async () => {
    const {page} = await openPage();
    const bad = 'id,A,B\n1,1,2\n2,x1,2\n3,2,2\n';
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'schlecht.csv', {type: 'text/csv'}));
      document.getElementById('data').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
    }, bad);
    await page.waitForFunction(() => document.getElementById('data').value.includes('x1'));
    await compute(page);
    const shown = await messages(page);
    const badFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ratemark-web-')), 'schlecht.csv');
    fs.writeFileSync(badFile, bad);
    const expected = commandLineFault(['--format', 'json', badFile]).trim().slice(badFile.length + 2);
    assert.equal(shown, expected);
    assert.match(shown, /Zeile 3/);
    assert.match(shown, /Spalte 2/);
    assert.match(shown, /x1/);
    assert.equal(await page.$eval('#results', (section) => section.hidden), true);
    // Words as codes have no order for an ordinal metric, as the command line says too.
    await setData(page, 'A,B\ngut,gut\nschlecht,gut\n');
    await setSettings(page, {form: 'csv', metric: 'ordinal'});
    await compute(page);
    assert.match(await messages(page), /numbered alphabetically/);
    await page.close();
  });

  test('a data text that cannot be read says why, as the command line does', async () => {
    const {page} = await openPage();
    const text = 'A B\n1 2\n3\n';
    await setData(page, text);
    await compute(page);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ratemark-web-')), 'kaputt.txt');
    fs.writeFileSync(file, text);
    assert.equal(await messages(page), commandLineFault(['--format', 'json', file]).trim());
    assert.match(await messages(page), /rechteckig/);
    await page.close();
  });

  test('German or English: from the browser, switched on the page, kept for the next visit', async () => {
    const {page} = await openPage(['de-DE', 'de']);
    assert.equal(await page.$eval('#compute', (b) => b.textContent), 'Berechnen');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
    await page.click('#language-en');
    assert.equal(await page.$eval('#compute', (b) => b.textContent), 'Compute');
    await page.reload();
    await page.waitForFunction(() => window.ratemarkTimings && window.ratemarkTimings.ready);
    assert.equal(await page.$eval('#compute', (b) => b.textContent), 'Compute');
    await page.click('#language-de');
    await setData(page, fs.readFileSync(path.join(examples, 'gemeinsame-kategorien.txt'), 'utf8'));
    await setSettings(page, {bootstrap: '0'});
    await compute(page);
    const firstRow = await page.$eval('#study-table tbody tr', (row) => row.cells[0].textContent);
    assert.equal(firstRow, 'Prozentuale Übereinstimmung');
    await page.close();
  });

  test('the page opens no connection: every request is to its own files, and the policy forbids any', async () => {
    const {page} = await openPage();
    await setData(page, fs.readFileSync(path.join(examples, 'studie.txt'), 'utf8'));
    await setSettings(page, {bootstrap: '100'});
    await compute(page);
    const blocked = await page.evaluate(async () => {
      const violation = new Promise((resolve) => {
        document.addEventListener('securitypolicyviolation', (event) => resolve(event.effectiveDirective), {once: true});
      });
      const refused = await fetch('http://127.0.0.1:9/').then(() => false, () => true);
      return {refused, directive: await violation};
    });
    assert.deepEqual(blocked, {refused: true, directive: 'connect-src'});
    const outside = requests.filter((url) => !/^(file|blob|data):/.test(url));
    assert.deepEqual(outside, []);
    assert.ok(requests.some((url) => url.endsWith('/engine.js')));
    await page.close();
  });
}

if (group === 'interaction') {
  test('the heat map has one cell per pair; a cell tells its pair and opens its table; SVG and PNG', async () => {
    const {page, downloads} = await openPage();
    const coders = 7;
    const rows = [Array.from({length: coders}, (_, i) => 'K' + (i + 1)).join(' ')];
    for (let unit = 0; unit < 30; ++unit) {
      rows.push(Array.from({length: coders}, (_, c) => 1 + ((unit + (unit % (c + 2) === 0 ? c : 0)) % 3)).join(' '));
    }
    await setData(page, rows.join('\n') + '\n');
    await setSettings(page, {bootstrap: '0'});
    await compute(page);
    assert.equal(await page.$$eval('#heat-map .cell', (cells) => cells.length), coders * (coders - 1) / 2);
    const cell = await page.$('#heat-map .cell[data-a="1"][data-b="4"]');
    await cell.hover();
    const tooltip = await page.$eval('#heat-tooltip', (t) => ({hidden: t.hidden, text: t.textContent}));
    assert.equal(tooltip.hidden, false);
    assert.match(tooltip.text, /^K2 × K5: Cohen's kappa = /);
    await cell.click();
    // The pair's table comes from the whole JSON, which the worker writes when first asked.
    await page.waitForFunction(() => !document.getElementById('pair-detail').hidden, {timeout: 20000});
    const detail = await page.$eval('#pair-detail', (d) => ({hidden: d.hidden, text: d.textContent}));
    assert.equal(detail.hidden, false);
    assert.match(detail.text, /Pair K2 × K5/);
    const counts = await page.$$eval('#pair-detail .cross-table tbody td', (cells) => cells.map((c) => Number(c.textContent)));
    assert.equal(counts.reduce((a, b) => a + b, 0), 30);
    const svg = (await download(page, downloads, '#download-svg', 'ratemark-heatmap.svg')).toString('utf8');
    assert.match(svg, /^<\?xml/);
    assert.equal(svg.match(/class="cell"/g).length, coders * (coders - 1) / 2);
    const png = await download(page, downloads, '#download-png', 'ratemark-heatmap.png');
    assert.deepEqual([...png.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
    await page.close();
  });

  test('cancel stops a bootstrap of a million replicates, and the next study runs', async () => {
    const {page} = await openPage();
    const rows = ['A B C D E F'];
    for (let unit = 0; unit < 400; ++unit) rows.push([1, 2, 3, 4, 5, 6].map((c) => 1 + ((unit * c) % 4)).join(' '));
    await setData(page, rows.join('\n') + '\n');
    await setSettings(page, {bootstrap: '1000000'});
    await page.evaluate(() => { window.ratemarkTimings.lastDrawn = 0; });
    await page.click('#compute');
    await page.waitForFunction(() => {
      const progress = document.getElementById('progress');
      return !progress.hidden && progress.value > 0;
    }, {timeout: 20000});
    await page.click('#cancel');
    // Stopped at once: the worker is ended, not asked to finish.
    const after = await page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      progress: document.getElementById('progress').hidden,
      cancel: document.getElementById('cancel').disabled,
    }));
    assert.deepEqual(after, {status: 'Cancelled.', progress: true, cancel: true});
    // A new worker on the compiled module takes the next study.
    await page.waitForFunction(() => !document.getElementById('compute').disabled, {timeout: 20000});
    await setSettings(page, {bootstrap: '0'});
    await compute(page);
    assert.equal(await page.$eval('#results', (section) => section.hidden), false);
    await page.close();
  });
}
