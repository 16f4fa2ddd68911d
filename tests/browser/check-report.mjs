// Checks the checker's HTML report in the system's chromium (headless, driven
// by puppeteer-core; no browser is downloaded). For each case it writes the
// page with `CHECKER FOLDER... --format html --output FILE`, counts the
// findings of `CHECKER FOLDER... --format json`, and checks in the browser:
// no console error and no network request; the page's findings are the
// JSON's; a file filter hides exactly the other files' findings; a finding's
// link reaches its line; the hostile-text folder runs no script; the page
// works with scripts off; the pictures are drawn to scale without
// overlapping labels (in the default font, DejaVu Sans Mono and Noto Sans
// Mono); the screenshot is not blank; axe-core finds no serious
// or critical violation.
//
//   node check-report.mjs --checker PATH [--chromium PATH]
// The browser: --chromium, else $CHROMIUM, else chromium on PATH.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

// The folders of each case, below the repository; an overlay is a fixture of
// tests/tools/fixtures whose files replace the sample client's (in a copy).
// Cases with findings must show some, so that the filter and link checks
// cannot pass on an empty page.
const cases = [
  { name: 'sample client', folders: ['examples/client'] },
  { name: 'hostile text', folders: ['tests/tools/fixtures/hostile-text'], hostile: true, findings: true },
  { name: 'several rules', overlay: 'several-rules', findings: true, manyFiles: true },
  { name: 'GBK and UTF-8 with BOM', overlay: 'utf8-bom-and-chinese', findings: true },
  { name: 'escape codes', overlay: 'escape-codes', findings: true },
  { name: 'two folders in one run', folders: ['examples/client', 'tests/tools/fixtures/hostile-text'],
    findings: true },
];

// The monospace fonts the pictures' labels are checked in, besides the
// browser's default (their glyphs' heights and widths differ).
const labelFonts = ['DejaVu Sans Mono', 'Noto Sans Mono'];

// The sample client with a fixture's files laid over it, in a new folder below dir.
function overlayFolder(dir, fixture) {
  const target = path.join(dir, fixture);
  fs.cpSync(path.join(root, 'examples', 'client'), target, { recursive: true });
  fs.cpSync(path.join(root, 'tests', 'tools', 'fixtures', fixture, 'ini'), path.join(target, 'ini'),
            { recursive: true, force: true });
  return target;
}

// The value of a command-line option, or undefined.
function option(name) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : undefined;
}

// The system's chromium: an absolute path from the option or $CHROMIUM, or
// chromium found on PATH.
function findChromium() {
  const given = option('--chromium') || process.env.CHROMIUM;
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch { /* not here */ }
  }
  throw new Error('chromium not found on PATH (install the Debian package chromium, or set CHROMIUM)');
}

// The number of findings of a run's JSON: a list of findings, or one per folder.
function countJsonFindings(json) {
  if (Array.isArray(json.findings)) return json.findings.length;
  if (Array.isArray(json.folders))
    return json.folders.reduce((n, folder) => n + (folder.findings || []).length, 0);
  throw new Error('no findings in the JSON output');
}

// Runs the checker with the arguments; its standard output. The exit status
// 0 or 1 is a report; anything else fails.
function runChecker(checker, args) {
  const run = spawnSync(checker, args, { cwd: root, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (run.status !== 0 && run.status !== 1 && run.status !== 2)
    throw new Error(`${checker} ${args.join(' ')}: status ${run.status}, ${run.stderr}`);
  return run.stdout;
}

let passed = 0;
let failed = 0;

// Records one check.
function check(caseName, what, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok    ${caseName}: ${what}`);
  } else {
    failed++;
    console.log(`FAIL  ${caseName}: ${what}${detail ? ` (${detail})` : ''}`);
  }
}

// A page of the browser that records console errors, page errors, dialogs
// and every request but the page's own file, which alone is let through.
async function openWatched(browser, pageUrl, { scripts = true } = {}) {
  const page = await browser.newPage();
  const seen = { errors: [], requests: [], dialogs: [] };
  page.on('console', (msg) => { if (msg.type() === 'error') seen.errors.push(msg.text()); });
  page.on('pageerror', (err) => seen.errors.push(String(err)));
  page.on('dialog', async (dialog) => { seen.dialogs.push(dialog.message()); await dialog.dismiss(); });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === pageUrl) return request.continue();
    seen.requests.push(request.url());
    return request.abort();
  });
  await page.setJavaScriptEnabled(scripts);
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(pageUrl, { waitUntil: 'load', timeout: 60000 });
  return { page, seen };
}

// Whether a screenshot (PNG) shows more than a blank page: drawn into a
// canvas of a separate page, the share of pixels that are not white and the
// number of distinct colours.
async function screenshotStats(browser, png) {
  const page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><title>pixels</title><canvas id="c"></canvas>');
  const stats = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const canvas = document.getElementById('c');
    canvas.width = img.width;
    canvas.height = img.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const data = ctx.getImageData(0, 0, img.width, img.height).data;
    let inked = 0;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (rgb !== 0xffffff) inked++;
      if (colours.size < 64) colours.add(rgb);
    }
    return { share: inked / (data.length / 4), colours: colours.size };
  }, png.toString('base64'));
  await page.close();
  return stats;
}

// Clicks the filter of the last finding's file: exactly that file's findings stay shown;
// "all files" shows them all again. Then the first finding's rule, and its severity.
async function filterCheck(page, name, manyFiles) {
  const files = await page.$$eval('li.finding', (items) => items.map((li) => li.getAttribute('data-file')));
  if (manyFiles) check(name, 'findings in more than one file, so a filter has some to hide', new Set(files).size > 1);
  if (files.length === 0) return;
  const chosen = files[files.length - 1];
  const buttons = await page.$$('#filters button[data-key="file"]');
  let button = null;
  for (const b of buttons)
    if ((await b.evaluate((el) => el.getAttribute('data-value'))) === chosen) button = b;
  check(name, 'a filter button for each file with findings', button !== null, chosen);
  if (!button) return;
  await button.click();
  const after = await page.$$eval('li.finding', (items) =>
    items.map((li) => ({ file: li.getAttribute('data-file'), shown: li.offsetParent !== null })));
  const wrong = after.filter((f) => f.shown !== (f.file === chosen));
  check(name, `the filter "${chosen}" hides exactly the other files' findings`,
        wrong.length === 0 && after.some((f) => f.shown), `${wrong.length} wrong`);
  await page.click('#filters button[data-key="file"][data-value=""]');
  const shownAll = await page.$$eval('li.finding', (items) => items.every((li) => li.offsetParent !== null));
  check(name, '"all files" shows every finding again', shownAll);

  // The rule list and the severity buttons, each alone.
  const first = await page.$eval('li.finding', (li) => ({ rule: li.getAttribute('data-rule'),
                                                          severity: li.getAttribute('data-severity') }));
  await page.select('#rule-filter', first.rule);
  const byRule = await page.$$eval('li.finding', (items, rule) =>
    items.filter((li) => (li.offsetParent !== null) !== (li.getAttribute('data-rule') === rule)).length, first.rule);
  check(name, `the rule filter ${first.rule} shows exactly its findings`, byRule === 0, `${byRule} wrong`);
  await page.select('#rule-filter', '');
  await page.click(`#filters button[data-key="severity"][data-value="${first.severity}"]`);
  const bySeverity = await page.$$eval('li.finding', (items, severity) =>
    items.filter((li) => (li.offsetParent !== null) !== (li.getAttribute('data-severity') === severity)).length,
  first.severity);
  check(name, `the severity filter "${first.severity}" shows exactly its findings`, bySeverity === 0,
        `${bySeverity} wrong`);
  await page.click('#filters button[data-key="severity"][data-value=""]');
}

// Clicks the first finding's link and the first link of a view table, and
// checks that each reaches a listed line, the finding's the line it names.
async function linkCheck(page, name, expectFindings) {
  // The first finding on a line (a finding on a whole file links to the file's listing).
  let link = null;
  for (const a of await page.$$('li.finding p a[href^="#L"]'))
    if (!link && /:\d+(:\d+)?$/.test(await a.evaluate((el) => el.textContent))) link = a;
  if (expectFindings) check(name, 'a finding on a line, to follow its link', link !== null);
  if (link) {
    const { href, text } = await link.evaluate((a) => ({ href: a.getAttribute('href'), text: a.textContent }));
    await link.click();
    await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, href);
    const target = await page.evaluate((h) => {
      const el = document.getElementById(h.slice(1));
      if (!el) return null;
      const box = el.getBoundingClientRect();
      return { line: el.querySelector('.ln')?.textContent, top: box.top, height: innerHeight };
    }, href);
    const wanted = (text.match(/:(\d+)(:\d+)?$/) || [])[1];
    check(name, `the finding link ${text} reaches line ${wanted}`,
          target !== null && target.line === wanted && target.top > -2 && target.top < target.height,
          JSON.stringify(target));
  }
  const row = await page.$('table a[href^="#L"]');
  if (row) {
    const href = await row.evaluate((a) => a.getAttribute('href'));
    // The view is laid out when it comes into sight: the click waits for that.
    await row.scrollIntoView();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await row.click();
    const reached = await page.evaluate((h) => location.hash === h && document.getElementById(h.slice(1)) !== null
                                              && document.getElementById(h.slice(1)).closest('ol.src') !== null, href);
    check(name, `a table row's link ${href} reaches its defining line`, reached);
  }
  // A finding's rule code links to the rule's help in the page.
  const code = await page.$('li.finding code a[href^="#rule-"]');
  if (expectFindings) check(name, 'a finding with a rule code, to follow its link', code !== null);
  if (code) {
    const { href, text } = await code.evaluate((a) => ({ href: a.getAttribute('href'), text: a.textContent }));
    await code.click();
    await page.waitForFunction((h) => location.hash === h, { timeout: 5000 }, href);
    const help = await page.evaluate((h) => document.getElementById(h.slice(1))?.textContent || '', href);
    check(name, `the rule code ${text} reaches its help`, help.startsWith(text + ' '), help);
  }
}

// The pictures: labels of one picture never overlap, and every box has the
// picture's one scale (at most 1).
async function pictureCheck(page, name) {
  const pictures = await page.$$eval('svg[id^="picture-"]', (svgs) => svgs.map((svg) => {
    const boxes = Array.from(svg.querySelectorAll('text')).map((t) => t.getBBox());
    let overlaps = 0;
    for (let i = 0; i < boxes.length; i++)
      for (let j = i + 1; j < boxes.length; j++) {
        const a = boxes[i], b = boxes[j];
        if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
          overlaps++;
      }
    const scales = Array.from(svg.querySelectorAll('rect.box')).map((r) => ({
      w: r.width.baseVal.value, h: r.height.baseVal.value,
      dw: Math.abs(Number(r.getAttribute('data-w'))), dh: Math.abs(Number(r.getAttribute('data-h'))),
    }));
    // Each tile's link: to a listed line.
    const links = Array.from(svg.querySelectorAll('a')).map((a) => a.getAttribute('href'));
    const broken = links.filter((h) => !document.getElementById(h.slice(1))?.closest('ol.src')).length;
    return { id: svg.id, labels: boxes.length, overlaps, scales, links: links.length, broken };
  }));
  for (const p of pictures) {
    check(name, `${p.id}: ${p.labels} labels, none overlapping`, p.labels > 0 && p.overlaps === 0,
          `${p.overlaps} overlaps`);
    check(name, `${p.id}: its ${p.links} tile links reach listed lines`, p.broken === 0, `${p.broken} broken`);
    const big = p.scales.reduce((m, s) => (Math.max(s.dw, s.dh) > Math.max(m.dw, m.dh) ? s : m),
                                { dw: 0, dh: 0, w: 0, h: 0 });
    const scale = big.dw > 0 ? big.w / big.dw : big.h / Math.max(big.dh, 1);
    const off = p.scales.filter((s) => Math.abs(s.w - s.dw * scale) > 0.11 || Math.abs(s.h - s.dh * scale) > 0.11);
    check(name, `${p.id}: ${p.scales.length} boxes at one scale (${scale.toFixed(3)})`,
          p.scales.length > 0 && scale > 0 && scale <= 1 && off.length === 0, `${off.length} off`);
  }
  if (pictures.length > 0)
    check(name, 'the pictures\' tiles link to their lines', pictures.some((p) => p.links > 0));
  return pictures.length;
}

// Runs axe-core in the page; the serious and critical violations.
async function axeViolations(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  const result = await page.evaluate(async () =>
    // eslint-disable-next-line no-undef
    axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.length} (${v.nodes[0]?.target})`);
}

// Every check of one case.
async function checkCase(browser, checker, dir, c) {
  const out = path.join(dir, c.name.replace(/[^a-z0-9]+/gi, '-') + '.html');
  const folders = c.overlay ? [overlayFolder(dir, c.overlay)] : c.folders;
  runChecker(checker, [...folders, '--format', 'html', '--output', out]);
  const jsonCount = countJsonFindings(JSON.parse(runChecker(checker, [...folders, '--format', 'json'])));
  if (c.findings) check(c.name, 'the JSON has findings to check the page with', jsonCount > 0);
  const pageUrl = pathToFileURL(out).href;

  const { page, seen } = await openWatched(browser, pageUrl);
  check(c.name, 'no console error', seen.errors.length === 0, seen.errors.join(' | '));
  check(c.name, 'no network request', seen.requests.length === 0, seen.requests.join(' '));
  const pageCount = await page.$$eval('li.finding', (items) => items.length);
  check(c.name, `the page's findings are the JSON's (${jsonCount})`, pageCount === jsonCount, `page ${pageCount}`);
  const tables = await page.$$eval('section h3', (hs) => hs.map((h) => h.textContent));
  for (const title of ['Effect tables', 'Change list', 'Animation selection'])
    check(c.name, `the client's view shows its ${title.toLowerCase()}`, tables.includes(title));
  await filterCheck(page, c.name, c.manyFiles);
  await linkCheck(page, c.name, c.findings);
  const pictures = await pictureCheck(page, c.name);
  // The labels' layout holds in every monospace font, not only the default one.
  for (const font of labelFonts) {
    const installed = spawnSync('fc-list', [`:family=${font}`, 'family'], { encoding: 'utf8' });
    check(c.name, `${font} is installed (fc-list)`, installed.status === 0 && installed.stdout.includes(font));
    const style = await page.addStyleTag({ content: `svg text { font-family: "${font}" !important; }` });
    await pictureCheck(page, `${c.name}, labels in ${font}`);
    await style.evaluate((node) => node.remove());
  }
  // The sample client's selection has entries: its view must draw the three modes' pictures.
  if ((c.folders || []).includes('examples/client'))
    check(c.name, 'the sample client\'s view draws a picture per screen mode', pictures >= 3, `${pictures}`);

  if (c.hostile) {
    const state = await page.evaluate(() => ({
      pwned: typeof window.__vlPwned,
      elements: document.querySelectorAll('main img, main iframe, main script, main [onerror], main [onload], main [onmouseover]').length,
      text: document.body.innerText,
    }));
    check(c.name, 'no script of the data files ran, no dialog', state.pwned === 'undefined' && seen.dialogs.length === 0,
          `${state.pwned}, dialogs ${seen.dialogs.length}`);
    check(c.name, 'no element made from data file text', state.elements === 0, `${state.elements} elements`);
    check(c.name, 'the markup of the data files shows as text, in the tables and the findings',
          state.text.includes('<script>window.__vlPwned=1</script>') &&
          state.text.includes('"><img src=x onerror="window.__vlPwned=2">') &&
          state.text.includes('unknown key "<svg/onload"') && state.text.includes('"48px<b>60</b>"'));
    check(c.name, 'GBK shows as text, control bytes escaped',
          state.text.includes('火球术') && state.text.includes('red\\x1B[31mtext\\x07'));
  }

  await page.evaluate(() => window.scrollTo(0, 0));
  const png = await page.screenshot({ fullPage: false });
  const stats = await screenshotStats(browser, png);
  check(c.name, 'the screenshot is not blank', stats.share > 0.02 && stats.colours > 4,
        `${(stats.share * 100).toFixed(1)} % inked, ${stats.colours} colours`);
  check(c.name, 'no console error and no request while filtering and following links',
        seen.errors.length === 0 && seen.requests.length === 0, [...seen.errors, ...seen.requests].join(' | '));
  const violations = await axeViolations(page);
  check(c.name, 'axe-core: no serious or critical violation', violations.length === 0, violations.join('; '));
  await page.close();

  const off = await openWatched(browser, pageUrl, { scripts: false });
  const plain = await off.page.evaluate(() => ({
    findings: Array.from(document.querySelectorAll('li.finding')).filter((li) => li.offsetParent !== null).length,
    filtersHidden: document.getElementById('filters')?.hidden ?? true,
    rows: document.querySelectorAll('table tbody tr').length,
  }));
  check(c.name, 'scripts off: every finding and the tables shown, the filters hidden',
        plain.findings === jsonCount && plain.filtersHidden && plain.rows > 0, JSON.stringify(plain));
  await off.page.close();
}

async function main() {
  const checker = path.resolve(option('--checker') || '');
  if (!option('--checker') || !fs.existsSync(checker)) {
    console.error('usage: node check-report.mjs --checker PATH [--chromium PATH]');
    process.exit(2);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vel-report-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium will not start its sandbox as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir: path.join(dir, 'profile'),
  });
  try {
    for (const c of cases) {
      try {
        await checkCase(browser, checker, dir, c);
      } catch (err) {
        check(c.name, 'runs', false, err.stack || String(err));
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
