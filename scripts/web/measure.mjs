// Measures the browser build as phones meet it, from a server on this machine, in Debian's
// headless Chromium: per device, the bytes of a first visit on the wire (the page's and
// its worker's), the first home frame after navigation with the processor slowed 4x, and
// a repeat start with the server gone. Prints one line per device.
// usage: node scripts/web/measure.mjs --repo R --site WWW [--serve SERVER.py] [--shots DIR]
//        [--detail 1] (every response's bytes)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, Server, options, sleep } from '../../tests/web/browser.mjs';

const o = options();
const DEVICES = [
    { name: 'Android 20:9 @2.625', viewport: { width: 915, height: 412, ratio: 2.625 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Mobile' },
    { name: 'Android 20:9 @3', viewport: { width: 915, height: 412, ratio: 3 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8 Pro) AppleWebKit/537.36 Mobile' },
    { name: 'iPhone 19.5:9 @3', viewport: { width: 844, height: 390, ratio: 3 },
      userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15' },
    { name: 'tablet 4:3 @2', viewport: { width: 1024, height: 768, ratio: 2 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Tab) AppleWebKit/537.36' },
];

// Processor seconds so far of a process and all its descendants (Linux, /proc).
function treeSeconds(root) {
    const stats = new Map();
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '')
                .split(' ');
            stats.set(Number(pid), { ppid: Number(fields[1]),
                                     ticks: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // gone meanwhile
        }
    }
    const inTree = (pid) => pid === root || (stats.has(pid) && pid > 1 && inTree(stats.get(pid).ppid));
    let ticks = 0;
    for (const [pid, s] of stats) {
        if (inTree(pid)) {
            ticks += s.ticks;
        }
    }
    return ticks / 100; // USER_HZ
}

// Bytes on the wire of every response a DevTools session sees finish.
async function countBytes(session, into, who) {
    const urls = new Map();
    await session.send('Network.enable');
    session.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
    session.on('Network.loadingFinished', (e) => {
        into.bytes += e.encodedDataLength;
        if (o.detail) {
            console.log(`  ${who} ${urls.get(e.requestId)} ${e.encodedDataLength}`);
        }
    });
}

async function measure(device) {
    const server = await Server.start(o.repo, o.site, 0, o.serve);
    const browser = await Browser.start(o.repo).catch((e) => {
        server.stop();
        throw e;
    });
    const wire = { bytes: 0 };
    // The worker's own fetches (its install) count too.
    browser.browser.on('targetcreated', async (target) => {
        if (target.type() === 'service_worker') {
            await countBytes(await target.createCDPSession(), wire, 'worker').catch(() => {});
        }
    });
    try {
        const tab = await browser.newTab(device.viewport);
        await tab.setUserAgent(device.userAgent);
        await countBytes(tab.cdp, wire, 'page');
        await tab.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        if (o.shots) {
            tab.page.once('framenavigated', () => sleep(150).then(() => tab.page.screenshot(
                { path: join(o.shots, `loading-${device.viewport.width}x` +
                              `${device.viewport.height}@${device.viewport.ratio}.png`) })
                .catch(() => {})));
        }
        await tab.open(server.url + '?trace');
        await tab.waitHome(60000);
        const firstFrame = tab.firstFrameMs;
        // Everything the worker keeps is in before the bytes are read.
        await tab.waitUntil('navigator.serviceWorker.controller !== null', 60000);
        await tab.waitUntil(`caches.keys().then((k) => Promise.all(k.map((n) => caches.open(n)
            .then((c) => c.keys())))).then((l) => l.flat().some((r) => r.url.includes('pictures')))`,
                            20000).catch(() => {}); // a build that never keeps them
        await sleep(1000);
        const bytes = wire.bytes;
        const conf = tab.conf;
        await tab.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        server.stop();
        await sleep(300);
        await tab.open(server.url + '?trace');
        const offline = await tab.waitHome(10000).then(() => `${tab.firstFrameMs} ms`, async () =>
            `fails: ${await tab.evaluate(`document.getElementById('status')?.textContent`)}`);
        // Resting on home: the share of one core the browser's processes take together.
        await sleep(2000);
        const pid = browser.browser.process().pid;
        const before = treeSeconds(pid);
        await sleep(10000);
        const idle = ((treeSeconds(pid) - before) / 10 * 100).toFixed(1);
        console.log(`${device.name}: ${conf}; first visit ${(bytes / 1e6).toFixed(2)} MB ` +
                    `on the wire; first home frame ${firstFrame} ms (CPU 4x slower); ` +
                    `offline repeat start ${offline}; idle home ${idle} % of a core`);
    } finally {
        server.stop();
        await browser.stop();
    }
}

for (const device of o.only ? DEVICES.filter((d) => d.name === o.only) : DEVICES) {
    await measure(device);
}
