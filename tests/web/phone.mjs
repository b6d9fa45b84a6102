// The browser build as phones and their browsers behave, in headless Chromium with touch
// and a phone's user agent: one row of the table per situation, each printed "ok" or
// with what went wrong, every row run whatever the others did.
// usage: node phone.mjs --repo R --site WWW --assets A --out DIR
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser, Server, options, sleep } from './browser.mjs';

const o = options();
const ANDROID = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 ' +
    '(KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36';
// Android 20:9 at 2.625, upright; the same turned; its address bar shown.
const UPRIGHT = { width: 412, height: 915, ratio: 2.625 };
const TURNED = { width: 915, height: 412, ratio: 2.625 };
const BAR_SHOWN = { width: 915, height: 356, ratio: 2.625 };
// Split screen: the turned phone's half beside another app, the upright phone's half, and a
// narrow phone held upright.
const SIDE_BY_SIDE = { width: 457, height: 412, ratio: 2.625 };
const HALF_UPRIGHT = { width: 412, height: 450, ratio: 2.625 };
const NARROW_UPRIGHT = { width: 360, height: 800, ratio: 3 };
// A desktop browser's window, made smaller, then wider.
const DESKTOP = { width: 1280, height: 800, ratio: 1, mobile: false };
const DESKTOP_SMALLER = { width: 1000, height: 620, ratio: 1, mobile: false };
const DESKTOP_WIDER = { width: 1600, height: 700, ratio: 1, mobile: false };
const FIELD = `Module.tgpPage.fieldShows()`;

function expect(what, got, want) {
    if (JSON.stringify(got) !== JSON.stringify(want)) {
        throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    }
}

// A fresh profile's tab on the game, at home.
async function gameTab(browser, server, viewport = TURNED, userAgent = ANDROID) {
    const tab = await browser.newTab(viewport);
    await tab.setUserAgent(userAgent);
    await tab.openGame(server.url + '?trace');
    await tab.waitHome();
    return tab;
}

// From a first run's home to the name field, focused.
async function toNameField(tab) {
    tab.skipToEnd();
    await tab.tap(o.assets, 'home', 'x1_button_default');
    await tab.waitFor(/overlay appstartpopup enter/);
    await tab.tapThen(o.assets, 'appstartpopup', 'round2_pop_up_car_button_default',
                      /overlay adduser enter/);
    await tab.tap(o.assets, 'adduser', 'right_arrow_button_default');
    await tab.tap(o.assets, 'adduser', 'user_name_txt');
    await tab.waitUntil(`document.activeElement?.id === 'type'`);
}

// Gboard's way with a word: a composition that grows letter by letter, then committed.
async function compose(tab, word) {
    for (let n = 1; n <= word.length; n++) {
        await tab.send('Input.imeSetComposition',
                       { text: word.slice(0, n), selectionStart: n, selectionEnd: n });
    }
    await tab.insertText(word);
}

// What each home control's middle is in the viewport, from the canvas the game draws in.
async function homeControlsInside(tab) {
    const box = await tab.evaluate(`(() => { const r = document.getElementById('canvas')
        .getBoundingClientRect(); return [r.left, r.top, r.width, r.height,
        innerWidth, innerHeight]; })()`);
    const [left, top, width, height, vw, vh] = box;
    expect('canvas fills the viewport', [left, top, width, height].map(Math.round),
           [0, 0, vw, vh]);
    const scale = Math.min(width / tab.content[0], height / tab.content[1]);
    const home = tab.layout(o.assets, 'home');
    for (const key of ['change_user_button_default', 'help_button_default',
                       'sound_on_button_default', 'sunmark_button_default',
                       'orvane_logo_button_default']) {
        const e = home[key];
        const [cx, cy] = tab.designToContent(e.x + e.width, e.y + e.height);
        const x = left + (width - tab.content[0] * scale) / 2 + cx * scale;
        const y = top + (height - tab.content[1] * scale) / 2 + cy * scale;
        if (x > vw + 0.5 || y > vh + 0.5) {
            throw new Error(`${key} ends at ${x.toFixed(0)},${y.toFixed(0)}, ` +
                            `outside ${vw}x${vh}`);
        }
    }
}

// The parents' door on home's bottom row answers a tap where the viewport shows it.
async function bottomRowTaps(tab) {
    await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default', /overlay helpoverlay enter/);
    await tab.tapThen(o.assets, 'helpoverlay', 'close_button_default', /scene home enter/);
}

async function resized(tab, viewport) {
    await tab.setViewport(viewport);
    await tab.waitUntil(`(() => { const r = document.getElementById('canvas')
        .getBoundingClientRect(); return Math.round(r.width) === innerWidth &&
        Math.round(r.height) === innerHeight || innerWidth < innerHeight; })()`);
    await sleep(300);
}

function turnPictureShown(tab) {
    return tab.evaluate(`getComputedStyle(document.getElementById('turn')).display === 'flex'`);
}

// What Chromium says when it did not keep a page for Back and Forward.
function cacheRefusal(tab) {
    return new Promise((resolve) => tab.cdp.once('Page.backForwardCacheNotUsed', resolve));
}

// The page as it is now, to be told apart from one loaded again.
async function markPage(tab) {
    await tab.evaluate(`window.samePage = true`);
}
async function samePage(tab) {
    return tab.evaluate(`window.samePage === true`);
}

// The bytes of a file of the records as IndexedDB holds them, from any page of the site.
function storedFile(tab, path) {
    return tab.evaluate(`new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            try {
                const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')
                    .get(${JSON.stringify(path)});
                get.onerror = () => reject(get.error);
                get.onsuccess = () => {
                    open.result.close();
                    resolve(get.result && get.result.contents ?
                            new TextDecoder().decode(get.result.contents) : null);
                };
            } catch (error) {
                open.result.close();
                reject(error);
            }
        };
    })`);
}

async function cachedPictures(tab) {
    return tab.evaluate(`caches.keys().then((names) => Promise.all(names.map((n) =>
        caches.open(n).then((c) => c.keys()).then((keys) => [n, keys.map((k) =>
        new URL(k.url).pathname.slice(1)).filter((p) => p.startsWith('pictures'))]))))`);
}

// Online once, then the server gone: the next start reaches home from the cache.
async function offlineStart(tab, server) {
    server.stop();
    await sleep(300);
    await tab.open(server.url + '?trace');
    await tab.waitHome();
    expect('status line', await tab.evaluate(`document.getElementById('status').hidden`), true);
}

const situations = [
    ['a name typed as Gboard composes it', async ({ browser, server, shared }) => {
        const tab = shared.tab = await gameTab(browser, server);
        await toNameField(tab);
        expect('input attributes', await tab.evaluate(`(() => { const i = document
            .getElementById('type'); return [i.autocomplete, i.getAttribute('autocorrect'),
            i.autocapitalize, i.spellcheck]; })()`), ['off', 'off', 'words', false]);
        await compose(tab, 'Ann');
        expect('after "Ann"', await tab.evaluate(FIELD), 'Ann');
        // Half a word: shown in the input, not yet the game's.
        await tab.send('Input.imeSetComposition', { text: 'abe', selectionStart: 3,
                                                    selectionEnd: 3 });
        expect('while composing', await tab.evaluate(`[${FIELD},
            document.getElementById('type').classList.contains('composing')]`), ['Ann', true]);
        await tab.screenshot(join(o.out, 'composing.png'));
        await tab.insertText('abelle');
        // Nine bytes at most, as on the desktop: the rest is not taken.
        await compose(tab, 'XYZ');
        expect('nine bytes', await tab.evaluate(FIELD), 'Annabelle');
        await tab.press('Backspace');
        await tab.press('Backspace');
        await tab.press('Backspace');
        expect('three Backspaces', await tab.evaluate(FIELD), 'Annabe');
        await tab.screenshot(join(o.out, 'compose.png'));
    }],
    ['an autocorrect replacement applies once', async ({ shared }) => {
        const tab = shared.tab;
        await tab.insertText('l');
        // The keyboard takes its word back and puts the one it prefers in its place.
        await tab.evaluate(`(() => { const i = document.getElementById('type');
            i.setRangeText('Annabel', 0, i.value.length, 'end');
            i.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText',
                                                      data: 'Annabel' })); })()`);
        expect('after the replacement', await tab.evaluate(FIELD), 'Annabel');
        expect('the input holds the field', await tab.evaluate(
            `document.getElementById('type').value`), 'Annabel');
    }],
    ['the keyboard stays closed once dismissed', async ({ shared }) => {
        const tab = shared.tab;
        // A phone's keyboard put away takes the focus with it.
        await tab.evaluate(`document.getElementById('type').blur()`);
        const title = tab.layout(o.assets, 'adduser').new_user_txt;
        await tab.touchContent(...tab.designToContent(title.x + title.width / 2,
                                                      title.y + title.height / 2));
        await sleep(300);
        expect('after a tap elsewhere', await tab.evaluate(`document.activeElement?.id`), '');
        await tab.tap(o.assets, 'adduser', 'user_name_txt');
        await tab.waitUntil(`document.activeElement?.id === 'type'`);
        await tab.press('Enter');
        await tab.waitUntil(`document.getElementById('type').hidden`);
        await tab.tapThen(o.assets, 'adduser', 'green_button_default', /scene home enter/);
        await tab.waitUntil(`!Module.tgpPage.saving()`);
        await tab.copyFile('/data/maths.sqlite', join(o.out, 'maths.sqlite'));
        if (!readFileSync(join(o.out, 'maths.sqlite')).includes('Annabel')) {
            throw new Error('Annabel is not in the records');
        }
    }],
    ['records kept asked for once a player is made', async ({ shared }) => {
        await shared.tab.waitUntil(`Module.tgpPage.persisted !== undefined`);
    }],
    ['a race keeps the screen on, lets go while hidden and holds it again', async ({ browser, shared }) => {
        const tab = shared.tab;
        await tab.tapThen(o.assets, 'home', 'x1_button_default', /scene raceSelection enter/);
        await tab.tapThen(o.assets, 'raceSelection', 'trophy_oval_b_button_default',
                          /scene gameplay enter/);
        await tab.waitFor(/question \d+/);
        await tab.tapThen(o.assets, 'raceintopopup', 'go_button_default', /start panel/);
        await tab.tap(o.assets, 'startpopup', 'round2_pop_up_car_button_default');
        await tab.waitUntil('Module.tgpPage.screenHeld === true');
        // Another app in front: the page is hidden mid-race.
        const other = await browser.browser.newPage();
        await other.bringToFront();
        await tab.waitUntil(`document.visibilityState === 'hidden'`);
        await tab.waitUntil('Module.tgpPage.screenHeld === false');
        await tab.page.bringToFront();
        await other.close();
        await tab.waitUntil(`document.visibilityState === 'visible'`);
        await tab.waitUntil('Module.tgpPage.screenHeld === true');
    }],
    ['Back in a race is the race\'s back', async ({ shared }) => {
        const tab = shared.tab;
        const address = await tab.evaluate('location.href');
        tab.skipToEnd();
        await tab.evaluate('history.back()');
        const m = await tab.waitFor(/scene (\w+) enter/);
        expect('where the race\'s back leads', m[1], 'raceSelection');
        expect('the page stays', await tab.evaluate('location.href'), address);
        await tab.waitUntil('Module.tgpPage.screenHeld === false');
    }],
    ['a race won lets the screen go', async ({ shared }) => {
        const tab = shared.tab;
        tab.skipToEnd();
        await tab.tap(o.assets, 'raceSelection', 'trophy_oval_b_button_default');
        const question = /question \d+ '([^']*)' correct (\d)/;
        let q = await tab.waitFor(question);
        // Her second race: Go starts the clock at once.
        await tab.tap(o.assets, 'raceintopopup', 'go_button_default');
        await tab.waitUntil('Module.tgpPage.screenHeld === true');
        for (let n = 0; n < 12; n++) {
            await tab.tap(o.assets, 'gameplay', `answer_box_yellow_${q[2]}`);
            q = n < 11 ? await tab.waitFor(question) : q;
        }
        await tab.waitFor(/overlay gameover enter/);
        await tab.waitUntil('Module.tgpPage.screenHeld === false');
        await tab.tapThen(o.assets, 'popup', 'close_button_default',
                          /overlay gameover destroy/);
        await sleep(500);
        expect('under the closed result', await tab.evaluate('Module.tgpPage.screenHeld'),
               false);
        await tab.tapThen(o.assets, 'gameplay', 'back_button_default',
                          /scene raceSelection enter/);
    }],
    ['Back on an overlay closes it; Forward then stays', async ({ shared }) => {
        const tab = shared.tab;
        await tab.tapThen(o.assets, 'raceSelection', 'back_button_default', /scene home enter/);
        await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                          /overlay helpoverlay enter/);
        await markPage(tab);
        tab.skipToEnd();
        await tab.evaluate('history.back()');
        await tab.waitFor(/overlay helpoverlay destroy/);
        await sleep(300);
        const address = await tab.evaluate('location.href');
        tab.skipToEnd();
        await tab.evaluate('history.forward()');
        await sleep(600);
        expect('after Forward', [await tab.evaluate('location.href'), await samePage(tab),
                                 tab.lines.slice(tab.read).filter((l) => /scene|overlay/.test(l))],
               [address, true, []]);
        await bottomRowTaps(tab);
    }],
    ['Back on home leaves, its last change saved; Forward brings the game back', async ({ shared }) => {
        const tab = shared.tab;
        const blank = new URL('html/info-help.html', shared.server.url).href;
        const notKept = cacheRefusal(tab);
        await tab.send('Page.enable');
        // A change the moment before the page goes: the page-hide write takes it, before
        // the page is frozen for Back and Forward or, on a loaded machine, once it is back.
        // The offline worker is in charge first: its taking charge of the site's pages drops
        // a frozen page, and the write with it.
        await tab.waitUntil(`navigator.serviceWorker.controller !== null`, 120000);
        await tab.waitUntil(`!Module.tgpPage.saving()`);
        await tab.evaluate(`(FS.writeFile('/data/left-probe', 'left'), history.back())`);
        await tab.waitUntil(`location.href === ${JSON.stringify(blank)}`);
        let inWhileAway = true;
        for (const end = Date.now() + 10000; await storedFile(tab, '/data/left-probe') !== 'left';
            await sleep(100)) {
            if (Date.now() > end) {
                inWhileAway = false;
                break;
            }
        }
        await tab.evaluate('history.forward()');
        await tab.waitUntil('window.Module?.tgpPage?.started > 0');
        if (!(await samePage(tab))) {
            // Chromium may drop a kept page on its own (a loaded machine, memory): then the
            // game loads again with its records, and only a reason of the page's own fails.
            const why = await Promise.race([notKept, sleep(3000).then(() => null)]);
            const ours = (why?.notRestoredExplanations ?? [])
                .filter((e) => e.type !== 'Circumstantial').map((e) => e.reason);
            expect('the game as it was, not loaded again (why not)',
                   why === null ? ['no reason given'] : ours, []);
            console.log('Forward: the browser dropped the kept page itself:',
                        why.notRestoredExplanations.map((e) => e.reason).join(', '));
            await tab.waitHome();
            await markPage(tab);
        }
        if (!inWhileAway) {
            await tab.waitUntil(`!Module.tgpPage.saving()`);
            expect('the change made as the page went, once it is back',
                   await storedFile(tab, '/data/left-probe'), 'left');
            console.log('Back: the page was frozen before its last write was in; it went in on Forward');
        }
        // Back guarded again: an overlay's Back closes it and stays in the page.
        await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                          /overlay helpoverlay enter/);
        tab.skipToEnd();
        await tab.evaluate('history.back()');
        await tab.waitFor(/overlay helpoverlay destroy/);
        await sleep(300);
        expect('still the game', await samePage(tab), true);
    }],
    ['a new tab while the left game waits to come back: nothing of either lost', async ({ browser, shared }) => {
        const tab = shared.tab;
        const blank = new URL('html/info-help.html', shared.server.url).href;
        await tab.evaluate('history.back()');
        await tab.waitUntil(`location.href === ${JSON.stringify(blank)}`);
        // The game opened anew from the home screen's icon while the old page waits.
        const fresh = await browser.newTab(TURNED);
        await fresh.setUserAgent(ANDROID);
        await fresh.open(shared.server.url + '?trace');
        await fresh.waitHome();
        await fresh.evaluate(`FS.writeFile('/data/new-tab-probe', 'new')`);
        await fresh.waitUntil(`!Module.tgpPage.saving()`);
        await fresh.close();
        await tab.waitUntil(`navigator.locks.query()
            .then((s) => !s.held.some((l) => l.name === 'tables-gp'))`, 30000);
        // The old page's copy of the records is out of date: it starts anew from them.
        tab.skipToEnd();
        await tab.evaluate('history.forward()');
        await tab.waitHome();
        expect('the new tab\'s change', await tab.evaluate(`FS.readFile('/data/new-tab-probe',
               { encoding: 'utf8' })`), 'new');
        await tab.evaluate('history.back()');
        await tab.waitUntil(`location.href === ${JSON.stringify(blank)}`);
        await tab.close();
    }],
    ['turned from upright: every home control inside and tappable', async ({ browser, server }) => {
        const tab = await browser.newTab(UPRIGHT);
        await tab.setUserAgent(ANDROID);
        await tab.openGame(server.url + '?trace');
        await tab.waitHome();
        await resized(tab, TURNED);
        await homeControlsInside(tab);
        await tab.screenshot(join(o.out, 'turned-915x412.png'));
        await bottomRowTaps(tab);
        await resized(tab, UPRIGHT);
        expect('upright: the turn picture', await turnPictureShown(tab), true);
        await resized(tab, TURNED);
        await homeControlsInside(tab);
        await tab.close();
    }],
    ['the address bar shown and hidden', async ({ browser, server }) => {
        const tab = await browser.newTab(TURNED);
        await tab.setUserAgent(ANDROID);
        await tab.openGame(server.url + '?trace');
        await tab.waitHome();
        await resized(tab, BAR_SHOWN);
        await homeControlsInside(tab);
        await tab.screenshot(join(o.out, 'address-bar-915x356.png'));
        await bottomRowTaps(tab);
        await resized(tab, TURNED);
        await homeControlsInside(tab);
        await tab.close();
    }],
    ['split screen: beside another app it plays; upright halves ask to turn', async ({ browser, server }) => {
        const tab = await browser.newTab(TURNED);
        await tab.setUserAgent(ANDROID);
        await tab.openGame(server.url + '?trace');
        await tab.waitHome();
        await resized(tab, SIDE_BY_SIDE);
        await homeControlsInside(tab);
        expect('side by side: no turn picture', await turnPictureShown(tab), false);
        await tab.screenshot(join(o.out, 'split-457x412.png'));
        await bottomRowTaps(tab);
        for (const upright of [HALF_UPRIGHT, NARROW_UPRIGHT]) {
            await resized(tab, upright);
            expect(`${upright.width}x${upright.height}: the turn picture`,
                   await turnPictureShown(tab), true);
            await tab.screenshot(join(o.out, `split-${upright.width}x${upright.height}.png`));
        }
        await resized(tab, SIDE_BY_SIDE);
        await homeControlsInside(tab);
        await bottomRowTaps(tab);
        await tab.close();
    }],
    ['a desktop window resized: followed, with the pictures chosen at start', async ({ browser, server }) => {
        const tab = await browser.newTab(DESKTOP);
        await tab.openGame(server.url + '?trace');
        await tab.waitHome();
        for (const size of [DESKTOP_SMALLER, DESKTOP_WIDER]) {
            await resized(tab, size);
            await homeControlsInside(tab);
            await bottomRowTaps(tab);
        }
        await tab.screenshot(join(o.out, 'desktop-1600x700.png'));
        expect('content areas and picture packages', [
            tab.lines.filter((l) => /conf \d+x\d+ images/.test(l)).length,
            await tab.evaluate(`performance.getEntriesByType('resource').filter((r) =>
                new URL(r.name).pathname.startsWith('/pictures')).length`)], [1, 1]);
        await tab.close();
    }],
    ['storage cleared while playing', async ({ browser, server }) => {
        const tab = await browser.newTab(TURNED);
        await tab.setUserAgent(ANDROID);
        await tab.openGame(server.url + '?trace');
        await tab.waitHome(); // Annabel's, from the rows above
        await tab.send('Storage.clearDataForOrigin',
                               { origin: new URL(server.url).origin, storageTypes: 'indexeddb' });
        const saves = await tab.evaluate('Module.tgpPage.saves || 0');
        await tab.evaluate(`FS.writeFile('/data/analytics-probe', 'x')`);
        await tab.waitUntil(`Module.tgpPage.saves > ${saves} && !Module.tgpPage.saving()`);
        // Everything in memory went back: Annabel is there after a reload.
        await tab.reload();
        await tab.waitHome();
        await tab.copyFile('/data/maths.sqlite', join(o.out, 'maths-after-clear.sqlite'));
        if (!readFileSync(join(o.out, 'maths-after-clear.sqlite')).includes('Annabel')) {
            throw new Error('Annabel is gone after the site\'s storage was cleared');
        }
        // IndexedDB refusing every write: the child's screen says so, and play goes on.
        tab.skipToEnd();
        await tab.evaluate(`(() => { IDBFS.dbs = {}; indexedDB.open = () => {
            throw new DOMException('quota', 'QuotaExceededError'); };
            FS.writeFile('/data/analytics-probe', 'y'); })()`);
        await tab.waitFor(/notice The records cannot be saved here/);
        await tab.screenshot(join(o.out, 'records-not-saved.png'));
        await bottomRowTaps(tab);
        await tab.close();
    }],
    ['records kept granted: nothing said', async ({ repo, site }) => {
        const server = await Server.start(repo, site);
        let browser = null;
        try {
            browser = await Browser.start(repo);
            await browser.send('Browser.grantPermissions', {
                origin: new URL(server.url).origin, permissions: ['durableStorage'] });
            const tab = await gameTab(browser, server);
            await toNameField(tab);
            await compose(tab, 'Zoe');
            await tab.press('Enter');
            await tab.waitUntil(`document.getElementById('type').hidden`);
            await tab.tapThen(o.assets, 'adduser', 'green_button_default', /scene home enter/);
            await tab.waitUntil(`Module.tgpPage.persisted !== undefined`);
            expect('kept', await tab.evaluate(`navigator.storage.persisted()
                .then((kept) => [Module.tgpPage.persisted, kept])`), [true, true]);
            await sleep(500);
            expect('notices', tab.everyLine.filter((l) => /notice/.test(l)), []);
            expect('status line', await tab.evaluate(`document.getElementById('status').hidden`),
                   true);
        } finally {
            server.stop();
            await browser?.stop();
        }
    }],
    ['offline after one visit', async ({ repo, site }) => {
        const server = await Server.start(repo, site);
        let browser = null;
        try {
            browser = await Browser.start(repo);
            const tab = await gameTab(browser, server);
            await tab.waitUntil(`navigator.serviceWorker.controller !== null`);
            await tab.waitUntil(`caches.match('pictures@4x.pack').then(Boolean)`);
            await offlineStart(tab, server);
        } finally {
            server.stop();
            await browser?.stop();
        }
    }],
    ['offline after an update', async ({ repo, site }) => {
        const copy = mkdtempSync(join(tmpdir(), 'tgp-site-'));
        cpSync(site, copy, { recursive: true });
        let server = await Server.start(repo, copy);
        let browser = null;
        try {
            browser = await Browser.start(repo);
            const tab = await gameTab(browser, server);
            await tab.waitUntil(`caches.match('pictures@4x.pack').then(Boolean)`);
            const before = await tab.evaluate('caches.keys()');
            // A new build: the worker's version changes.
            const worker = join(copy, 'sw.js');
            writeFileSync(worker, readFileSync(worker, 'utf8')
                .replace(/const CACHE = 'tables-gp-[^']*'/, "const CACHE = 'tables-gp-next'"));
            server.stop();
            server = await Server.start(repo, copy, server.port);
            await tab.open(server.url + '?trace');
            await tab.waitHome();
            await tab.waitUntil(`caches.keys().then((k) => k.join() === 'tables-gp-next')`);
            expect('the new copy holds the pictures', await cachedPictures(tab),
                   [['tables-gp-next', ['pictures@4x.pack']]]);
            if (before.includes('tables-gp-next')) {
                throw new Error('the update was not seen');
            }
            await offlineStart(tab, server);
        } finally {
            server.stop();
            await browser?.stop();
            rmSync(copy, { recursive: true, force: true });
        }
    }],
];

rmSync(o.out, { recursive: true, force: true });
mkdirSync(o.out, { recursive: true });
const server = await Server.start(o.repo, o.site);
let browser = null;
const shared = { server };
const results = [];
try {
    browser = await Browser.start(o.repo);
    for (const [name, body] of situations) {
        try {
            await body({ browser, server, shared, repo: o.repo, site: o.site });
            results.push([name, 'ok']);
        } catch (e) {
            results.push([name, e.message.split('\n')[0]]);
            console.error(`${name}:`, e.stack);
            // What the next rows open must find no tab of this one holding the game.
            for (const page of await browser.browser.pages()) {
                await page.close();
            }
        }
    }
} finally {
    server.stop();
    await browser?.stop();
}
for (const [name, result] of results) {
    console.log(`${name}: ${result}`);
}
const failed = results.filter(([, result]) => result !== 'ok').length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;
