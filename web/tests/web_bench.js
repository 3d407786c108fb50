// The web page's speed in headless Chromium, opened from disk: the page loaded with its module
// compiled, and the largest data text (50 coders x 999 units) from the click on Compute to the
// table on screen, without bootstrap and with 10000 replicates. Medians; exits 1 when one is
// over its target.
//   node web_bench.js WEB_DIR RATEMARK_BENCH_DATA
'use strict';

const {execFileSync} = require('node:child_process');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [webDir, generator] = process.argv.slice(2);
const pageUrl = 'file://' + path.resolve(webDir, 'index.html');
const runs = Number(process.env.RATEMARK_BENCH_RUNS || 7);

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

let overTarget = false;
// A target of null only reports the time.
function report(label, values, target) {
  const value = median(values);
  if (target === null) {
    console.log(`${label.padEnd(44)} median of ${values.length}: ${value.toFixed(1).padStart(6)} ms`);
    return;
  }
  const verdict = value <= target ? 'ok' : 'OVER TARGET';
  if (value > target) overTarget = true;
  console.log(`${label.padEnd(44)} median of ${values.length}: ${value.toFixed(1).padStart(6)} ms (target <= ${target} ms)  ${verdict}`);
}

async function main() {
  const largest = execFileSync(generator, ['largest']).toString('utf8');
  const browser = await puppeteer.launch({
    executablePath: process.env.RATEMARK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--no-first-run', '--disable-gpu'],
  });
  const loads = [];
  const warmUps = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.ratemarkTimings && window.ratemarkTimings.warm, {timeout: 30000});
    const timings = await page.evaluate(() => window.ratemarkTimings);
    loads.push(timings.ready);
    warmUps.push(timings.warm);
    await page.close();
  }
  report('page loaded, module compiled (from disk)', loads, 500);
  report('  and warmed up (functions compiled on first call)', warmUps, null);

  const page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.ratemarkTimings && window.ratemarkTimings.warm, {timeout: 30000});
  await page.$eval('#data', (area, text) => { area.value = text; }, largest);
  for (const [replicates, target] of [[0, 100], [10000, 250]]) {
    await page.$eval('#bootstrap', (input, value) => { input.value = value; }, String(replicates));
    const times = [];
    const engine = [];
    const arrived = [];
    const drawn = [];
    // The first study on a new text also warms the functions only large data reach.
    for (let i = 0; i <= runs; ++i) {
      await page.evaluate(() => { window.ratemarkTimings.lastDrawn = 0; });
      await page.click('#compute');
      await page.waitForFunction(() => window.ratemarkTimings.lastDrawn, {timeout: 60000});
      const timings = await page.evaluate(() => window.ratemarkTimings);
      if (i === 0) continue;
      times.push(timings.lastRun);
      engine.push(timings.lastEngine);
      arrived.push(timings.arrived);
      drawn.push(timings.lastDrawn);
    }
    report(`largest, ${replicates} replicates: click to table`, times, target);
    const part = (label, values) =>
      console.log(`${label.padEnd(44)} median of ${values.length}: ${median(values).toFixed(1).padStart(6)} ms`);
    part('  the engine in its worker', engine);
    part('  the results back on the page', arrived);
    part('  then the heat map and the coders drawn', drawn);
  }
  await browser.close();
  process.exit(overTarget ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(2);
});
