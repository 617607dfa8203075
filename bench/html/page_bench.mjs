// How fast the interactive page is in headless Chromium, read from the
// browser's performance timeline.
//
//   node bench/html/page_bench.mjs PAGE.html [PAGE.html...]
//
// For each page: its size; the time from the start of navigation to the
// page's mark "treeplot-interactive" (data decoded, first frame drawn,
// controls live), best and median of 5 fresh loads; then zooming: wheel
// events dispatched one per animation frame, in from the fitted view by 4%
// a frame for 90 frames and out again, and the same at a close view, the
// frame rate from the frames' own timestamps and the longest frame, with
// the "treeplot-frame" measures (the page's time to build and paint a
// frame) beside them.
import fs from 'node:fs';
import { pathToFileURL } from 'node:url';
import { launch } from '../../tests/html/browser.mjs';

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node bench/html/page_bench.mjs PAGE.html...');
  process.exit(2);
}
const browser = await launch();
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };

async function zoomRun(page, setup) {
  return page.evaluate(async (setupName) => {
    const t = window.treeplot;
    if (setupName === 'close') t.centreOn(t.find('t' + Math.ceil(t.tipCount() / 2)));
    else document.getElementById('fit').click();
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    performance.clearMeasures('treeplot-frame');
    const view = document.getElementById('view');
    const r = view.getBoundingClientRect();
    const stamps = [];
    await new Promise((resolve) => {
      let n = 0;
      const step = (time) => {
        stamps.push(time);
        if (n >= 180) { resolve(); return; }
        const dy = n < 90 ? -27 : 27;  // exp(0.0015 * 27) = 1.04 a frame
        view.dispatchEvent(new WheelEvent('wheel', {
          deltaY: dy, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, cancelable: true,
        }));
        n++;
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
    const gaps = [];
    for (let i = 1; i < stamps.length; i++) gaps.push(stamps[i] - stamps[i - 1]);
    const draws = performance.getEntriesByName('treeplot-frame').map((e) => e.duration);
    const elapsed = stamps[stamps.length - 1] - stamps[0];
    return {
      fps: (gaps.length * 1000) / elapsed,
      longestFrame: Math.max(...gaps),
      drawMedian: draws.length ? draws.slice().sort((a, b) => a - b)[draws.length >> 1] : 0,
      drawMax: draws.length ? Math.max(...draws) : 0,
      draws: draws.length,
    };
  }, setup);
}

console.log('| page | MB | interactive best / median (ms) | zoom, fitted: fps, longest frame, draw median / max (ms) | zoom, close: fps, longest frame, draw median / max (ms) |');
console.log('|---|---|---|---|---|');
for (const file of files) {
  const mb = fs.statSync(file).size / 1e6;
  const loads = [];
  for (let k = 0; k < 5; k++) {
    const page = await browser.context.newPage();
    await page.goto(pathToFileURL(file).href);
    await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 60000 });
    loads.push(await page.evaluate(() => performance.getEntriesByName('treeplot-interactive')[0].startTime));
    await page.close();
  }
  const page = await browser.context.newPage();
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 60000 });
  const fitted = await zoomRun(page, 'fit');
  const close = await zoomRun(page, 'close');
  await page.close();
  const f = (z) => `${z.fps.toFixed(1)}, ${z.longestFrame.toFixed(0)}, ${z.drawMedian.toFixed(1)} / ${z.drawMax.toFixed(1)}`;
  console.log(`| ${file.split('/').pop()} | ${mb.toFixed(1)} | ${Math.min(...loads).toFixed(0)} / ${median(loads).toFixed(0)} | ${f(fitted)} | ${f(close)} |`);
}
await browser.close();
