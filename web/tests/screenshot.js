// docs/web-page.png: the web page in German after a Compute on an example, as in the README.
//   node screenshot.js WEB_DIR DATA_TEXT OUT.png
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

async function main() {
  const [webDir, dataText, out] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: process.env.RATEMARK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--no-first-run', '--disable-gpu', '--lang=de-DE'],
  });
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', {get: () => ['de-DE', 'de']});
  });
  await page.goto('file://' + path.resolve(webDir, 'index.html'));
  await page.waitForFunction(() => window.ratemarkTimings && window.ratemarkTimings.warm);
  await page.$eval('#data', (area, text) => { area.value = text; }, fs.readFileSync(dataText, 'utf8'));
  await page.click('#compute');
  await page.waitForFunction(() => window.ratemarkTimings.lastDrawn);
  const cell = await page.$('#heat-map .cell[data-a="0"][data-b="2"]');
  await cell.click();
  await cell.hover();
  await page.screenshot({path: out, fullPage: true});
  await browser.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
