// The recordings of matches between players (a page's, the desktop's, the server's) replayed
// in the page, each with every digest equal: the same recordings the desktop replays.
// Usage: node network_replays.js SITE FOLDER RECORDING...  (the recordings' names in FOLDER)
'use strict';

const {waitFor, check, runInBrowser} = require('./browser');

const [site, folder, ...names] = process.argv.slice(2);

runInBrowser({'/recordings/': folder, '/': site}, {width: 800, height: 600}, async (browser, base) => {
    for (const name of names) {
        const page = await browser.newPage();
        try {
            await page.goto(base + '/?replay=' + encodeURIComponent('/recordings/' + name));
            await waitFor(page, () => ['ended', 'failed'].includes(window.salvoPage.state), 120,
                          'the replay of ' + name);
            const notice = await page.evaluate(() => document.getElementById('notice').textContent);
            check(/^replay matched: \d+ passes, \d+ digests equal$/.test(notice),
                  name + ' in the page: ' + notice);
        } finally {
            await page.close();
        }
    }
});
