// The browser build on a phone held sideways, a tablet and a phone held upright: the
// content area and pictures each screen gets, only that variant (and the device's own
// language's pictures) fetched, the home screen
// compared with its reference screenshot, the picture asking to turn the device, and
// what each first visit downloads; then a browser that asks for Arabic, right to left, on
// home, race selection, a race with a cross, the lost race's hint card and the parents'
// corner, each against its reference. Also prints first frame and idle processor time.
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

// A copy of the picture with the rectangles (CSS pixels) painted over.
function masked(path, rects, out) {
    const draws = rects.flatMap(([x, y, w, h]) => ['-draw', `rectangle ${x},${y} ${x + w},${y + h}`]);
    execFileSync('convert', [path, '-fill', 'gray', ...draws, out]);
    return out;
}

// Compares a screenshot with its reference (or rewrites it with --update 1); what moves
// with the real clock (a race's time, its clock car) is left out of the comparison.
function compareShot(name, failures, moving = []) {
    const actual = join(o.out, `${name}.png`);
    const reference = join(o.reference, `${name}.png`);
    if (o.update) {
        copyFileSync(actual, reference);
    } else if (!existsSync(reference)) {
        failures.push(`${name}: no reference ${reference}`);
    } else {
        const share = moving.length
            ? differingShare(masked(actual, moving, join(o.out, `${name}-masked.png`)),
                             masked(reference, moving, join(o.out, `${name}-ref-masked.png`)),
                             join(o.out, `${name}-diff.png`))
            : differingShare(actual, reference, join(o.out, `${name}-diff.png`));
        console.log(`${name}: ${(share * 100).toFixed(3)} % of pixels differ`);
        if (share > TOLERANCE) {
            failures.push(`${name}: ${(share * 100).toFixed(2)} % differ from ${reference} ` +
                          `(see ${o.out})`);
        }
    }
}

// The row of one right-to-left language, in a browser whose languages say Arabic.
const ARABIC = { width: 640, height: 400, ratio: 1 };

async function arabicRow(browser, server, failures) {
    const tab = await browser.newTab(ARABIC);
    await tab.page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, 'languages', { get: () => ['ar-EG', 'ar'] });
        Object.defineProperty(navigator, 'language', { get: () => 'ar-EG' });
    });
    // Each letter's face comes when a text first needs it, and the text is drawn again.
    const facesCame = async () => {
        const fetched = '(Module.tgpPage.facesFetched || []).length';
        for (let last = -1, now = await tab.evaluate(fetched); now !== last;
             last = now, now = await tab.evaluate(fetched)) {
            await sleep(700);
        }
    };
    // Layout entries in CSS pixels.
    const pageRect = (folder, key) => {
        const e = tab.layout(o.assets, folder)[key];
        const [x, y] = tab.toPage(...tab.designToContent(e.x, e.y));
        const [r, b] = tab.toPage(...tab.designToContent(e.x + e.width, e.y + e.height));
        return [Math.floor(x), Math.floor(y), Math.ceil(r - x), Math.ceil(b - y)];
    };
    const shot = async (name, moving = []) => {
        await facesCame();
        await tab.screenshot(join(o.out, `${name}.png`));
        compareShot(name, failures, moving.map(([folder, key]) => pageRect(folder, key)));
    };
    // Seeded: the race offers the same answers in the same colours on every run.
    await tab.openGame(server.url + '?trace&seed=1');
    await tab.waitHome();
    // The faces of the language's own texts came before its first screen.
    const early = await tab.evaluate('Module.tgpPage.facesAtStart.join()');
    if (!/^Fallback-2-Sans-01-\w+\.ttf,Fallback-Bold-3-Arabic-01-\w+\.ttf$/.test(early)) {
        failures.push(`ar: the faces before the first screen were ${early || 'none'}`);
    }
    await tab.tapThen(o.assets, 'home', 'change_user_button_default', /overlay adduser enter/);
    await tab.tap(o.assets, 'adduser', 'user_name_txt');
    await tab.waitUntil(`document.activeElement && document.activeElement.id === 'type'`);
    await tab.insertText('سلمى');
    await tab.tapThen(o.assets, 'adduser', 'green_button_default', /scene home enter/);
    await shot('ar-home');

    tab.skipToEnd();
    await tab.touchContent(...tab.tableCentre(o.assets, 3));
    await tab.waitFor(/scene raceSelection enter/);
    await shot('ar-raceSelection');
    // PLAY is bold: the bold Arabic face came for it, though the regular one had its letters.
    if (!(await tab.evaluate(`(Module.tgpPage.facesFetched || [])
            .some((file) => file.includes('Bold-3-Arabic'))`))) {
        failures.push('ar: the bold Arabic face was never fetched for the bold labels');
    }

    // A wrong answer, its cross; a second skips the question, and a race with a question
    // skipped is lost when that question comes back after the eleven others.
    await tab.tapThen(o.assets, 'raceSelection', 'trophy_oval_b_button_default',
                      /scene gameplay enter/);
    const question = /question \d+ '([^']*)' correct (\d)/;
    let q = await tab.waitFor(question);
    await tab.tapThen(o.assets, 'raceintopopup', 'go_button_default', /start panel/);
    await tab.tap(o.assets, 'startpopup', 'round2_pop_up_car_button_default');
    const wrong = `answer_box_yellow_${Number(q[2]) % 4 + 1}`;
    await tab.tap(o.assets, 'gameplay', wrong);
    await shot('ar-gameplay-cross', [['gameplay', '10_00_countdown_txt'],
                                     ['gameplay', 'timer_slow_car']]);
    await tab.tap(o.assets, 'gameplay', wrong);
    for (;;) {
        const next = await tab.waitFor(new RegExp(`${question.source}|overlay didnotwinpopup enter`));
        if (next[0].includes('didnotwinpopup')) {
            break;
        }
        if (next[1] !== q[1]) {
            await tab.tap(o.assets, 'gameplay', `answer_box_yellow_${next[2]}`);
        }
    }
    await sleep(600);
    await tab.tap(o.assets, 'didnotwinpopup', 'next_game_button_default');
    await shot('ar-didnotwinpopup-hint');

    // The corner, from a fresh start on home.
    await tab.reload();
    await tab.waitHome();
    await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default', /overlay helpoverlay enter/);
    await tab.holdThen(o.assets, 'helpoverlay', 'parents_button_default',
                       /overlay parentscorner enter/);
    // The chart's days are the days before today.
    await shot('ar-parentscorner', [['parentscorner', 'minutes_days_txt']]);
    await tab.close();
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
            await tab.screenshot(join(o.out, `${screen.name}.png`));
            // Without a shot the content area and the pictures' variant are what it checks.
            if (!screen.noShot) {
                compareShot(screen.name, failures);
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
        await arabicRow(browser, server, failures);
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
