// The help overlay's pages shown by the browser, with the desktop's rules: only the game's
// own html/ pages load, an outside address is refused inside the page, and a book of the
// promotion opens in a new tab while the game stays where it is.
// usage: node help.mjs --repo R --site WWW --assets A --out DIR
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { options, run, sleep } from './browser.mjs';

const o = options();
const TABLET = { width: 1024, height: 768, ratio: 1 };
const HEADING = `document.getElementById('help').contentDocument?.querySelector('h1')?.textContent`;

// Puts a link into the shown page and follows it, as a child's tap on it would.
function follow(address) {
    return `(() => { const doc = document.getElementById('help').contentDocument;
        const a = doc.createElement('a'); a.href = ${JSON.stringify(address)};
        a.textContent = 'link'; doc.body.appendChild(a); a.click(); })()`;
}

// The promotion's press-and-hold gate, held until the books show.
async function holdForBooks(tab) {
    await tab.tapThen(o.assets, 'home', 'sunmark_button_default', /overlay market enter/);
    await tab.holdThen(o.assets, 'market', 'promo_screen_popYES', /overlay orvanesunmark enter/);
    await sleep(600);
}

async function expectEqual(name, got, want) {
    if (got !== want) {
        throw new Error(`${name}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    }
    console.log(`${name}: ok`);
}

await run(o, async ({ server, browser, shown }) => {
    let tab = await browser.newTab(TABLET);
    shown.tab = tab;
    await tab.open(server.url + '?trace');
    await tab.waitHome();

    await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                      /overlay helpoverlay enter/);
    await tab.waitUntil(`${HEADING} === 'How to use this App'`);
    await tab.screenshot(join(o.out, '01-help-page.png'));
    // The frame lies over the layout's web view box.
    const box = tab.layout(o.assets, 'helpoverlay').background_webView;
    const [x, y] = tab.toPage(...tab.designToContent(box.x, box.y));
    const frame = await tab.evaluate(`(() => { const r = document.getElementById('help')
        .getBoundingClientRect(); return [Math.round(r.left), Math.round(r.top)]; })()`);
    await expectEqual('frame over the web view', frame.join(), [Math.round(x), Math.round(y)].join());
    // The page's faces come from the game's package, not from a second download.
    const faces = await tab.evaluate(`(async () => {
        const frame = document.getElementById('help');
        const doc = frame.contentDocument;
        const loaded = [];
        for (const face of ['Helvetica', 'Futura-CondensedExtraBold']) {
            const got = await doc.fonts.load('16px ' + face);
            loaded.push(face + (got.length && got[0].status === 'loaded' ? '' : ' missing'));
        }
        const fetched = frame.contentWindow.performance.getEntriesByType('resource')
            .map((r) => r.name).filter((n) => !n.startsWith('blob:') && /\\.(otf|ttf)$/.test(n));
        return loaded.concat(fetched).join();
    })()`);
    await expectEqual('faces of the help page', faces, 'Helvetica,Futura-CondensedExtraBold');
    await expectEqual('no scripts in the frame',
                      await tab.evaluate(`document.getElementById('help').sandbox.value`),
                      'allow-same-origin');

    await tab.tap(o.assets, 'helpoverlay', 'credits_default');
    await tab.waitUntil(`${HEADING} !== 'How to use this App' && ${HEADING} !== undefined`);
    const credits = await tab.evaluate(HEADING);
    console.log(`credits page: ${credits}`);

    // Outside addresses and files beside html/ are refused; the game's own page loads.
    for (const address of ['https://example.org/', 'settings.json', '../index.html']) {
        await tab.evaluate(follow(address));
        await sleep(300);
        await expectEqual(`refused ${address}`, await tab.evaluate(HEADING), credits);
    }
    await tab.evaluate(follow('html/info-help.html'));
    await tab.waitUntil(`${HEADING} === 'How to use this App'`);
    console.log('own page through a link: ok');

    await tab.tapThen(o.assets, 'helpoverlay', 'close_button_default', /scene home enter/);
    await tab.waitUntil(`getComputedStyle(document.getElementById('help')).display === 'none'`);
    console.log('frame gone with the overlay: ok');

    // A book of the promotion: held open, then tapped.
    await holdForBooks(tab);
    await tab.screenshot(join(o.out, '02-books.png'));
    const settings = JSON.parse(readFileSync(join(o.assets, 'settings.json')));
    const books = [...(settings.ukBookAddresses ?? []), ...(settings.usBookAddresses ?? [])];
    const strip = tab.layout(o.assets, 'orvanesunmark').scroller;
    await tab.touchContent(...tab.designToContent(strip.x + 70, strip.y + strip.height / 2));
    let opened = [];
    for (let i = 0; i < 40 && !opened.length; i++) {
        await sleep(100);
        const { targetInfos } = await browser.send('Target.getTargets');
        opened = targetInfos.filter((t) => t.type === 'page' && books.includes(t.url));
    }
    if (!opened.length) {
        throw new Error('no new tab with a book page');
    }
    console.log(`book in a new tab: ${opened[0].url}`);
    await expectEqual('the game stays', await tab.evaluate('location.href'),
                      server.url + '?trace');
    await tab.close();

    // In an Android phone's browser the game asks for a rating as the phone's would,
    // in the page's own dialog: the third time the books open, five seconds on.
    tab = await browser.newTab(TABLET);
    shown.tab = tab;
    await tab.setUserAgent('Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile');
    await tab.openGame(server.url + '?trace');
    await tab.waitHome();
    for (let n = 0; n < 3; n++) {
        await holdForBooks(tab);
        tab.skipToEnd();
        await tab.tap(o.assets, 'orvanesunmark', 'close_button_default');
        await tab.waitFor(/overlay orvanesunmark destroy/);
    }
    await tab.waitUntil(`!document.getElementById('alert').hidden`, 10000);
    await tab.screenshot(join(o.out, '03-rating-alert.png'));
    const buttons = await tab.evaluate(`[...document.querySelectorAll('#alert button')]
        .map((b) => b.textContent)`);
    await expectEqual('rating buttons', buttons.join('|'),
                      'Rate This App|Remind Me Later|No, Thanks');
    await tab.evaluate(`document.querySelectorAll('#alert button')[2].click()`);
    await tab.waitUntil(`(() => { try { return JSON.parse(FS.readFile('/data/myRate.json',
        { encoding: 'utf8' })).status === 21; } catch { return false; } })()`);
    console.log('"No, Thanks" kept: ok');
});
