// Drives the browser build in Debian's headless Chromium and Firefox with puppeteer-core
// (installed by scripts/web/node-modules.sh from tests/web's lockfile), and in WebKitGTK
// over classic WebDriver: the static server, the browser, touches at layout positions and
// the game's --trace lines.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const DESIGN_W = 570;
const DESIGN_H = 320;

function waitForLine(child, stream, pattern, what, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error(`no ${what}: ${text}`)), timeoutMs);
        child[stream].on('data', (chunk) => {
            text += chunk;
            const m = text.match(pattern);
            if (m) {
                clearTimeout(timer);
                resolve(m);
            }
        });
        child.on('exit', (code) => reject(new Error(`${what}: exited with ${code}: ${text}`)));
    });
}

// puppeteer-core from the tests' own cache, installed on first use.
function puppeteer(repo) {
    const dir = execFileSync(join(repo, 'scripts/web/node-modules.sh'),
                             { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }).trim();
    return createRequire(join(dir, 'package.json'))('puppeteer-core');
}

export class Server {
    // script: another server of the same command line, to compare with.
    static async start(repo, site, port = 0, script = join(repo, 'scripts/web/serve.py')) {
        const s = new Server();
        s.child = spawn('python3', [script, site, String(port)]);
        const m = await waitForLine(s.child, 'stdout', /(http:\/\/127\.0\.0\.1:(\d+)\/)/, 'server');
        s.url = m[1];
        s.port = Number(m[2]);
        return s;
    }
    stop() {
        this.child.kill();
    }
}

// A PulseAudio server of its own with one null sink: Firefox starts no audio context on a
// machine without a sound device.
async function soundSink() {
    const dir = mkdtempSync(join(tmpdir(), 'tgp-pulse-'));
    const socket = join(dir, 'native');
    const child = spawn('pulseaudio', [
        '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-level=error',
        '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
        '-L', 'module-null-sink'], {
        stdio: 'ignore', env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir } });
    const stop = () => {
        child.kill();
        rmSync(dir, { recursive: true, force: true });
    };
    for (const end = Date.now() + 30000; !existsSync(socket); await sleep(50)) {
        if (Date.now() > end || child.exitCode !== null) {
            stop();
            throw new Error('no PulseAudio sink');
        }
    }
    return { server: `unix:${socket}`, stop };
}

export class Browser {
    // Debian's firefox-esr over WebDriver BiDi, for the journeys beside Chromium's.
    static async startFirefox(repo) {
        const b = new Browser();
        b.engine = 'firefox';
        b.profile = mkdtempSync(join(tmpdir(), 'tgp-firefox-'));
        b.sink = await soundSink();
        b.browser = await puppeteer(repo).launch({
            browser: 'firefox',
            executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
            headless: true,
            userDataDir: b.profile,
            defaultViewport: null,
            env: { ...process.env, PULSE_SERVER: b.sink.server },
        }).catch((e) => {
            b.sink.stop();
            throw e;
        });
        return b;
    }
    static async start(repo) {
        const b = new Browser();
        b.engine = 'chromium';
        b.profile = mkdtempSync(join(tmpdir(), 'tgp-chromium-'));
        b.browser = await puppeteer(repo).launch({
            executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
            headless: true,
            userDataDir: b.profile,
            defaultViewport: null,
            args: [
                '--no-first-run', '--no-default-browser-check', '--no-sandbox',
                // Nothing leaves this machine: outside names do not resolve (a book page
                // opened in a new tab stays an error page), and the browser's own services
                // keep still.
                '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
                '--disable-background-networking', '--disable-component-update', '--no-pings',
                // No graphics device here: WebGL runs on the processor.
                '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio'],
        });
        b.cdp = await b.browser.target().createCDPSession();
        return b;
    }
    // A DevTools command to the browser itself.
    send(method, params = {}) {
        return this.cdp.send(method, params);
    }
    async newTab(viewport) {
        const tab = new Tab(this, await this.browser.newPage());
        await tab.init(viewport);
        return tab;
    }
    async stop() {
        await this.browser.close().catch(() => {});
        this.sink?.stop();
        rmSync(this.profile, { recursive: true, force: true });
    }
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer().once('error', reject).listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// WebKit, Safari's engine, in WebKitGTK's MiniBrowser under a virtual X server, driven by
// WebKitWebDriver over classic WebDriver: one window, its tab.
export class WebKit {
    static async start(minibrowser) {
        const w = new WebKit();
        w.engine = 'webkit';
        const port = await freePort();
        w.base = `http://127.0.0.1:${port}`;
        w.driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', 'WebKitWebDriver',
                                      `--port=${port}`], { stdio: 'ignore', detached: true });
        const capabilities = { alwaysMatch: {
            'webkitgtk:browserOptions': { binary: minibrowser, args: ['--automation'] } } };
        for (const end = Date.now() + 60000; !w.id; await sleep(200)) {
            if (Date.now() > end || w.driver.exitCode !== null) {
                await w.stop();
                throw new Error('WebKitWebDriver gave no session');
            }
            w.id = (await w.call('POST', '/session', { capabilities }).catch(() => null))
                ?.sessionId;
        }
        return w;
    }
    async call(method, path, body) {
        const r = await fetch(this.base + path, { method, body: body && JSON.stringify(body),
                                                  headers: { 'Content-Type': 'application/json' } });
        const { value } = await r.json();
        if (!r.ok) {
            throw new Error(`${path}: ${value?.error}: ${value?.message}`);
        }
        return value;
    }
    session(method, path, body) {
        return this.call(method, `/session/${this.id}${path}`, body);
    }
    async newTab(viewport) {
        const tab = new WebDriverTab(this, null);
        await tab.init(viewport);
        return tab;
    }
    async stop() {
        if (this.id) {
            await this.session('DELETE', '').catch(() => {});
        }
        try {
            process.kill(-this.driver.pid);
        } catch {
            // gone already
        }
    }
}

export class Tab {
    constructor(browser, page) {
        this.browser = browser;
        this.page = page;
        this.lines = [];
        this.everyLine = []; // across reloads too
        this.errors = [];
        this.read = 0; // lines before this one have been looked at
        page?.on('console', (message) => this.said(message.text()));
        page?.on('pageerror', (error) => this.errors.push(error.message ?? String(error)));
    }
    said(text) {
        this.lines.push(text);
        this.everyLine.push(text);
    }
    // Lines the console does not bring of itself.
    async collect() {}
    // A DevTools command to this tab.
    send(method, params = {}) {
        return this.cdp.send(method, params);
    }
    async init(viewport) {
        if (this.browser.engine === 'chromium') {
            this.cdp = await this.page.createCDPSession();
        }
        await this.setViewport(viewport);
    }
    async setViewport({ width, height, ratio, mobile = true }) {
        this.viewport = { width, height, ratio };
        // A phone's viewport and touch screen are Chromium's emulation; Firefox takes
        // touches as they come.
        const chromium = this.browser.engine === 'chromium';
        await this.page.setViewport({ width, height, deviceScaleFactor: ratio,
                                      isMobile: chromium && mobile, hasTouch: chromium,
                                      isLandscape: width > height }).catch((e) => {
            // Firefox ESR 140 (Debian 12 without its security updates) has no screen
            // orientation override; the size it sets beside it is set all the same.
            if (chromium || !String(e).includes('setScreenOrientationOverride')) throw e;
        });
    }
    async setUserAgent(userAgent) {
        await this.page.setUserAgent(userAgent);
    }
    // The languages the browser says its user reads, most wanted first.
    async setLanguages(languages) {
        await this.page.evaluateOnNewDocument((list) => {
            Object.defineProperty(navigator, 'languages', { get: () => list });
            Object.defineProperty(navigator, 'language', { get: () => list[0] });
        }, languages);
    }
    async open(url) {
        this.lines = [];
        this.read = 0;
        this.openedAt = Date.now();
        await this.page.goto(url, { waitUntil: 'domcontentloaded' });
    }
    // The game in a tab once no other tab holds its one-tab lock, as a person reopening
    // it finds it: a tab closed a moment ago lets go only when its page is torn down,
    // which a busy machine may do seconds later.
    async openGame(url) {
        const blank = new URL('html/info-help.html', url).href;
        await this.page.goto(blank, { waitUntil: 'domcontentloaded' });
        const free = `location.href === ${JSON.stringify(blank)} && navigator.locks.query()
            .then((s) => !s.held.some((l) => l.name === 'tables-gp'))`;
        const end = Date.now() + 30000;
        // Evaluated while the page may still be on its way in.
        while (!(await this.evaluate(free).catch(() => false))) {
            if (Date.now() > end) {
                throw new Error('the game stays locked by a closed tab');
            }
            await sleep(50);
        }
        await this.open(url);
    }
    async reload() {
        this.lines = [];
        this.read = 0;
        this.openedAt = Date.now();
        await this.page.reload({ waitUntil: 'domcontentloaded' });
    }
    async evaluate(expression) {
        return this.page.evaluate(expression);
    }
    // The next console line after those already read that matches; returns its match.
    async waitFor(pattern, timeoutMs = 30000) {
        const end = Date.now() + timeoutMs;
        while (Date.now() < end) {
            await this.collect();
            while (this.read < this.lines.length) {
                const m = this.lines[this.read++].match(pattern);
                if (m) {
                    return m;
                }
            }
            if (this.errors.length) {
                throw new Error(`page error: ${this.errors.join('\n')}`);
            }
            await sleep(20);
        }
        throw new Error(`timed out waiting for ${pattern}; last lines:\n` +
                        this.lines.slice(-12).join('\n'));
    }
    skipToEnd() {
        this.read = this.lines.length;
    }
    async waitUntil(expression, timeoutMs = 20000) {
        const end = Date.now() + timeoutMs;
        while (Date.now() < end) {
            if (await this.evaluate(expression).catch(() => false)) {
                return;
            }
            await sleep(50);
        }
        throw new Error(`timed out waiting until ${expression}`);
    }
    // The home screen of a fresh start: the content area from the trace, then home.
    async waitHome(timeoutMs = 30000) {
        const m = await this.waitFor(/conf (\d+)x(\d+) images '[^']*'/, timeoutMs);
        this.content = [Number(m[1]), Number(m[2])];
        this.conf = m[0];
        await this.waitFor(/scene home enter/, timeoutMs);
        await this.waitFor(/first frame/, timeoutMs);
        this.firstFrameMs = Date.now() - this.openedAt;
    }
    layout(assets, folder) {
        const table = {};
        for (const e of JSON.parse(readFileSync(join(assets, folder, 'layout.json'))).layout) {
            table[e.image] = e;
        }
        return table;
    }
    // Content units to CSS pixels of the viewport, undoing the letterbox.
    toPage(cx, cy) {
        const { width, height } = this.viewport;
        const w = Math.max(width, height);
        const h = Math.min(width, height);
        const scale = Math.min(w / this.content[0], h / this.content[1]);
        return [(w - this.content[0] * scale) / 2 + cx * scale,
                (h - this.content[1] * scale) / 2 + cy * scale];
    }
    designToContent(dx, dy) {
        return [dx * this.content[0] / DESIGN_W, dy * this.content[1] / DESIGN_H];
    }
    async touchContent(cx, cy) {
        const [x, y] = this.toPage(cx, cy);
        // Firefox takes a touch begun and ended, not puppeteer's tap.
        await this.page.touchscreen.touchStart(x, y);
        await sleep(30);
        await this.page.touchscreen.touchEnd();
    }
    // The middle of a layout entry, in content units.
    centre(assets, folder, key) {
        const e = this.layout(assets, folder)[key];
        if (!e) {
            throw new Error(`no ${key} in ${folder}/layout.json`);
        }
        return this.designToContent(e.x + e.width / 2, e.y + e.height / 2);
    }
    // The middle of home's button for table k (0 for the 1 times table) where the strip
    // stands at first, in content units.
    tableCentre(assets, k) {
        const home = this.layout(assets, 'home');
        const sx = this.content[0] / DESIGN_W;
        const sy = this.content[1] / DESIGN_H;
        const scroller = home.scroller;
        const button = home.x1_button_default;
        const left = scroller.x + 200 * sx + k * 103 * sx - 68;
        const top = scroller.y + 150 * sy + 110 * sy;
        return [left + button.width * sx / 2, top + button.height * sy / 2];
    }
    async tap(assets, folder, key) {
        await this.touchContent(...this.centre(assets, folder, key));
    }
    // A finger held on the entry until the game traces pattern, then lifted.
    async holdThen(assets, folder, key, pattern) {
        const [x, y] = this.toPage(...this.centre(assets, folder, key));
        this.skipToEnd();
        await this.page.touchscreen.touchStart(x, y);
        const m = await this.waitFor(pattern);
        await this.page.touchscreen.touchEnd();
        return m;
    }
    async tapThen(assets, folder, key, pattern, timeoutMs) {
        this.skipToEnd();
        await this.tap(assets, folder, key);
        return this.waitFor(pattern, timeoutMs);
    }
    // Text as a phone keyboard commits it outside a composition.
    async insertText(text) {
        await this.send('Input.insertText', { text });
    }
    // Text typed key by key, as a desktop keyboard or a driver without a phone's types it.
    async type(text) {
        await this.page.keyboard.type(text, { delay: 20 });
    }
    async press(key) {
        await this.page.keyboard.press(key);
    }
    async screenshot(path) {
        await sleep(600); // the fades end
        writeFileSync(path, await this.page.screenshot({ type: 'png' }));
    }
    // A copy of a file of the page's file system, e.g. the records.
    async copyFile(from, to) {
        const b64 = await this.evaluate(`(() => { const b = FS.readFile(${JSON.stringify(from)});
            let s = ''; for (let i = 0; i < b.length; i += 8192)
            s += String.fromCharCode.apply(null, b.subarray(i, i + 8192)); return btoa(s); })()`);
        writeFileSync(to, Buffer.from(b64, 'base64'));
    }
    async close() {
        await this.page.close();
    }
}

// The tab of classic WebDriver, which has no console, no touch and a Refresh that hangs in
// WebKitGTK: the page keeps the game's lines for it, the mouse taps (as the game takes it)
// and the page reloads itself.
class WebDriverTab extends Tab {
    async init(viewport) {
        await this.setViewport(viewport);
    }
    // The window's size: the page's is what it leaves inside, once the window has it.
    async setViewport({ width, height }) {
        await this.browser.session('POST', '/window/rect', { width, height });
        await this.measure();
    }
    async measure() {
        const [w, h, ratio] = await this.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
        this.viewport = { width: w, height: h, ratio };
    }
    async evaluate(expression) {
        return this.browser.session('POST', '/execute/sync',
                                    { script: `return (${expression});`, args: [] });
    }
    async collect() {
        const fresh = await this.evaluate(`window.Module && Module.tgpPage ?
            Module.tgpPage.lines.slice(${this.seen}) : []`).catch(() => []);
        this.seen += fresh.length;
        fresh.forEach((line) => this.said(line));
    }
    fresh() {
        this.lines = [];
        this.read = 0;
        this.seen = 0;
        this.openedAt = Date.now();
    }
    async open(url) {
        this.fresh();
        await this.browser.session('POST', '/url', { url });
    }
    async reload() {
        const before = await this.evaluate('performance.timeOrigin');
        this.fresh();
        await this.evaluate('void setTimeout(() => location.reload())');
        await this.waitUntil(`performance.timeOrigin !== ${before}`, 60000);
    }
    async touchContent(cx, cy) {
        await this.measure();
        const [x, y] = this.toPage(cx, cy).map(Math.round);
        await this.browser.session('POST', '/actions', { actions: [{
            type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
                { type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 },
                { type: 'pause', duration: 30 }, { type: 'pointerUp', button: 0 }] }] });
    }
    // Keys to the focused element.
    async type(text) {
        const active = await this.browser.session('GET', '/element/active');
        await this.browser.session('POST', `/element/${Object.values(active)[0]}/value`, { text });
    }
    async press(key) {
        await this.type({ Enter: '\uE007', Backspace: '\uE003' }[key]);
    }
    async screenshot(path) {
        await sleep(600);
        writeFileSync(path, Buffer.from(await this.browser.session('GET', '/screenshot'),
                                        'base64'));
    }
    async close() {}
}

// The game's complaints among its lines: anything said under its name but what allowed
// matches.
export function complaints(lines, allowed = /$^/) {
    return lines.filter((line) => /^(tables-gp|tgp): /.test(line) && !allowed.test(line));
}

// One test's run: a fresh output folder, the site served and a browser (Chromium unless
// start says), handed to body as { server, browser, shown }; body sets shown.tab to the
// tab a failure is shown from. A failure is printed with that tab's screenshot and fails
// the process; the server and the browser stop whatever happens.
export async function run(o, body, start = () => Browser.start(o.repo)) {
    rmSync(o.out, { recursive: true, force: true });
    mkdirSync(o.out, { recursive: true });
    const server = await Server.start(o.repo, o.site);
    let browser = null;
    const shown = { tab: null };
    try {
        browser = await start();
        await body({ server, browser, shown });
    } catch (e) {
        console.error('FAILED:', e.stack ?? e.message);
        if (shown.tab) {
            await shown.tab.screenshot(join(o.out, 'failure.png')).catch(() => {});
        }
        process.exitCode = 1;
    } finally {
        server.stop();
        await browser?.stop();
    }
}

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Arguments as --name value pairs.
export function options() {
    const out = {};
    const args = process.argv.slice(2);
    for (let i = 0; i + 1 < args.length; i += 2) {
        out[args[i].replace(/^--/, '')] = args[i + 1];
    }
    return out;
}
