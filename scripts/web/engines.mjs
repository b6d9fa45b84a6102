// The journey in the browser engines beside Chromium that phones run, by hand (their
// headless builds draw without WebGL, too slow for the suite on two cores): Gecko in
// Debian's firefox-esr over WebDriver BiDi. First run to home, a tap opening the parents'
// door, a reload, and a start with the server gone after two visits.
// usage: node scripts/web/engines.mjs --repo R --site WWW --assets A --out DIR
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, Server, options, sleep } from '../../tests/web/browser.mjs';

const o = options();
mkdirSync(o.out, { recursive: true });
const VIEWPORT = { width: 915, height: 412, ratio: 2 };

async function journey(name, start) {
    const server = await Server.start(o.repo, o.site);
    const browser = await start(o.repo);
    const steps = [];
    try {
        const tab = await browser.newTab(VIEWPORT);
        await tab.open(server.url + '?trace');
        await tab.waitHome(60000);
        steps.push(`home ${tab.firstFrameMs} ms`);
        await tab.screenshot(join(o.out, `${name}-home.png`));
        await tab.tapThen(o.assets, 'home', 'orvane_logo_button_default',
                          /overlay helpoverlay enter/);
        await tab.tapThen(o.assets, 'helpoverlay', 'close_button_default', /scene home enter/);
        steps.push('tap');
        await tab.reload();
        await tab.waitHome(60000);
        steps.push('reload');
        await tab.waitUntil('navigator.serviceWorker.controller !== null', 30000);
        server.stop();
        await sleep(300);
        await tab.open(server.url + '?trace');
        await tab.waitHome(60000);
        steps.push('offline');
        const software = tab.everyLine.some((line) => /drawing in software/.test(line));
        console.log(`${name}: ${steps.join(', ')}: ok${software ? ' (drawn in software)' : ''}`);
    } catch (e) {
        console.log(`${name}: ${steps.join(', ')}; then failed: ${e.message.split('\n')[0]}`);
        process.exitCode = 1;
    } finally {
        server.stop();
        await browser.stop();
    }
}

await journey('firefox', Browser.startFirefox);
