// What ?replay= costs the page's own thread and memory while it reads and replays RECORDING:
// the long tasks of the page's main thread (tasks over 50 ms, from a PerformanceObserver
// installed before the page's scripts); the largest JavaScript heap of the page and the array
// buffers beside it; and the largest resident memory of the renderer processes (the page and
// any worker: the replayer's memory and file system) and of the browser process (which keeps
// a Blob), sampled every 100 ms.
// Usage: node replay_load.js SITE RECORDING   (prints JSON)
'use strict';
const fs = require('fs');
const path = require('path');
const {waitFor, runInBrowser, watchLongTasks, sampleHeap} = require('../../tests/web/browser');

const [site, recording] = process.argv.slice(2);

/// The processes under `root` (the browser), by their kind: 'renderer' (the page, and its
/// workers), 'browser' (which keeps the Blobs) and 'other'; each with its proportional set size
/// in kB (its resident memory, what it shares with others divided among them).
function processes(root) {
    const children = new Map();
    for (const name of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
            const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(parent)) children.set(parent, []);
            children.get(parent).push(Number(name));
        } catch (e) {
            // gone meanwhile
        }
    }
    const found = [];
    const visit = pid => {
        try {
            const command = fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8');
            const rollup = fs.readFileSync('/proc/' + pid + '/smaps_rollup', 'utf8');
            const pss = Number((/^Pss:\s+(\d+)/m.exec(rollup) || [0, 0])[1]);
            const type = /--type=renderer/.test(command) ? 'renderer'
                       : /--type=/.test(command) ? 'other' : 'browser';
            found.push({type, pss});
        } catch (e) {
            return;
        }
        for (const child of children.get(pid) || []) visit(child);
    };
    visit(root);
    return found;
}

/// The memory of the renderers and of the browser process in MB: {renderer, browser}.
function memoryOf(root) {
    const sum = {renderer: 0, browser: 0};
    for (const p of processes(root)) if (p.type in sum) sum[p.type] += p.pss / 1024;
    return sum;
}

/// How far the memory of the renderers and of the browser rose above what it was at the start,
/// sampled every 100 ms from outside: a page or worker busy in one long task cannot answer
/// for itself.
function sampleMemory(root) {
    const start = memoryOf(root);
    const peak = {rendererMB: 0, browserMB: 0};
    const timer = setInterval(() => {
        const now = memoryOf(root);
        peak.rendererMB = Math.max(peak.rendererMB, now.renderer - start.renderer);
        peak.browserMB = Math.max(peak.browserMB, now.browser - start.browser);
    }, 100);
    return {peak, stop: () => clearInterval(timer)};
}

const roots = {'/recording/': path.dirname(recording), '/': site};
runInBrowser(roots, {width: 800, height: 600}, async (browser, base) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watchLongTasks);
    const pageHeap = sampleHeap(await page.createCDPSession());
    const memory = sampleMemory(browser.process().pid);
    let workers = 0;
    page.on('workercreated', () => ++workers);
    const opened = Date.now();
    await page.goto(base + '/?replay=' +
                    encodeURIComponent('/recording/' + path.basename(recording)));
    await waitFor(page, () => ['ended', 'failed'].includes(window.salvoPage.state), 600,
                  'the replay');
    const seconds = (Date.now() - opened) / 1000;
    const result = await page.evaluate(() => ({
        verdict: document.getElementById('notice').textContent,
        longTasks: window.longTasks,
    }));
    await pageHeap.stop();
    memory.stop();
    const tasks = result.longTasks;
    const round = x => Math.round(x * 10) / 10;
    console.log(JSON.stringify({
        verdict: result.verdict,
        seconds: round(seconds),
        longTasks: tasks.length,
        longTasksMs: Math.round(tasks.reduce((a, b) => a + b, 0)),
        longestTaskMs: Math.round(Math.max(0, ...tasks)),
        workers,
        pageHeapMB: round(pageHeap.peak.usedMB),
        pageBuffersMB: round(pageHeap.peak.buffersMB),
        rendererMB: round(memory.peak.rendererMB),
        browserMB: round(memory.peak.browserMB),
    }));
    await page.close();
});
