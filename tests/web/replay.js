// The page's replays where they must not run: an address of another site (also one whose
// server allows it, and one this site redirects to), which is refused with a line before any
// request leaves; and a replayer that fails to load (its worker, its script, its program or its
// data missing or broken, or the recording missing), which the page says instead of
// "Replaying..." for ever. Then a recording of 62 MB, read in pieces in the replayer's worker,
// replays matched; what it cost the page's thread and heap is said.
// Usage: node replay.js SITE RECORDINGS WORK
'use strict';

const fs = require('fs');
const path = require('path');
const {serve, address, waitFor, check, runInBrowser, watchLongTasks, sampleHeap} =
    require('./browser');
const {writeLargeRecording} = require('./large_recording');

const [site, recordings, work] = process.argv.slice(2);
const kHangMs = 5000;  // one task of the page's thread this long: the page hung

/// Opens the page with ?replay=`what`; resolves to the page's state and what it shows once
/// the replay has ended or failed, with what it cost the page: the long tasks of its main thread
/// (ms), its largest heap and array buffers (MB), and the workers it started.
async function replay(browser, pageAddress, what, seconds) {
    const page = await browser.newPage();
    let workers = 0;
    page.on('workercreated', () => ++workers);
    try {
        await page.evaluateOnNewDocument(watchLongTasks);
        const heap = sampleHeap(await page.createCDPSession());
        await page.goto(pageAddress + '?replay=' + encodeURIComponent(what));
        await waitFor(page, () => ['ended', 'failed'].includes(window.salvoPage.state), seconds,
                      'the replay of ' + what);
        const result = await page.evaluate(() => ({
            state: window.salvoPage.state,
            exitCode: window.salvoPage.exitCode,
            notice: document.getElementById('notice').textContent,
            output: window.salvoPage.output,
            longTasks: window.longTasks,
        }));
        await heap.stop();
        return Object.assign(result, {heap: heap.peak, workers});
    } finally {
        await page.close();
    }
}

// The replayer broken one way under each folder; the rest of the page as it is.
const kBroken = {
    '/no-worker/salvo-replay-worker.js': 404,
    '/no-script/salvo-headless.js': 404,
    '/bad-program/salvo-headless.wasm': 'not a program',
    '/no-data/salvo.data': 404,
};

// Another site: the same machine at another port, whose server lets any page read it.
let foreignRequests = 0;
const foreignSite = serve({}, (url, response) => {
    ++foreignRequests;
    response.writeHead(200, {'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*'});
    response.end(fs.readFileSync(path.join(recordings, '1.0.0-short.rec')));
    return true;
});

/// This site's answers beside its files: a redirection to the other site, the broken files.
function answer(url, response) {
    if (url === '/elsewhere') {
        foreignSite.then(foreign => {
            response.writeHead(302, {Location: address(foreign) + '/x.rec'});
            response.end();
        });
        return true;
    }
    const broken = kBroken[url];
    if (broken === undefined) return false;
    if (broken === 404) response.writeHead(404);
    else response.writeHead(200, {'Content-Type': 'application/wasm'});
    response.end(broken === 404 ? undefined : broken);
    return true;
}

runInBrowser(
    {'/recordings/': recordings, '/large/': work, '/no-worker/': site, '/no-script/': site,
     '/bad-program/': site, '/no-data/': site, '/': site},
    {width: 800, height: 600}, async (browser, base) => {
        const foreign = await foreignSite;
        try {
            await refusals(browser, base + '/', address(foreign));
            await brokenReplayers(browser, base);
            fs.mkdirSync(work, {recursive: true});
            const size = writeLargeRecording(path.join(recordings, '1.0.0-short.rec'),
                                             path.join(work, 'large.rec'));
            const large = await replay(browser, base + '/', '/large/large.rec', 600);
            check(large.exitCode === 0 &&
                      large.notice === 'replay matched: 445 passes, 9 digests equal',
                  'a recording of ' + size + ' bytes replays in the page\'s worker: ' +
                      large.notice);
            // Measured, not held to a figure: the page's thread only shows what the worker
            // says. The bound catches the replayer back on that thread, which blocked it for
            // 9 to 13 s in one task with this recording.
            const longest = Math.round(Math.max(0, ...large.longTasks));
            check(large.workers === 1 && longest < kHangMs,
                  'the page\'s thread kept answering: ' + large.longTasks.length +
                      ' tasks over 50 ms, the longest ' + longest + ' ms; its heap at most ' +
                      large.heap.usedMB.toFixed(1) + ' MB, array buffers ' +
                      large.heap.buffersMB.toFixed(1) + ' MB');
        } finally {
            foreign.close();
        }
    }, answer);

async function refusals(browser, own, other) {
    for (const what of [other + '/recordings/1.0.0-short.rec', '//' + other.slice(7) + '/x.rec',
                        'data:text/plain,salvo-recording%202', 'javascript:alert(1)',
                        'data:text/plain,' + 'x'.repeat(5000)]) {
        const result = await replay(browser, own, what, 30);
        const refused = /^Refused to replay .*: the page replays recordings of its own site \(/;
        check(result.state === 'failed' && refused.test(result.notice) &&
                  result.notice.endsWith(own.slice(0, -1) + ') only') &&
                  result.notice.length < 300 &&
                  result.output.some(line => line.startsWith('salvo: Refused')),
              what.slice(0, 60) + ' is refused with a line: ' + result.notice);
    }
    const redirected = await replay(browser, own, '/elsewhere', 30);
    const cannot = /^The replay of \/elsewhere failed: cannot load the recording: /;
    check(redirected.state === 'failed' && cannot.test(redirected.notice),
          'a redirection to another site is refused: ' + redirected.notice);
    check(foreignRequests === 0,
          'the other site was never asked (' + foreignRequests + ' requests)');
}

async function brokenReplayers(browser, base) {
    for (const broken of Object.keys(kBroken)) {
        const folder = broken.slice(0, broken.indexOf('/', 1) + 1);
        const result = await replay(browser, base + folder, '/recordings/1.0.0-short.rec', 60);
        check(result.state === 'failed' &&
                  /^The replay of \/recordings\/1\.0\.0-short\.rec failed: ./.test(result.notice),
              broken + ' broken: the page says "' + result.notice + '"');
    }
    const missing = await replay(browser, base + '/', '/recordings/none.rec', 60);
    check(missing.state === 'failed' &&
              /^The replay of \/recordings\/none\.rec failed: cannot load the recording: 404/
                  .test(missing.notice),
          'a recording the site lacks: the page says "' + missing.notice + '"');
}
