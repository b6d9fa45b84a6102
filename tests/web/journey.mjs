// A child's first session in a phone's browser, then the records after a reload, in a
// second tab and with the server gone:
//   first run -> add "Ann" through the page's text input -> In Order round 1 won ->
//   "through to round 2" -> reload -> Ann, the won race and the racing time are kept ->
//   the parents' corner saves her records as downloads -> a practice race from the corner
//   -> a second tab is told the game is open -> the server stops -> the game starts offline.
// usage: node journey.mjs --repo R --site WWW --assets A --out DIR
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync }
    from 'node:fs';
import { join } from 'node:path';
import { complaints, options, run, sleep } from './browser.mjs';

const o = options();
const PHONE = { width: 844, height: 390, ratio: 2 };

function sql(db, query) {
    return execFileSync('sqlite3', [db, query], { encoding: 'utf8' }).trim();
}

async function check(tab, name, expression, want) {
    const got = await tab.evaluate(expression);
    if (got !== want) {
        throw new Error(`${name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    }
    console.log(`${name}: ok`);
}

await run(o, async ({ server, browser, shown }) => {
    const tab = await browser.newTab(PHONE);
    shown.tab = tab;
    await tab.open(server.url + '?trace');
    await tab.waitHome();
    console.log(`first home frame ${tab.firstFrameMs} ms after navigation`);
    await tab.screenshot(join(o.out, '01-home-first-run.png'));

    // First run: a table asks for a player, and that leads to a new player.
    tab.skipToEnd();
    await tab.touchContent(...tab.tableCentre(o.assets, 3));
    await tab.waitFor(/overlay appstartpopup enter/);
    // Browsers hold sound back until a gesture; the first tap lets it play.
    await tab.waitUntil(`Module.SDL2?.audioContext?.state === 'running'`);
    console.log('sound runs after the first tap: ok');
    await tab.tapThen(o.assets, 'appstartpopup', 'round2_pop_up_car_button_default',
                      /overlay adduser enter/);
    await tab.tap(o.assets, 'adduser', 'right_arrow_button_default');
    await tab.tap(o.assets, 'adduser', 'user_name_txt');
    // The tap focused the page's input element, as a phone needs for its keyboard.
    await tab.waitUntil(`document.activeElement && document.activeElement.id === 'type'`);
    const field = tab.layout(o.assets, 'adduser').user_name_txt;
    const [fx, fy] = tab.toPage(...tab.designToContent(field.x, field.y));
    const input = await tab.evaluate(`(() => { const r = document.getElementById('type')
        .getBoundingClientRect(); return [Math.round(r.left), Math.round(r.top)]; })()`);
    if (input.join() !== [Math.round(fx), Math.round(fy)].join()) {
        throw new Error(`the input element is at ${input}, the field at ${fx},${fy}`);
    }
    console.log('input element over the name field: ok');
    // Letters none of the game's faces has: an emoji is drawn by the browser, fetching
    // nothing; another script fetches only the small file of fallback faces holding it
    // (with their table, the first time), and the field shows the letter once it has come.
    const fallbacks = `performance.getEntriesByType('resource')
        .filter((r) => r.name.includes('/fallback/'))
        .map((r) => r.name.replace(/.*\\/fallback\\//, ''))`;
    const [x0, y0] = tab.toPage(...tab.designToContent(field.x, field.y));
    const [x1, y1] = tab.toPage(...tab.designToContent(field.x + field.width,
                                                       field.y + field.height));
    // The fewest such pixels in shots 200 ms apart: one of them misses the blinking caret.
    const counted = async (name, which) => {
        let fewest = Infinity;
        for (let n = 0; n < 4; n++) {
            await sleep(200);
            const shot = join(o.out, `02-adduser-${name}.png`);
            writeFileSync(shot, await tab.page.screenshot(
                { type: 'png', clip: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 } }));
            fewest = Math.min(fewest, Number(execFileSync('convert', [
                shot, '-fx', which, '-format', '%[fx:mean*w*h]', 'info:'], { encoding: 'utf8' })));
        }
        return fewest;
    };
    if ((await tab.evaluate(fallbacks)).length) {
        throw new Error('fallback faces came before any letter needed them');
    }
    const RED = 'r>0.6&&g<0.4&&b<0.4';
    const DARK = 'r<0.5&&g<0.5&&b<0.5';
    for (const letter of [
        { name: 'emoji', text: '\u{1F697}', face: null, pixels: RED }, // a red car
        { name: 'chinese', text: '\u6797', face: /^Fallback-4-Han-Kana-Hangul-01-\w+\.ttf$/,
          pixels: DARK }, // among the most used letters
        { name: 'arabic', text: '\u0633\u0627\u0631\u0629', face: /^Fallback-2-Sans-\d+-\w+\.ttf$/,
          pixels: DARK }, // Sara
    ]) {
        const before = await tab.evaluate(fallbacks);
        const drawnBefore = await counted(letter.name + '-before', letter.pixels);
        await tab.insertText(letter.text);
        if (letter.face) {
            await tab.waitUntil(`(Module.tgpPage.facesFetched || []).length === ${
                before.filter((name) => name !== 'faces.json').length + 1}`);
        }
        const drawn = await counted(letter.name, letter.pixels);
        const fetched = (await tab.evaluate(fallbacks)).filter((name) => !before.includes(name));
        // As the project's server sends them to a browser taking gzip (any over http).
        const bytes = fetched.reduce((sum, name) =>
            sum + statSync(join(o.site, 'fallback', name + '.gz')).size, 0);
        const faces = fetched.filter((name) => name !== 'faces.json');
        if (letter.face ? faces.length !== 1 || !letter.face.test(faces[0]) || bytes > 500000
                        : fetched.length) {
            throw new Error(`${letter.name}: fetched ${fetched.join(', ') || 'nothing'}, ` +
                            `${bytes} bytes`);
        }
        if (drawn < drawnBefore + 60) {
            throw new Error(`${letter.name}: not drawn (${drawnBefore} pixels, then ${drawn})`);
        }
        console.log(`${letter.name}: fetched ${fetched.join(', ') || 'nothing'} (${bytes} ` +
                    `bytes), drawn (${drawnBefore} pixels, then ${drawn}): ok`);
        // Backspace on the phone's keyboard takes a whole letter back.
        for (const _ of letter.text) {
            await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Backspace',
                                                       code: 'Backspace', windowsVirtualKeyCode: 8 });
            await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Backspace',
                                                       code: 'Backspace', windowsVirtualKeyCode: 8 });
        }
    }
    await tab.send('Input.insertText', { text: 'Ann' });
    // Nine bytes at most, as on the desktop: the rest is not taken.
    await tab.send('Input.insertText', { text: 'abelleXYZ' });
    await sleep(200);
    await tab.screenshot(join(o.out, '02-adduser-typed.png'));
    await tab.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter',
                                               windowsVirtualKeyCode: 13 });
    await tab.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter',
                                               windowsVirtualKeyCode: 13 });
    // Return closed the field, and with it the input element.
    await tab.waitUntil(`document.activeElement.id !== 'type' &&
                         document.getElementById('type').hidden`);
    await tab.tapThen(o.assets, 'adduser', 'green_button_default', /scene home enter/);
    await tab.screenshot(join(o.out, '03-home-player.png'));

    // In Order, round 1, every answer right.
    tab.skipToEnd();
    await tab.touchContent(...tab.tableCentre(o.assets, 3));
    await tab.waitFor(/scene raceSelection enter/);
    await tab.tapThen(o.assets, 'raceSelection', 'trophy_oval_b_button_default',
                      /scene gameplay enter/);
    const question = /question \d+ '([^']*)' correct (\d)/;
    let q = await tab.waitFor(question); // asked as the race screen comes
    await tab.tapThen(o.assets, 'raceintopopup', 'go_button_default', /start panel/);
    await tab.tap(o.assets, 'startpopup', 'round2_pop_up_car_button_default');
    for (let n = 0; n < 12; n++) {
        await tab.tap(o.assets, 'gameplay', `answer_box_yellow_${q[2]}`);
        if (n < 11) {
            q = await tab.waitFor(question);
        }
    }
    await tab.waitFor(/overlay gameover enter/);
    await tab.screenshot(join(o.out, '04-through-to-round-2.png'));

    // Closed and opened again at once: what was won is there.
    await tab.reload();
    await tab.waitHome();
    await tab.screenshot(join(o.out, '05-home-after-reload.png'));
    const db = join(o.out, 'maths.sqlite');
    await tab.copyFile('/data/maths.sqlite', db);
    const rows = [
        ['player kept', sql(db, 'SELECT user_name FROM UserDetails'), 'Annabelle'],
        ['won race kept', sql(db, 'SELECT user_name, score, ispassed, cycle, round, type ' +
                                  'FROM GameRecords'), 'Annabelle|12|1|1|1|InOrder'],
        ['racing time kept', sql(db, 'SELECT game_time > 0 FROM GAMETIMER ' +
                                     "WHERE user_name = 'Annabelle'"), '1'],
    ];
    for (const [name, got, want] of rows) {
        if (got !== want) {
            throw new Error(`${name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
        }
        console.log(`${name}: ok`);
    }
    await check(tab, 'remembered player', `FS.readFile('/data/changeUserLayout.json',
                { encoding: 'utf8' }).includes('Annabelle')`, true);

    // The parents' corner's files reach the browser's downloads, as the game wrote them.
    const downloads = join(o.out, 'downloads');
    mkdirSync(downloads);
    await browser.send('Browser.setDownloadBehavior',
                       { behavior: 'allow', downloadPath: downloads });
    await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default', /overlay helpoverlay enter/);
    await tab.holdThen(o.assets, 'helpoverlay', 'parents_button_default',
                       /overlay parentscorner enter/);
    await sleep(600);
    await tab.tap(o.assets, 'parentscorner', 'export_button_default');
    await tab.waitUntil(`FS.analyzePath('/data/exports').exists &&
                         FS.readdir('/data/exports').filter((n) => n.endsWith('.csv')).length === 2`);
    const saved = (await tab.evaluate(`FS.readdir('/data/exports')`))
        .filter((n) => n.endsWith('.csv')).sort();
    const arrived = () => readdirSync(downloads).filter((n) => n.endsWith('.csv')).sort().join();
    for (let i = 0; i < 100 && arrived() !== saved.join(); i++) {
        await sleep(100);
    }
    if (arrived() !== saved.join()) {
        throw new Error(`downloaded ${JSON.stringify(arrived())}, saved ${saved}`);
    }
    for (const name of saved) {
        const kept = join(o.out, name);
        await tab.copyFile(`/data/exports/${name}`, kept);
        if (!readFileSync(kept).equals(readFileSync(join(downloads, name)))) {
            throw new Error(`the downloaded ${name} differs from the saved one`);
        }
    }
    console.log(`downloads as saved: ${saved.join(', ')}`);
    await tab.screenshot(join(o.out, '06-parents-corner-saved.png'));

    // The whole family's records to one download, and a file of another device's records
    // (those, with a player of its own) loaded through the browser's file picker.
    await tab.tap(o.assets, 'parentscorner', 'save_all_button_default');
    await tab.waitUntil(`FS.readdir('/data/exports').some((n) => n.endsWith('.sqlite'))`);
    const family = (await tab.evaluate(`FS.readdir('/data/exports')`))
        .find((n) => n.endsWith('.sqlite'));
    for (let i = 0; i < 100 && !readdirSync(downloads).includes(family); i++) {
        await sleep(100);
    }
    const carried = join(o.out, 'other-device.sqlite');
    copyFileSync(join(downloads, family), carried);
    if (sql(carried, 'SELECT group_concat(user_name) FROM UserDetails') !== 'Annabelle') {
        throw new Error(`the family's download holds ${sql(carried, 'SELECT * FROM UserDetails')}`);
    }
    sql(carried, "INSERT INTO UserDetails (user_name, image_name, status) VALUES " +
                 "('Zoe', 'user_blue_slow_car', 1)");
    const chooser = tab.page.waitForFileChooser({ timeout: 10000 });
    await tab.tap(o.assets, 'parentscorner', 'load_all_button_default');
    await (await chooser).accept([carried]);
    const merged = join(o.out, 'merged.sqlite');
    for (let i = 0; i < 100; i++) {
        await tab.copyFile('/data/maths.sqlite', merged);
        if (sql(merged, 'SELECT group_concat(user_name) FROM UserDetails') === 'Annabelle,Zoe') {
            break;
        }
        await sleep(100);
    }
    const after = [sql(merged, 'SELECT group_concat(user_name) FROM UserDetails'),
                   sql(merged, 'SELECT count(*) FROM GameRecords')];
    if (after.join() !== 'Annabelle,Zoe,1') {
        throw new Error(`after loading the other device's records: ${after}`);
    }
    console.log(`family records downloaded as ${family}, loaded back with a new player: ok`);
    await tab.screenshot(join(o.out, '06a-parents-corner-loaded.png'));

    // From the corner, a practice race of her facts: it ends in its own overlay and adds no
    // won race to the records.
    tab.skipToEnd();
    await tab.tapThen(o.assets, 'parentscorner', 'practise_button_default', /scene gameplay enter/);
    q = await tab.waitFor(question);
    await tab.tap(o.assets, 'raceintopopup', 'go_button_default');
    for (;;) {
        await tab.tap(o.assets, 'gameplay', `answer_box_yellow_${q[2]}`);
        const next = await tab.waitFor(new RegExp(`${question.source}|overlay practiceend enter`));
        if (next[0].includes('practiceend')) {
            break;
        }
        q = next;
    }
    await tab.screenshot(join(o.out, '06b-practice-done.png'));
    await tab.copyFile('/data/maths.sqlite', db);
    const races = sql(db, 'SELECT count(*) FROM GameRecords');
    if (races !== '1') {
        throw new Error(`a practice race stored a won race: ${races} rows`);
    }
    console.log('practice race ended in its overlay, no won race stored: ok');

    // One device, one game: a second tab says so and leaves the records alone.
    const second = await browser.newTab(PHONE);
    await second.open(server.url);
    await second.waitUntil(`document.getElementById('status')?.textContent
                            .includes('already open') ?? false`);
    console.log('second tab: told the game is already open');
    await second.close();

    // Offline: the server is gone, the installed copy starts.
    await tab.waitUntil('navigator.serviceWorker.controller !== null');
    server.stop();
    await sleep(300);
    await tab.open(server.url + '?trace');
    await tab.waitHome();
    await tab.screenshot(join(o.out, '07-home-offline.png'));
    await check(tab, 'offline start keeps the player', `FS.readFile('/data/maths.sqlite')
                .length > 0 && document.getElementById('status').hidden`, true);
    // The faces the names needed came with the offline copy, before the first frame.
    await check(tab, 'offline start has the fallback faces fetched before',
                `FS.readdir('/assets/fonts').filter((f) => f.startsWith('Fallback-')).length`, 2);
    console.log('offline: ok');
    // Every sound, picture and font loaded: the game said nothing was missing.
    const said = complaints(tab.everyLine);
    if (said.length) {
        throw new Error(`the game complained:\n${said.join('\n')}`);
    }
});
