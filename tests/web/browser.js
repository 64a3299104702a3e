// What the page's tests share: a static file server on the loopback address and Debian's
// Chromium, headless, with a fresh profile that is removed again.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const zlib = require('zlib');

const kTypes = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
    '.rec': 'text/plain', '.json': 'application/json', '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

/// Serves `roots` ({urlPrefix: folder}) on 127.0.0.1 at a free port; resolves to the server.
/// `answer(path, response)`, if given, may answer a request first (and returns true if it did).
function serve(roots, answer = () => false) {
    const server = http.createServer((request, response) => {
        const url = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        if (answer(url, response)) return;
        for (const [prefix, folder] of Object.entries(roots)) {
            if (!url.startsWith(prefix)) continue;
            const relative = url.slice(prefix.length) || 'index.html';
            const file = path.resolve(folder, relative);
            // Nothing outside the served folder, whatever the address says.
            if (!file.startsWith(path.resolve(folder) + path.sep)) break;
            fs.readFile(file, (error, data) => {
                if (error) {
                    response.writeHead(404);
                    response.end();
                    return;
                }
                const headers = {
                    'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                    'Cache-Control': 'no-store',
                };
                // Compressed, as a web server sends the site (scripts/web/serve.sh does).
                if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
                    data = zlib.gzipSync(data, {level: 1});
                    headers['Content-Encoding'] = 'gzip';
                }
                response.writeHead(200, headers);
                response.end(data);
            });
            return;
        }
        response.writeHead(404);
        response.end();
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function address(server) {
    return 'http://127.0.0.1:' + server.address().port;
}

/// Headless Chromium with a profile of its own and any `extraArgs`; `close()` ends it and
/// removes the profile.
async function launch(viewport, extraArgs = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'salvo-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.SALVO_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        defaultViewport: viewport,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--no-first-run',
               '--user-data-dir=' + profile, ...extraArgs],
    });
    const close = async () => {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
    };
    return {browser, close};
}

/// Resolves once `predicate(...args)` (run in the page) is true; rejects after `seconds`.
async function waitFor(page, predicate, seconds, what, ...args) {
    try {
        await page.waitForFunction(predicate, {timeout: seconds * 1000, polling: 50}, ...args);
    } catch (e) {
        const state = await page.evaluate(() => JSON.stringify(window.salvoPage || {}));
        throw new Error('waited ' + seconds + ' s for ' + what + '; the page: ' + state);
    }
}

/// Run in a page before its scripts: the long tasks of its main thread (over 50 ms, the
/// browser's own measure) gathered in window.longTasks, their durations in ms.
function watchLongTasks() {
    window.longTasks = [];
    new PerformanceObserver(list => {
        for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({type: 'longtask', buffered: true});
}

/// The largest JavaScript heap of a page and the array buffers beside it, in MB, sampled every
/// 100 ms over the DevTools `session` (it answers between the page's tasks only) until stop().
function sampleHeap(session) {
    const peak = {usedMB: 0, buffersMB: 0};
    let running = true;
    const loop = (async () => {
        while (running) {
            const heap = await session.send('Runtime.getHeapUsage');
            peak.usedMB = Math.max(peak.usedMB, heap.usedSize / (1 << 20));
            peak.buffersMB = Math.max(peak.buffersMB, (heap.backingStorageSize || 0) / (1 << 20));
            await new Promise(r => setTimeout(r, 100));
        }
    })();
    return {peak, stop: async () => { running = false; await loop; }};
}

/// The page point over game pixel (x, y): the picture stands centred in the canvas, as large
/// as fits with its shape kept.
async function pictureOnPage(page) {
    const box = await (await page.$('#canvas')).boundingBox();
    const height = Math.min(box.height, box.width * 3 / 4);
    const width = height * 4 / 3;
    const left = box.x + (box.width - width) / 2, top = box.y + (box.height - height) / 2;
    return {width, height, at: (x, y) => ({x: left + (x + 0.5) * width / 640,
                                           y: top + (y + 0.5) * height / 480})};
}

/// A step of a test that holds: said on stdout, or the test fails with `what`.
function check(condition, what) {
    if (!condition) throw new Error(what);
    console.log('ok: ' + what);
}

/// Serves `roots` (see serve, with `answer`), starts Chromium with `viewport` and runs
/// `body(browser, base)`, base the server's address; ends both. A failure is said on stderr and
/// ends node with status 1.
function runInBrowser(roots, viewport, body, answer) {
    (async () => {
        const server = await serve(roots, answer);
        const {browser, close} = await launch(viewport);
        try {
            await body(browser, address(server));
        } finally {
            await close();
            server.close();
        }
    })().catch(e => {
        console.error('FAILED: ' + e.message);
        process.exit(1);
    });
}

module.exports = {serve, address, launch, waitFor, check, runInBrowser, watchLongTasks,
                  sampleHeap, pictureOnPage};
