// The journey in the browser engines beside Chromium that phones run, by hand (their
// headless builds draw without WebGL, too slow for the suite on two cores): Gecko in
// Debian's firefox-esr over WebDriver BiDi, and WebKit (Safari's engine) in WebKitGTK's
// MiniBrowser under a virtual X server over classic WebDriver. First run to home, a tap
// opening the parents' door, a reload, and a start with the server gone after two visits.
// usage: node scripts/web/engines.mjs --repo R --site WWW --assets A --out DIR
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, Server, options, sleep } from '../../tests/web/browser.mjs';

const o = options();
mkdirSync(o.out, { recursive: true });
const VIEWPORT = { width: 915, height: 412, ratio: 2 };

async function journey(name, start) {
    const server = await Server.start(o.repo, o.site);
    const browser = await start(o.repo).catch((e) => {
        server.stop();
        throw e;
    });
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

// Classic WebDriver has no console: the page keeps the game's lines for it.
class WebKit {
    static async start() {
        const w = new WebKit();
        const port = 4400 + Math.floor(Math.random() * 500);
        w.base = `http://127.0.0.1:${port}`;
        w.driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', 'WebKitWebDriver',
                                      `--port=${port}`], { stdio: 'ignore', detached: true });
        for (let i = 0; i < 50 && !w.id; i++) {
            await sleep(200);
            const s = await w.call('POST', '/session', { capabilities: { alwaysMatch: {
                'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
            } } }).catch(() => null);
            w.id = s?.sessionId;
        }
        await w.call('POST', `/session/${w.id}/window/rect`, { width: VIEWPORT.width,
                                                                height: VIEWPORT.height });
        return w;
    }
    async call(method, path, body) {
        const r = await fetch(this.base + path, { method, body: body && JSON.stringify(body),
                                                  headers: { 'Content-Type': 'application/json' } });
        return (await r.json()).value;
    }
    run(script) {
        return this.call('POST', `/session/${this.id}/execute/sync`, { script, args: [] });
    }
    async waitLine(pattern, timeoutMs = 60000) {
        for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(200)) {
            const lines = await this.run('return window.Module && Module.tgpPage ? ' +
                                         'Module.tgpPage.lines : []').catch(() => []);
            const m = (lines ?? []).map((l) => l.match(pattern)).find(Boolean);
            if (m) {
                return m;
            }
        }
        throw new Error(`no ${pattern}`);
    }
    async home() {
        const m = await this.waitLine(/conf (\d+)x(\d+) images/);
        this.content = [Number(m[1]), Number(m[2])];
        await this.waitLine(/first frame/);
    }
    // WebKitGTK's driver has no touch: the mouse taps, as the game takes it.
    async tap(folder, key) {
        const e = JSON.parse(readFileSync(join(o.assets, folder, 'layout.json'))).layout
            .find((entry) => entry.image === key);
        const [w, h] = await this.run('return [innerWidth, innerHeight]');
        const scale = Math.min(w / this.content[0], h / this.content[1]);
        const x = (w - this.content[0] * scale) / 2 +
            (e.x + e.width / 2) * this.content[0] / 570 * scale;
        const y = (h - this.content[1] * scale) / 2 +
            (e.y + e.height / 2) * this.content[1] / 320 * scale;
        await this.call('POST', `/session/${this.id}/actions`, { actions: [{
            type: 'pointer', id: 'finger', parameters: { pointerType: 'mouse' }, actions: [
                { type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
                { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 40 },
                { type: 'pointerUp', button: 0 }] }] });
    }
    async stop() {
        await this.call('DELETE', `/session/${this.id}`).catch(() => {});
        process.kill(-this.driver.pid);
    }
}
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

async function webkitJourney() {
    const server = await Server.start(o.repo, o.site);
    const steps = [];
    let w = null;
    try {
        w = await WebKit.start();
        await w.call('POST', `/session/${w.id}/url`, { url: server.url + '?trace' });
        await w.home();
        steps.push('home');
        await w.tap('home', 'orvane_logo_button_default');
        await w.waitLine(/overlay helpoverlay enter/);
        await w.tap('helpoverlay', 'close_button_default');
        await w.waitLine(/overlay helpoverlay destroy/);
        steps.push('tap');
        // The driver's own Refresh hangs in WebKitGTK; the page's reload does not.
        await w.run('location.reload()');
        await sleep(500);
        await w.home();
        steps.push('reload');
        for (let i = 0; i < 100 && !(await w.run(
            'return navigator.serviceWorker.controller !== null')); i++) {
            await sleep(200);
        }
        server.stop();
        await sleep(300);
        await w.run('location.reload()');
        await sleep(500);
        await w.home();
        steps.push('offline');
        console.log(`webkit: ${steps.join(', ')}: ok`);
    } catch (e) {
        console.log(`webkit: ${steps.join(', ')}; then failed: ${e.message.split('\n')[0]}`);
        process.exitCode = 1;
    } finally {
        server.stop();
        await w?.stop();
    }
}

await journey('firefox', Browser.startFirefox);
await webkitJourney();
