// The browser build on a phone held sideways, a tablet and a phone held upright: the
// content area and pictures each screen gets, only that variant (and the device's own
// language's pictures) fetched, the home screen
// compared with its reference screenshot, the picture asking to turn the device, and
// what each first visit downloads. Also prints first frame and idle processor time.
// usage: node screens.mjs --repo R --site WWW --assets A
//        --out DIR --reference DIR [--update 1]
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, Server, options, sleep } from './browser.mjs';

const o = options();

// Differing pixels allowed, as a share of the picture: WebGL on the processor may round
// an edge differently from one Chromium to the next.
const TOLERANCE = 0.005;
// A phone's first visit, compressed as a server sends it.
const FIRST_VISIT_BYTES = 4e6;

const SCREENS = [
    { name: 'phone-landscape', viewport: { width: 844, height: 390, ratio: 2 },
      conf: "conf 480x310 images '@2x'", pack: 'pictures@2x.pack' },
    { name: 'tablet', viewport: { width: 1024, height: 768, ratio: 2 },
      conf: "conf 480x300 images '@4x'", pack: 'pictures@4x.pack' },
    { name: 'small-laptop', viewport: { width: 640, height: 400, ratio: 1 },
      conf: "conf 480x300 images ''", pack: 'pictures.pack' },
    // A phone's browser says which phone: the content area is that phone's row.
    { name: 'iphone', viewport: { width: 844, height: 390, ratio: 2 }, noShot: true,
      userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15',
      conf: "conf 520x320 images '@2x'", pack: 'pictures@2x.pack' },
    // A French phone: its language's pictures with words beside the others, no one else's.
    { name: 'phone-french', viewport: { width: 844, height: 390, ratio: 2 }, noShot: true,
      languages: ['fr-FR', 'fr'], conf: "conf 480x310 images '@2x'",
      pack: 'pictures-fr@2x.pack,pictures@2x.pack' },
    // A 20:9 phone of many pixels: the largest pictures, the largest first visit.
    { name: 'android-20-9', viewport: { width: 915, height: 412, ratio: 2.625 }, noShot: true,
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Mobile',
      conf: "conf 480x310 images '@4x'", pack: 'pictures@4x.pack' },
];

// The files of the page's folder a first visit downloads: what the page fetched and what
// the worker keeps for offline starts; their size as the project's server sends them to a
// browser that takes brotli.
function sentSize(path) {
    const copy = ['.br', '.gz'].map((suffix) => path + suffix).find((p) => existsSync(p));
    return statSync(copy ?? path).size;
}

function firstVisitBytes(site, fetched) {
    const worker = readFileSync(join(site, 'sw.js'), 'utf8');
    const kept = JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1]);
    const files = new Set([...kept, ...fetched].map((name) => name === './' ? 'index.html' : name));
    let total = 0;
    for (const name of files) {
        total += sentSize(join(site, name));
    }
    return total;
}

function differingShare(actual, reference, diff) {
    let out = '';
    try {
        execFileSync('compare', ['-metric', 'AE', '-fuzz', '8%', actual, reference, diff],
                     { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
        return 0;
    } catch (e) {
        out = String(e.stderr);
    }
    const pixels = Number(out.trim().split(/\s/)[0]);
    const size = execFileSync('identify', ['-format', '%w %h', reference], { encoding: 'utf8' })
        .split(' ').map(Number);
    return Number.isFinite(pixels) ? pixels / (size[0] * size[1]) : 1;
}

async function main() {
    rmSync(o.out, { recursive: true, force: true });
    mkdirSync(o.out, { recursive: true });
    const server = await Server.start(o.repo, o.site);
    const browser = await Browser.start(o.repo).catch((e) => {
        server.stop();
        throw e;
    });
    const failures = [];
    try {
        for (const screen of SCREENS) {
            const tab = await browser.newTab(screen.viewport);
            if (screen.userAgent) {
                await tab.setUserAgent(screen.userAgent);
            }
            if (screen.languages) {
                await tab.setLanguages(screen.languages);
            }
            await tab.openGame(server.url + '?trace');
            await tab.waitHome();
            if (tab.conf !== screen.conf) {
                failures.push(`${screen.name}: ${tab.conf}, want ${screen.conf}`);
            }
            const fetched = await tab.evaluate(`performance.getEntriesByType('resource')
                .map((r) => new URL(r.name)).filter((u) => u.origin === location.origin)
                .map((u) => decodeURIComponent(u.pathname.substring(1)))`);
            const packs = fetched.filter((n) => n.startsWith('pictures')).sort();
            if (packs.join() !== screen.pack) {
                failures.push(`${screen.name}: fetched ${packs}, want ${screen.pack} alone`);
            }
            const visit = firstVisitBytes(o.site, fetched);
            console.log(`${screen.name}: first visit ${(visit / 1e6).toFixed(2)} MB compressed`);
            if (visit > FIRST_VISIT_BYTES) {
                failures.push(`${screen.name}: the first visit is ${visit} bytes compressed, ` +
                              `over ${FIRST_VISIT_BYTES}`);
            }
            const actual = join(o.out, `${screen.name}.png`);
            await tab.screenshot(actual);
            const reference = join(o.reference, `${screen.name}.png`);
            if (screen.noShot) {
                // the content area and the pictures' variant are what this case checks
            } else if (o.update) {
                copyFileSync(actual, reference);
            } else if (!existsSync(reference)) {
                failures.push(`${screen.name}: no reference ${reference}`);
            } else {
                const share = differingShare(actual, reference,
                                             join(o.out, `${screen.name}-diff.png`));
                console.log(`${screen.name}: ${(share * 100).toFixed(3)} % of pixels differ`);
                if (share > TOLERANCE) {
                    failures.push(`${screen.name}: ${(share * 100).toFixed(2)} % differ from ` +
                                  `${reference} (see ${o.out})`);
                }
            }
            if (screen.name === 'phone-landscape') {
                // Installable: manifest, icons and worker as a browser wants them.
                const { installabilityErrors } = await tab.send('Page.getInstallabilityErrors');
                if (installabilityErrors.length) {
                    failures.push(`not installable: ${JSON.stringify(installabilityErrors)}`);
                }
                console.log(`first home frame ${tab.firstFrameMs} ms after navigation`);
                // Idle on home: the share of wall time the page's main thread works.
                await tab.send('Performance.enable');
                const busy = async () => {
                    const { metrics } = await tab.send('Performance.getMetrics');
                    return metrics.find((m) => m.name === 'TaskDuration').value;
                };
                const before = await busy();
                await sleep(5000);
                console.log(`idle home: ${((await busy() - before) / 5 * 100).toFixed(1)} % of ` +
                            'one core');
                // Held upright: the game asks to be turned, and comes back when it is.
                await tab.setViewport({ width: 390, height: 844, ratio: 2 });
                await sleep(300);
                const turn = await tab.evaluate(
                    `getComputedStyle(document.getElementById('turn')).display`);
                if (turn !== 'flex') {
                    failures.push(`portrait: the turn picture is ${turn}`);
                }
                await tab.screenshot(join(o.out, 'phone-portrait.png'));
                await tab.setViewport(screen.viewport);
                await sleep(300);
                if (await tab.evaluate(
                        `getComputedStyle(document.getElementById('turn')).display`) !== 'none') {
                    failures.push('landscape again: the turn picture stays');
                }
            }
            await tab.close();
        }
    } finally {
        server.stop();
        await browser.stop();
    }
    for (const f of failures) {
        console.error('FAILED:', f);
    }
    process.exitCode = failures.length ? 1 : 0;
}

await main();
