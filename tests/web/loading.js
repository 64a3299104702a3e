// The page's loading: the bar moves and says what is done on a connection of 20 Mbit/s; the
// time to the title without a limit; a second visit reaches the title with the network cut
// (the server stopped and the browser offline), from what the service worker kept; and a site
// that changes brings its new version into a new cache, the old one removed.
// Usage: node loading.js SITE
'use strict';

const {serve, address, launch, waitFor, check} = require('./browser');

const [site] = process.argv.slice(2);
const kMbit = 1e6 / 8;  // bytes a second

/// Opens the page in `context` with the network limited to `mbits` (none: unlimited), and
/// resolves to what the loading said and the time to the title.
async function visit(context, base, mbits) {
    const page = await context.newPage();
    if (mbits) {
        await page.emulateNetworkConditions({download: mbits * kMbit, upload: mbits * kMbit,
                                             latency: 20});
    }
    const opened = Date.now();
    await page.goto(base + '/');
    await waitFor(page, () => window.salvoPage.firstFrameMs !== undefined, 90, 'the title');
    const seen = await page.evaluate(() => ({loading: window.salvoPage.loading,
                                             titleMs: window.salvoPage.firstFrameMs}));
    seen.fromRequestMs = Date.now() - opened;
    return {page, ...seen};
}

/// Resolves once the service worker is active and its cache holds every file of the page.
async function waitForKeptFiles(page) {
    await waitFor(page, async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        if (!registration || !registration.active) return false;
        const list = await (await fetch('salvo-files.json')).json();
        const cache = await caches.open('salvo-' + list.version);
        const kept = (await cache.keys()).map(r => new URL(r.url).pathname.slice(1));
        return Object.keys(list.files).every(name => kept.includes(name));
    }, 60, 'the service worker to keep the page\'s files');
}

async function main() {
    // How often each file was asked for: the page's download is kept, never made twice.
    let asked = {};
    const server = await serve({'/': site}, url => {
        asked[url] = (asked[url] || 0) + 1;
        return false;
    });
    const {browser, close} = await launch({width: 1024, height: 768});
    let serverOpen = true;
    try {
        // ---- the bar on a 20 Mbit/s connection ---------------------------------------------
        let context = await browser.createBrowserContext();
        const slow = await visit(context, address(server), 20);
        const downloading = slow.loading.filter(l => l.total);
        const bytes = downloading.map(l => l.bytes);
        const total = downloading.length ? downloading[downloading.length - 1].total : 0;
        console.log('at 20 Mbit/s: ' + downloading.length + ' steps of the bar up to ' +
                    (total / 1e6).toFixed(1) + ' MB, the title after ' +
                    slow.titleMs.toFixed(0) + ' ms');
        // What the page said, about ten lines of it.
        const every = Math.max(1, Math.floor(slow.loading.length / 10));
        for (const l of slow.loading.filter((l, i) => i % every === 0 || !l.total))
            console.log('  ' + l.ms + ' ms: ' + l.what + ' ' + (l.total ? l.bytes + ' of ' +
                        l.total : ''));
        check(downloading.length >= 10 && bytes.every((b, i) => i === 0 || b >= bytes[i - 1]) &&
                  bytes[bytes.length - 1] === total && total > 1e6,
              'the bar moves through the download and reaches its whole');
        check(slow.loading.some(l => /compiling/i.test(l.what)) &&
                  slow.loading[slow.loading.length - 1].what.startsWith('Starting'),
              'the loading says when the game compiles and when it starts');
        await context.close();

        // ---- cold, unlimited; then the second visit with the network cut -------------------
        context = await browser.createBrowserContext();
        asked = {};
        const cold = await visit(context, address(server));
        console.log('cold, no limit: the title after ' + cold.titleMs.toFixed(0) + ' ms (' +
                    cold.fromRequestMs + ' ms from the test\'s request)');
        await waitForKeptFiles(cold.page);
        check(asked['/salvo.wasm'] === 1 && asked['/salvo.data'] === 1,
              'the service worker keeps what the page downloaded without downloading it again ' +
                  '(' + JSON.stringify(asked) + ')');
        const version = await cold.page.evaluate(
            async () => (await (await fetch('salvo-files.json')).json()).version);
        await cold.page.close();
        const base = address(server);
        await new Promise(resolve => {
            server.close(resolve);
            server.closeAllConnections();
        });
        serverOpen = false;
        const offline = await context.newPage();
        await offline.setOfflineMode(true);
        await offline.goto(base + '/');
        await waitFor(offline, () => window.salvoPage.firstFrameMs !== undefined, 60,
                      'the title offline');
        const state = await offline.evaluate(() => window.salvoPage.state);
        check(state === 'running',
              'with the server stopped and the browser offline, a second visit reaches the ' +
                  'title (version ' + version + ')');
        await offline.close();
        await context.close();

        // ---- a site that changes -----------------------------------------------------------
        // The same files, but the version the build would give a changed site: the browser
        // finds a new worker, which keeps the files anew and removes the old cache.
        let changed = false;
        const updating = await serve({'/': site}, (url, response) => {
            if (!changed || (url !== '/salvo-sw.js' && url !== '/salvo-files.json')) return false;
            const text = require('fs').readFileSync(site + url, 'utf8').replace(
                new RegExp(version, 'g'), 'changed0' + version.slice(8));
            response.writeHead(200, {'Content-Type': url.endsWith('.js') ? 'text/javascript' :
                                                                           'application/json',
                                     'Cache-Control': 'no-store'});
            response.end(text);
            return true;
        });
        context = await browser.createBrowserContext();
        const first = await visit(context, address(updating));
        await waitForKeptFiles(first.page);
        await first.page.close();
        changed = true;
        const second = await visit(context, address(updating));
        await second.page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            await registration.update();
        });
        await waitFor(second.page, async () => {
            const names = await caches.keys();
            return names.length === 1 && names[0].startsWith('salvo-changed0');
        }, 60, 'the new version\'s cache alone');
        check(true, 'a changed site brings a new cache and the old one goes');
        await second.page.close();
        await context.close();
        updating.close();
    } finally {
        await close();
        if (serverOpen) server.close();
    }
}

main().catch(e => {
    console.error('FAILED: ' + e.message);
    process.exit(1);
});
