// The page's storage when it is damaged or does not answer: each case in a browser context of
// its own (its own IndexedDB). A first visit leaves the settings (volume 9), then the entry is
// damaged as another version or an extension may leave it, or the browser's storage is made to
// fail; the next visit says so in a line, starts with the defaults where the damage was, and
// keeps playing: space starts the match, - changes the settings (which once froze the game for
// good), Esc ends it with status 0. Where the storage works, the damage is gone afterwards.
// Usage: node storage.js SITE
'use strict';

const {waitFor, check, runInBrowser} = require('./browser');

const [site] = process.argv.slice(2);
const kConfig = '/home/web_user/.config';
const kSettings = kConfig + '/salvo/settings';
const sleep = ms => new Promise(r => setTimeout(r, ms));

// What is done to the stored settings entry (in the page: see damageStore), the browser's
// storage made to fail before the page's scripts run (see breakStorage), the line the page
// must show (null: none), whether the settings of the first visit stay (only the damaged entry
// is left out), and whether the page keeps nothing of the visit.
const kDamaged = /\(its time is not a date\)/;
const kCases = [
    {name: 'the time a string', damage: 'time-string', line: kDamaged},
    {name: 'the time a number', damage: 'time-number', line: kDamaged},
    {name: 'no time', damage: 'time-missing', line: kDamaged},
    {name: 'the contents text', damage: 'contents-text', line: /\(its contents are not bytes\)/},
    {name: 'the contents a list of numbers', damage: 'contents-list',
     line: /\(its contents are not bytes\)/},
    // Not damage: earlier versions of the page (IDBFS) kept what the game wrote as an Int8Array.
    {name: 'the contents signed bytes', damage: 'contents-signed', line: null, settingsStay: true},
    // Rights the owner lacks (IDBFS's layout keeps a mode): the game's own rights stand instead.
    {name: 'a file and folder without rights', damage: 'rights-none', line: null,
     settingsStay: true},
    {name: 'bogus extra entries', damage: 'bogus',
     line: new RegExp('3 damaged entries, left out: 42 \\(its name is no path\\), ' +
                      '"/home/web_user/\\.config/salvo/junk" \\(its time is not a date\\), ' +
                      '"/map1\\.txt" \\(it lies outside /home/web_user/\\.config\\)'),
     settingsStay: true},
    {name: 'a storage that never answers', fail: 'open-hangs',
     line: new RegExp('cannot be read: the browser\'s storage did not answer in 10 s ' +
                      '\\(reading\\); the game starts with the defaults'),
     keepsNothing: true},
    {name: 'saves that never finish', fail: 'save-hangs',
     line: /cannot be kept: the browser's storage did not answer in 10 s \(saving\)/,
     settingsStay: true, keepsNothing: true},
    {name: 'saves that throw', fail: 'save-throws', line: /cannot be kept: .*the disk is on fire/,
     settingsStay: true, keepsNothing: true},
];

// Run in the page before its scripts: the browser's storage made to fail.
function breakStorage(how) {
    const silent = () => ({});  // a request whose answer never comes
    if (how === 'open-hangs') IDBFactory.prototype.open = silent;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function(names, mode) {
        if (mode !== 'readwrite') return transaction.apply(this, arguments);
        if (how === 'save-throws') throw new Error('the disk is on fire');
        if (how !== 'save-hangs') return transaction.apply(this, arguments);
        const store = {getAllKeys: silent, getAll: silent, put: silent, delete: silent};
        return {objectStore: () => store};
    };
}

// Run in the page (each whole: the page sees none of this file): one stored entry damaged, and
// what is stored described.
async function damageStore(folder, key, how) {
    const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open(folder, 21);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const entry = await new Promise(resolve => {
        store.get(key).onsuccess = e => resolve(e.target.result);
    });
    if (how === 'time-string') entry.timestamp = '2026-12-17T22:39:46Z';
    if (how === 'time-number') entry.timestamp = 1797554386000;
    if (how === 'time-missing') delete entry.timestamp;
    if (how === 'contents-text') entry.contents = 'volume = 3\n';
    if (how === 'contents-list') entry.contents = Array.from(entry.contents);
    if (how === 'contents-signed') entry.contents = new Int8Array(entry.contents);
    if (how === 'rights-none') {
        const salvo = folder + '/salvo';
        const folderEntry = await new Promise(resolve => {
            store.get(salvo).onsuccess = e => resolve(e.target.result);
        });
        folderEntry.mode &= ~0o7777;
        store.put(folderEntry, salvo);
        entry.mode &= ~0o7777;
    }
    if (how === 'bogus') {
        // A good file outside the folders (with IDBFS it would have replaced the game's map), a
        // name that is no path, and a path inside with nothing a file has.
        const file = {timestamp: new Date(), mode: 33188, contents: new Uint8Array([1, 2])};
        store.put(file, '/map1.txt');
        store.put('junk', 42);
        store.put({}, folder + '/salvo/junk');
    } else {
        store.put(entry, key);
    }
    await new Promise(resolve => { store.transaction.oncomplete = resolve; });
    db.close();
}

/// What is stored in `folder`'s database: {key: what it is} for a look from the test.
async function describeStore(folder) {
    const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open(folder, 21);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
    const [keys, values] = await Promise.all([store.getAllKeys(), store.getAll()].map(
        request => new Promise(resolve => { request.onsuccess = () => resolve(request.result); })));
    db.close();
    const described = {};
    keys.forEach((key, i) => {
        const value = values[i];
        described[String(key)] = {
            date: value && value.timestamp instanceof Date,
            bytes: value && value.contents instanceof Uint8Array,
            text: value && value.contents instanceof Uint8Array
                      ? new TextDecoder().decode(value.contents) : null,
        };
    });
    return described;
}

function readSettings() {
    try {
        return FS.readFile('/home/web_user/.config/salvo/settings', {encoding: 'utf8'});
    } catch (e) {
        return '';
    }
}

async function visit(context, base, fail) {
    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error: ' + e.message));
    if (fail) await page.evaluateOnNewDocument(breakStorage, fail);
    await page.goto(base + '/');
    await waitFor(page, () => window.salvoPage.state === 'running', 60, 'the game');
    await page.click('#sound');
    return page;
}

async function firstVisit(context, base) {
    const page = await visit(context, base);
    await page.keyboard.press('Minus');
    await page.keyboard.press('Escape');  // on the title: the game ends a second later
    await waitFor(page, () => window.salvoPage.filesSaved, 20, 'the first visit\'s files kept');
    check(/^volume = 9$/m.test(await page.evaluate(readSettings)), 'the first visit sets volume 9');
    return page;
}

async function runCase(browser, base, c) {
    console.log('-- ' + c.name);
    const context = await browser.createBrowserContext();
    try {
        const first = await firstVisit(context, base);
        if (c.damage) await first.evaluate(damageStore, kConfig, kSettings, c.damage);
        await first.close();

        const page = await visit(context, base, c.fail);
        const settings = await page.evaluate(readSettings);
        check(/^volume = 9$/m.test(settings) === Boolean(c.settingsStay),
              c.name + (c.settingsStay ? ': the good settings stay' : ': the defaults stand'));
        await page.keyboard.press('Space');
        await sleep(1000);
        await page.keyboard.press('Minus');  // the settings change
        await sleep(3000);
        const rate = await page.evaluate(() => window.salvoPage.passesPerSecond);
        check(rate > 1, c.name + ': the match plays on after a settings change (' +
                            rate.toFixed(1) + ' passes/s)');
        if (c.line) {
            // A save that never finishes is given up after 10 s.
            await waitFor(page, () => window.salvoPage.lines.length > 0, 30, 'a line');
        }
        const line = await page.$eval('#warning', e => (e.hidden ? '' : e.textContent));
        check(c.line ? c.line.test(line) : line === '',
              c.name + ': the page says ' + (line ? '"' + line + '"' : 'nothing'));

        await page.keyboard.press('Escape');
        await waitFor(page, () => window.salvoPage.state !== 'running', 15, 'the match to end');
        const result = await page.evaluate(() => window.salvoPage);
        check(result.exitCode === 0 && /^\d+ digest /m.test(result.recording),
              c.name + ': space started the match and Esc ended it');
        if (!c.keepsNothing) {
            await waitFor(page, () => window.salvoPage.filesSaved, 20, 'the files kept');
            const stored = await page.evaluate(describeStore, kConfig);
            const entry = stored[kSettings];
            const volume = c.settingsStay ? 8 : 9;
            const clean = Object.entries(stored).every(([key, value]) =>
                key.startsWith(kConfig + '/') && value.date && key !== kConfig + '/salvo/junk');
            const kept = new RegExp('^volume = ' + volume + '$', 'm');
            check(entry && entry.bytes && kept.test(entry.text) && clean,
                  c.name + ': the storage holds the new settings and no damage: ' +
                      JSON.stringify(stored));
        }
        await page.close();
    } finally {
        await context.close();
    }
}

runInBrowser({'/': site}, {width: 800, height: 600}, async (browser, base) => {
    for (const c of kCases) await runCase(browser, base, c);
});
