// Headless Chromium for the page's tests and its benchmark: Debian's
// chromium found on PATH, driven by playwright-core (package.json), with a
// fresh profile that is removed afterwards.
//
// A missing browser or driver is reported by missingReader(): with CI set
// the caller fails, elsewhere it says what is missing and skips.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const SKIP = 77;

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Ends the process when a reader is missing: status 1 under CI, else the
// skip status with the reason.
export function missingReader(what) {
  if (process.env.CI) {
    console.error(`FAIL: ${what} is missing (CI is set, so the browser tests cannot be skipped)`);
    process.exit(1);
  }
  console.log(`SKIP: ${what} is missing; the browser tests are skipped`);
  process.exit(SKIP);
}

export async function launch() {
  const executablePath = findOnPath(['chromium', 'chromium-browser']);
  if (!executablePath) missingReader('chromium (Debian package chromium)');
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    missingReader('playwright-core (npm ci in the checkout)');
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'treeplot-chromium-'));
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    acceptsDownloads: true,
    viewport: { width: 1200, height: 800 },
    args: [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
