// The headless runner's passes in headless Chromium: the milliseconds of a run of PASSES
// passes of SCRIPT, and of one frame copy, printed as JSON.
// Usage: node pass_ratio.js SITE SCRIPT PASSES...
'use strict';
const path = require('path');
const {serve, address, launch, waitFor} = require('../../tests/web/browser');

const [site, script, ...passCounts] = process.argv.slice(2);

(async () => {
    const server = await serve({'/bench/': __dirname, '/script/': path.dirname(script), '/': site});
    const {browser, close} = await launch({width: 800, height: 600});
    const results = [];
    try {
        for (const passes of passCounts) {
            const page = await browser.newPage();
            const args = ['--assets', '/', '--seed', '1', '--script', '/script.txt', '--passes',
                          passes].join(' ');
            await page.goto(address(server) + '/bench/bench.html?args=' + encodeURIComponent(args) +
                            '&script=' + encodeURIComponent('/script/' + path.basename(script)));
            await waitFor(page, () => window.benchResult !== undefined, 600, passes + ' passes');
            results.push({passes: Number(passes), ...await page.evaluate(() => window.benchResult)});
            await page.close();
        }
    } finally {
        await close();
        server.close();
    }
    console.log(JSON.stringify(results));
})().catch(e => {
    console.error('FAILED: ' + e.message);
    process.exit(1);
});
