// The journey in a browser engine beside Chromium that phones run: Gecko (Debian's
// firefox-esr over WebDriver BiDi, as Firefox on Android) or WebKit (WebKitGTK's MiniBrowser
// over classic WebDriver, Safari's engine on every iPhone and iPad). Home filling the
// screen, the parents' door opened and closed by taps, sound once a tap has let it start,
// a player made by typing her name into the page's input, In Order round 1 won, a reload
// keeping both, Back closing an overlay, and a start with the server gone. Headless Firefox
// has no WebGL: there the game draws in software, a path it supports, and the line saying
// so is no complaint.
// usage: node engines.mjs --engine firefox|webkit --repo R --site WWW --assets A --out DIR
//        [--minibrowser PATH]
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Browser, WebKit, complaints, options, run, sleep } from './browser.mjs';

const o = options();
const TURNED = { width: 915, height: 412, ratio: 2 };
const start = {
    firefox: () => Browser.startFirefox(o.repo),
    webkit: () => WebKit.start(o.minibrowser),
}[o.engine];
if (!start) {
    throw new Error(`no engine ${o.engine}`);
}

async function step(name, body) {
    await body();
    console.log(`${o.engine}: ${name}: ok`);
}

// How bright a quarter of a screenshot is, 0 to 1.
function brightness(png, right, bottom) {
    const gravity = `${bottom ? 'South' : 'North'}${right ? 'East' : 'West'}`;
    return Number(execFileSync('convert', [png, '-gravity', gravity, '-crop', '50%x50%+0+0',
                                           '-format', '%[fx:mean]', 'info:'],
                               { encoding: 'utf8' }));
}

// A start is slow where the engine draws in software on a busy machine.
const START_MS = 120000;

await run(o, async ({ server, browser, shown }) => {
    const tab = shown.tab = await browser.newTab(TURNED);
    await step('first home', async () => {
        await tab.open(server.url + '?trace');
        await tab.waitHome(START_MS);
        await tab.screenshot(join(o.out, '01-home.png'));
    });
    await step('the game fills the screen', async () => {
        // Sky, track and grass in every quarter: no corner drawn in a larger black canvas.
        for (const [right, bottom] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
            const mean = brightness(join(o.out, '01-home.png'), right, bottom);
            if (!(mean > 0.2)) {
                throw new Error(`quarter ${right},${bottom} of home is dark (${mean})`);
            }
        }
    });
    await step('the parents\' door opens and closes by taps', async () => {
        await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                          /overlay helpoverlay enter/, START_MS);
        await tab.screenshot(join(o.out, '02-parents-door.png'));
        await tab.tapThen(o.assets, 'helpoverlay', 'close_button_default', /scene home enter/,
                          START_MS);
    });
    await step('sound runs after a tap', async () => {
        await tab.waitUntil(`Module.SDL2?.audioContext?.state === 'running'`, START_MS);
    });
    await step('a player made by typing her name', async () => {
        await tab.tapThen(o.assets, 'home', 'x1_button_default', /overlay appstartpopup enter/,
                          START_MS);
        await tab.tapThen(o.assets, 'appstartpopup', 'round2_pop_up_car_button_default',
                          /overlay adduser enter/, START_MS);
        await tab.tap(o.assets, 'adduser', 'right_arrow_button_default');
        await tab.tap(o.assets, 'adduser', 'user_name_txt');
        await tab.waitUntil(`document.activeElement?.id === 'type'`, START_MS);
        await tab.type('Ann');
        await tab.waitUntil(`Module.tgpPage.fieldShows() === 'Ann'`, START_MS);
        await tab.screenshot(join(o.out, '03-name-typed.png'));
        await tab.press('Enter');
        await tab.waitUntil(`document.getElementById('type').hidden`, START_MS);
        await tab.tapThen(o.assets, 'adduser', 'green_button_default', /scene home enter/,
                          START_MS);
    });
    await step('In Order round 1 won', async () => {
        await tab.tapThen(o.assets, 'home', 'x1_button_default', /scene raceSelection enter/,
                          START_MS);
        const question = /question \d+ '([^']*)' correct (\d)/;
        tab.skipToEnd();
        await tab.tap(o.assets, 'raceSelection', 'trophy_oval_b_button_default');
        let q = await tab.waitFor(question, START_MS);
        await tab.tapThen(o.assets, 'raceintopopup', 'go_button_default', /start panel/,
                          START_MS);
        await tab.tap(o.assets, 'startpopup', 'round2_pop_up_car_button_default');
        for (let n = 0; n < 12; n++) {
            await tab.tap(o.assets, 'gameplay', `answer_box_yellow_${q[2]}`);
            q = n < 11 ? await tab.waitFor(question, START_MS) : q;
        }
        await tab.waitFor(/overlay gameover enter/, START_MS);
        await tab.screenshot(join(o.out, '04-round-won.png'));
        await tab.waitUntil(`!Module.tgpPage.saving()`, START_MS);
    });
    await step('reload: the player and her won race kept', async () => {
        await tab.reload();
        await tab.waitHome(START_MS);
        const db = join(o.out, 'maths.sqlite');
        await tab.copyFile('/data/maths.sqlite', db);
        const kept = execFileSync('sqlite3', [db, 'SELECT user_name, score, ispassed, type ' +
                                                  'FROM GameRecords'], { encoding: 'utf8' });
        if (kept.trim() !== 'Ann|12|1|InOrder') {
            throw new Error(`the records hold ${JSON.stringify(kept)}`);
        }
    });
    await step('Back closes an overlay, opened again, and stays in the page', async () => {
        // Its help page shown a second time in this page, too.
        for (let n = 0; n < 2; n++) {
            await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                              /overlay helpoverlay enter/, START_MS);
            if (n === 0) {
                await tab.tapThen(o.assets, 'helpoverlay', 'close_button_default',
                                  /scene home enter/, START_MS);
            }
        }
        const address = await tab.evaluate('location.href');
        tab.skipToEnd();
        await tab.evaluate('history.back()');
        await tab.waitFor(/overlay helpoverlay destroy/, START_MS);
        await sleep(300);
        if ((await tab.evaluate('location.href')) !== address) {
            throw new Error('Back left the page');
        }
    });
    await step('offline', async () => {
        await tab.waitUntil('navigator.serviceWorker.controller !== null', START_MS);
        server.stop();
        await sleep(300);
        await tab.open(server.url + '?trace');
        await tab.waitHome(START_MS);
        await tab.screenshot(join(o.out, '05-home-offline.png'));
        if (!(await tab.evaluate(`document.getElementById('status').hidden`))) {
            throw new Error('the status line is shown offline');
        }
    });
    const software = tab.everyLine.some((line) => /drawing in software/.test(line));
    console.log(`${o.engine}: drawn ${software ? 'in software' : 'through WebGL'}`);
    const said = complaints(tab.everyLine, /drawing in software/);
    if (said.length) {
        throw new Error(`the game complained:\n${said.join('\n')}`);
    }
    if (tab.errors.length) {
        throw new Error(`page errors:\n${tab.errors.join('\n')}`);
    }
}, start);
