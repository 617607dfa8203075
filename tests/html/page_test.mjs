// The interactive page in a real browser: headless Chromium opens pages
// written by the program and is driven as a reader would drive it.
//
//   node page_test.mjs WORK_DIR FIXTURE LAYOUT_PAGE TREEPLOT
//
// FIXTURE writes a page of a made-up rectangular figure:
// `FIXTURE OUT.html TIPS SEED [NAME...]`; LAYOUT_PAGE one drawn by the
// program's layouts: `LAYOUT_PAGE OUT.html TIPS SEED circular`; TREEPLOT
// is the program, whose `-o tree.html` is read as a user would read it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, findOnPath, missingReader } from './browser.mjs';

const [workDir, makePage, layoutPage, treeplot] = process.argv.slice(2);
if (!makePage || !workDir || !layoutPage || !treeplot) {
  console.error('usage: node page_test.mjs WORK_DIR FIXTURE LAYOUT_PAGE TREEPLOT');
  process.exit(2);
}
const xmllint = findOnPath(['xmllint']);
if (!xmllint) missingReader('xmllint (Debian package libxml2-utils)');
fs.mkdirSync(workDir, { recursive: true });

const HOSTILE = [
  '<img src=x onerror=alert(1)>',
  '</script><script>window.pwned=1</script>',
  'Ångström & "quotes" \'too\'',
];

function writePage(name, tips, seed, names = []) {
  const file = path.join(workDir, name);
  execFileSync(makePage, [file, String(tips), String(seed), ...names], { stdio: 'inherit' });
  return file;
}

let browser;
let pages;  // file names by case
before(async () => {
  browser = await launch();
  pages = {
    thousand: writePage('thousand.html', 1000, 7),
    hostile: writePage('hostile.html', 40, 3, HOSTILE),
    large: writePage('large.html', 20000, 11),
    circular: path.join(workDir, 'circular.html'),
  };
  execFileSync(layoutPage, [pages.circular, '300', '4', 'circular'], { stdio: 'inherit' });
  // The program's own page of a tree file: a thousand tips, a few hostile
  // names among them, support values and annotations.
  const tips = Array.from({ length: 1000 }, (_, i) => `t${i + 1}`);
  HOSTILE.forEach((name, i) => { tips[i] = name; });
  const quoted = (n) => `'${n.replace(/'/g, "''")}'`;
  let level = tips.map((n, i) => `${quoted(n)}:${(0.1 + (i % 7) / 10).toFixed(2)}`);
  let serial = 0;
  while (level.length > 1) {
    const next = [];
    for (let i = 0; i < level.length; i += 2) {
      if (i + 1 === level.length) { next.push(level[i]); continue; }
      serial++;
      next.push(`(${level[i]},${level[i + 1]})${50 + (serial % 50)}[&posterior=0.${serial % 10}]:0.5`);
    }
    level = next;
  }
  fs.writeFileSync(path.join(workDir, 'tree.nwk'), level[0] + ';\n');
  pages.program = path.join(workDir, 'program.html');
  pages.programSvg = path.join(workDir, 'program.svg');
  for (const out of [pages.program, pages.programSvg]) {
    execFileSync(treeplot, ['--support', path.join(workDir, 'tree.nwk'), '-o', out], { stdio: 'inherit' });
  }
});
after(async () => {
  if (browser) await browser.close();
});

// The pairs of text boxes (four corners each, turned as drawn) that are not
// apart on one of their own axes.
function overlappingPairs(boxes) {
  const apart = (a, b) => {
    for (const q of [a, b]) {
      for (let e = 0; e < 2; e++) {
        const nx = -(q[2 * e + 3] - q[2 * e + 1]), ny = q[2 * e + 2] - q[2 * e];
        const span = (c) => {
          const v = [0, 2, 4, 6].map((k) => c[k] * nx + c[k + 1] * ny);
          return [Math.min(...v), Math.max(...v)];
        };
        const [a0, a1] = span(a), [b0, b1] = span(b);
        if (a1 <= b0 + 1e-6 || b1 <= a0 + 1e-6) return true;
      }
    }
    return false;
  };
  let overlapping = 0;
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) if (!apart(boxes[i], boxes[j])) overlapping++;
  }
  return overlapping;
}

// Opens a page and waits until it is interactive, recording every console
// error, page error, dialog and request on the way.
async function open(file) {
  const page = await browser.context.newPage();
  const seen = { errors: [], requests: [], dialogs: [] };
  page.on('console', (m) => { if (m.type() === 'error') seen.errors.push(m.text()); });
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  page.on('dialog', (d) => { seen.dialogs.push(d.message()); d.dismiss(); });
  page.on('request', (r) => seen.requests.push(r.url()));
  const url = pathToFileURL(file).href;
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 30000 });
  const state = await page.evaluate(() => document.documentElement.dataset.ready);
  assert.equal(state, 'true', `the page did not start: ${seen.errors.join('; ')}`);
  return { page, seen, url };
}

test('the page loads with no console error and requests nothing but itself', async () => {
  const { page, seen, url } = await open(pages.thousand);
  await page.waitForTimeout(200);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.requests.filter((r) => r !== url), []);
  assert.equal(await page.evaluate(() => window.treeplot.tipCount()), 1000);
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000);
  await page.close();
});

test('every name of a 1,000-tip tree is found by search', async () => {
  const { page } = await open(pages.thousand);
  const names = Array.from({ length: 1000 }, (_, i) => `t${i + 1}`);
  const missing = await page.evaluate((all) => all.filter((n) => window.treeplot.search(`"${n}"`) !== 1), names);
  assert.deepEqual(missing, []);
  await page.close();
});

test('the search box finds a name, reports the count and shows the match', async () => {
  const { page } = await open(pages.thousand);
  const zoomBefore = await page.evaluate(() => window.treeplot.zoom());
  await page.fill('#search', 't12');
  await page.press('#search', 'Enter');
  // t12 and t120..t129: eleven names hold "t12".
  await page.waitForFunction(() => /11 matches/.test(document.getElementById('count').textContent));
  // The next match is centred with its name drawn.
  await page.press('#search', 'Enter');
  await page.waitForTimeout(100);
  const shown = await page.evaluate(() => {
    const i = window.treeplot.find('t12');
    return { at: window.treeplot.screenOf(i), zoom: window.treeplot.zoom(), texts: window.treeplot.drawnTexts() };
  });
  assert.ok(shown.zoom > zoomBefore, 'the view zoomed in on the match');
  assert.match(await page.textContent('#count'), /of 11 matches/);
  assert.ok(shown.texts.some((t) => t.startsWith('t12')), 'a matched name is drawn');
  await page.fill('#search', 'no such name');
  await page.press('#search', 'Enter');
  await page.waitForFunction(() => document.getElementById('count').textContent === 'no match');
  await page.close();
});

test('a click collapses a clade and another expands it', async () => {
  const { page } = await open(pages.thousand);
  const target = await page.evaluate(() => {
    const t = window.treeplot;
    const clade = t.parentOf(t.parentOf(t.find('t500')));
    t.centreOn(clade);
    return { clade, under: t.tipsUnder(clade) };
  });
  assert.ok(target.under >= 2);
  await page.waitForTimeout(100);
  const at = await page.evaluate((i) => window.treeplot.screenOf(i), target.clade);
  const box = await page.locator('#figure').boundingBox();
  await page.mouse.click(box.x + at.x, box.y + at.y);
  await page.waitForTimeout(50);
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000 - target.under);
  assert.match(await page.textContent('#status'), new RegExp(`${(1000 - target.under).toLocaleString('en')} shown`));
  await page.mouse.click(box.x + at.x, box.y + at.y);
  await page.waitForTimeout(50);
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000);
  await page.close();
});

test('the saved SVG of the view parses and holds the names drawn', async () => {
  const { page } = await open(pages.thousand);
  await page.evaluate(() => window.treeplot.centreOn(window.treeplot.find('t300')));
  await page.waitForTimeout(100);
  const drawn = await page.evaluate(() => window.treeplot.drawnTexts());
  assert.ok(drawn.length > 10);
  assert.equal(overlappingPairs(await page.evaluate(() => window.treeplot.drawnBoxes())), 0);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(workDir, 'view.svg');
  await download.saveAs(file);
  execFileSync(xmllint, ['--noout', file]);
  const svg = fs.readFileSync(file, 'utf8');
  assert.match(svg, /<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
  assert.match(svg, /<path d="M/);
  for (const name of drawn.slice(0, 10)) assert.ok(svg.includes(`>${name}</text>`), `${name} is in the SVG`);
  await page.close();
});

test('hostile names stay text', async () => {
  const { page, seen, url } = await open(pages.hostile);
  await page.waitForTimeout(200);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.dialogs, []);
  assert.deepEqual(seen.requests.filter((r) => r !== url), []);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.locator('script').count(), 2);
  for (const name of HOSTILE) {
    assert.equal(await page.evaluate((n) => window.treeplot.search(`"${n}"`), name), 1, name);
  }
  // Its card, on hover, shows the name as it is.
  const at = await page.evaluate((n) => {
    const t = window.treeplot;
    const i = t.find(n);
    t.centreOn(i);
    return t.screenOf(i);
  }, HOSTILE[0]);
  await page.waitForTimeout(100);
  const box = await page.locator('#figure').boundingBox();
  await page.mouse.move(box.x + at.x + 1, box.y + at.y);
  await page.waitForSelector('#info:not([hidden])');
  assert.equal(await page.textContent('#info .name'), HOSTILE[0]);
  assert.equal(await page.locator('#info img').count(), 0);
  const drawn = await page.evaluate(() => window.treeplot.drawnTexts());
  for (const name of HOSTILE) assert.ok(drawn.includes(name), `${name} is drawn as it is`);
  // And in the saved SVG it is text again.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(workDir, 'hostile.svg');
  await download.saveAs(file);
  execFileSync(xmllint, ['--noout', file]);
  const svg = fs.readFileSync(file, 'utf8');
  assert.ok(!svg.includes('<img'));
  assert.ok(svg.includes('&lt;img src=x onerror=alert(1)&gt;'));
  await page.close();
});

test('a screenshot of the page is not blank where the tree is', async () => {
  const { page } = await open(pages.thousand);
  await page.waitForTimeout(100);
  const box = await page.locator('#figure').boundingBox();
  const png = await page.screenshot({ clip: box });
  // Counted in a blank page of its own: the dark pixels of the screenshot.
  const counter = await browser.context.newPage();
  const ink = await counter.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let dark = 0;
    const columns = new Set();
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] + d[i + 1] + d[i + 2] < 384) {
        dark++;
        columns.add(((i / 4) % c.width) >> 4);
      }
    }
    return { dark, total: d.length / 4, columns: columns.size, width: c.width };
  }, png.toString('base64'));
  assert.ok(ink.dark > ink.total * 0.002, `${ink.dark} dark pixels of ${ink.total}`);
  // The tree spans the width: ink in many columns of 16 pixels.
  assert.ok(ink.columns > (ink.width >> 4) / 4, `ink in ${ink.columns} columns`);
  // Zoomed out, names enlarged to be read are still kept apart.
  assert.ok((await page.evaluate(() => window.treeplot.drawnTexts())).length > 20);
  assert.equal(overlappingPairs(await page.evaluate(() => window.treeplot.drawnBoxes())), 0);
  await counter.close();
  await page.close();
});

test('a circular figure: turned names kept apart, arcs, all names found, its view saved', async () => {
  const { page, seen, url } = await open(pages.circular);
  await page.waitForTimeout(100);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.requests.filter((r) => r !== url), []);
  assert.equal(await page.evaluate(() => window.treeplot.tipCount()), 300);
  const names = Array.from({ length: 300 }, (_, i) => `t${i + 1}`);
  const missing = await page.evaluate((all) => all.filter((n) => window.treeplot.search(`"${n}"`) !== 1), names);
  assert.deepEqual(missing, []);
  await page.evaluate(() => window.treeplot.search(''));
  await page.click('#fit');
  await page.waitForTimeout(100);
  const drawn = await page.evaluate(() => window.treeplot.drawnTexts());
  assert.ok(drawn.length > 50, `${drawn.length} names drawn round the circle`);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(workDir, 'circular.svg');
  await download.saveAs(file);
  execFileSync(xmllint, ['--noout', file]);
  const svg = fs.readFileSync(file, 'utf8');
  assert.match(svg, /A[0-9.]+ [0-9.]+ 0 0 [01] /, 'arcs are arcs');
  assert.match(svg, /transform="rotate\(/, 'turned names are turned');
  // No two drawn names overlap: their turned boxes are apart on one of
  // their own axes.
  const boxes = await page.evaluate(() => window.treeplot.drawnBoxes());
  assert.equal(boxes.length, drawn.length);
  assert.equal(overlappingPairs(boxes), 0);
  await page.close();
});

test('wheel zooms at the pointer, a drag pans, a pinch zooms, a tap shows the card', async () => {
  const { page } = await open(pages.thousand);
  const box = await page.locator('#figure').boundingBox();
  const state = () => page.evaluate(() => {
    const t = window.treeplot;
    return { zoom: t.zoom(), at: t.screenOf(t.find('t300')) };
  });
  await page.evaluate(() => window.treeplot.centreOn(window.treeplot.find('t300')));
  await page.waitForTimeout(50);
  const before = await state();
  // The wheel zooms round the pointer: the point under it stays put.
  await page.mouse.move(box.x + before.at.x, box.y + before.at.y);
  await page.mouse.wheel(0, -200);
  await page.waitForTimeout(100);
  const zoomed = await state();
  assert.ok(zoomed.zoom > before.zoom * 1.2, `${zoomed.zoom} after ${before.zoom}`);
  assert.ok(Math.abs(zoomed.at.y - before.at.y) < 2 && Math.abs(zoomed.at.x - before.at.x) < 2);
  // A drag moves the figure with the pointer.
  await page.mouse.move(box.x + 600, box.y + 400);
  await page.mouse.down();
  await page.mouse.move(box.x + 560, box.y + 300, { steps: 5 });
  await page.mouse.up();
  const dragged = await state();
  assert.ok(Math.abs(dragged.at.y - (zoomed.at.y - 100)) < 2, `moved to ${dragged.at.y}`);
  // Two touches moving apart zoom in.
  const pinched = await page.evaluate(async () => {
    const view = document.getElementById('view');
    const r = view.getBoundingClientRect();
    const fire = (type, id, x) => view.dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: 'touch', clientX: r.left + x, clientY: r.top + 300, bubbles: true, isPrimary: id === 1,
    }));
    const z0 = window.treeplot.zoom();
    fire('pointerdown', 1, 500);
    fire('pointerdown', 2, 700);
    fire('pointermove', 1, 400);
    fire('pointermove', 2, 800);
    fire('pointerup', 1, 400);
    fire('pointerup', 2, 800);
    await new Promise((done) => requestAnimationFrame(done));
    return window.treeplot.zoom() / z0;
  });
  assert.ok(pinched > 1.8 && pinched < 2.2, `a pinch from 200 to 400 pixels zoomed ${pinched} times`);
  // A tap on a node pins its card, with its clade's collapse button.
  await page.evaluate(() => window.treeplot.centreOn(window.treeplot.parentOf(window.treeplot.find('t300'))));
  await page.waitForTimeout(50);
  const tapped = await page.evaluate(async () => {
    const t = window.treeplot;
    const node = t.parentOf(t.find('t300'));
    const at = t.screenOf(node);
    const view = document.getElementById('view');
    const r = view.getBoundingClientRect();
    for (const type of ['pointerdown', 'pointerup']) {
      document.getElementById('figure').dispatchEvent(new PointerEvent(type, {
        pointerId: 9, pointerType: 'touch', clientX: r.left + at.x, clientY: r.top + at.y, bubbles: true, isPrimary: true,
      }));
    }
    const info = document.getElementById('info');
    return { hidden: info.hidden, text: info.textContent, button: info.querySelector('button')?.textContent, under: t.tipsUnder(node) };
  });
  assert.equal(tapped.hidden, false);
  assert.match(tapped.text, new RegExp(`tips${tapped.under}`));
  assert.match(tapped.text, /branch length/);
  assert.match(tapped.text, /support/);
  assert.match(tapped.text, /posterior/);
  assert.equal(tapped.button, 'Collapse clade');
  await page.click('#info button');
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000 - tapped.under);
  await page.close();
});

test('a page of 20,000 tips (its data deflated) opens, draws and finds names', async () => {
  const { page, seen, url } = await open(pages.large);
  assert.match(fs.readFileSync(pages.large, 'latin1'), /id="treeplot-data">deflate:/);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.requests.filter((r) => r !== url), []);
  assert.equal(await page.evaluate(() => window.treeplot.tipCount()), 20000);
  assert.equal(await page.evaluate(() => window.treeplot.search('t1999')), 11);
  assert.equal(await page.evaluate(() => window.treeplot.search('"t19999"')), 1);
  await page.waitForTimeout(100);
  assert.ok((await page.evaluate(() => window.treeplot.drawnTexts())).includes('t19999'));
  await page.close();
});

test("the program's page of a tree file: every name found, hostile names text, cards, collapse, saved view", async () => {
  const { page, seen, url } = await open(pages.program);
  await page.waitForTimeout(100);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.dialogs, []);
  assert.deepEqual(seen.requests.filter((r) => r !== url), []);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.evaluate(() => window.treeplot.tipCount()), 1000);
  const names = Array.from({ length: 1000 }, (_, i) => `t${i + 1}`);
  HOSTILE.forEach((name, i) => { names[i] = name; });
  const missing = await page.evaluate((all) => all.filter((n) => window.treeplot.search(`"${n}"`) !== 1), names);
  assert.deepEqual(missing, []);
  // The search box, the count, the view on the match.
  await page.fill('#search', 't12');
  await page.press('#search', 'Enter');
  await page.waitForFunction(() => /11 matches/.test(document.getElementById('count').textContent));
  // A tip's card: its name as it is, its branch length; its parent's:
  // support and annotation.
  const at = await page.evaluate((n) => {
    const t = window.treeplot;
    const i = t.find(n);
    t.centreOn(i);
    return t.screenOf(i);
  }, HOSTILE[0]);
  await page.waitForTimeout(100);
  const box = await page.locator('#figure').boundingBox();
  await page.mouse.move(box.x + at.x + 1, box.y + at.y);
  await page.waitForSelector('#info:not([hidden])');
  assert.equal(await page.textContent('#info .name'), HOSTILE[0]);
  assert.match(await page.textContent('#info'), /branch length0.1/);
  const drawn = await page.evaluate(() => window.treeplot.drawnTexts());
  assert.ok(drawn.includes(HOSTILE[0]));
  const parent = await page.evaluate((n) => {
    const t = window.treeplot;
    const p = t.parentOf(t.find(n));
    t.centreOn(p);
    return { p, under: t.tipsUnder(p) };
  }, 't500');
  await page.waitForTimeout(100);
  const pat = await page.evaluate((p) => window.treeplot.screenOf(p), parent.p);
  await page.mouse.move(box.x + pat.x, box.y + pat.y);
  await page.waitForTimeout(50);
  const card = await page.textContent('#info');
  assert.match(card, /support\d+/);
  assert.match(card, /posterior0\.\d/);
  await page.mouse.click(box.x + pat.x, box.y + pat.y);
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000 - parent.under);
  await page.mouse.click(box.x + pat.x, box.y + pat.y);
  assert.equal(await page.evaluate(() => window.treeplot.drawnTips()), 1000);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(workDir, 'program-view.svg');
  await download.saveAs(file);
  execFileSync(xmllint, ['--noout', file]);
  await page.close();
});

test('the page holds the texts of the SVG of the same tree and options', async () => {
  const { page } = await open(pages.program);
  const unescape = (t) => t.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&#(\d+);/g, (_, d) => String.fromCodePoint(Number(d)))
    .replace(/&#x([0-9a-fA-F]+);/g, (_, h) => String.fromCodePoint(parseInt(h, 16))).replace(/&amp;/g, '&');
  const svg = fs.readFileSync(pages.programSvg, 'utf8');
  const fromSvg = [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) => unescape(m[1])).sort();
  const fromPage = (await page.evaluate(() => window.treeplot.figureTexts())).sort();
  assert.ok(fromSvg.length > 1000, `${fromSvg.length} texts in the SVG (names and support values)`);
  assert.deepEqual(fromPage, fromSvg);
  // Its page's size is the SVG's.
  const size = svg.match(/<svg[^>]*width="([0-9.]+)(?:pt)?"[^>]*height="([0-9.]+)(?:pt)?"/);
  if (size) {
    const dims = await page.evaluate(() => window.treeplot.pageSize());
    assert.ok(Math.abs(dims.width - Number(size[1])) < 1 && Math.abs(dims.height - Number(size[2])) < 1,
      `page ${dims.width} x ${dims.height}, SVG ${size[1]} x ${size[2]}`);
  }
  await page.close();
});
